#pragma once

// Statement numbers. A failure caught by an error trap is reported "at line N", N being the number
// of the statement that failed (see ErrorTrap); the split engine's steps carry theirs in the
// AppError they throw. Users quote these numbers to support, so they never change: every handler's
// are listed here, in one place, under the name of the handler its trap reports. Numbers that
// repeat are statements the design numbered alike.
namespace Statement {

// Form_Load: the start-up sequence, the options it restores (RestoreOptions, called as
// RestoreOptions) and the files and folders named on the command line.
namespace FormLoad {
enum : int {
    ApplySkin = 100,
    FindPointerFile = 102,
    LoadPointerFile = 104,
    OpenHomePage = 106,
    RecordSampleFiles = 106,
    SetTitle = 126,
    SetIcon = 126,
    SetApplicationTitle = 126,
    SetListHeader = 128,
    SetColumnWidth = 130,
    RestoreOptions = 132,
    RestoreOutputFolder = 132,
    RestoreOption1 = 134,
    RestoreOption2 = 136,
    RestoreOption3 = 138,
    RestoreOption4 = 140,
    RestorePagesText = 142,
    CheckOption4 = 144,
    EnablePagesText = 146,
    DisablePagesText = 148,
    CheckPagesText = 150,
    UpdateExampleLabel = 152,
    RestoreOption5 = 154,
    RestoreOption6 = 156,
    CheckOption5 = 158,
    EnableFolderFrame = 160,
    DisableFolderFrame = 162,
    CheckWordInstalled = 164,
    CheckStartPath = 166,
    ScanStartFolder = 168,
    AppendStartFile = 170,
};
} // namespace FormLoad

// PushButton1_Click: "Add Word File(s)".
namespace AddFiles {
enum : int { AskFiles = 100, StopWhenCancelled = 102, AppendPicked = 104 };
} // namespace AddFiles

// PushButton4_Click: choosing the output folder.
namespace ChooseFolder {
enum : int {
    AskFolder = 100,
    StopWhenCancelled = 102,
    RememberFolder = 104,
    ShowFolderWithSeparator = 106,
    ShowFolder = 108,
};
} // namespace ChooseFolder

// PushButton5_Click: the help.
namespace Help {
enum : int { ShowHelp = 100 };
} // namespace Help

// PushButton6_Click: "Add All Word File(s) In Folder".
namespace ScanFolder {
enum : int {
    AskExtension = 100,
    RememberExtension = 102,
    StopWithoutExtension = 104,
    AskFolder = 106,
    ShowHourglass = 108,
    Scan = 110,
    AppendScanned = 112,
    ShowDefaultPointer = 114,
    RememberFolder = 333,
    StoreFolder = 334,
};
} // namespace ScanFolder

// PushButton7_Click: "Start Splitting" (the split run).
namespace SplitRun {
enum : int {
    CheckEntries = 102,
    CheckFolder = 104,
    ReadPagesPerPiece = 106,
    RefusePagesPerPiece = 108,
    SaveClipboard = 110,
    ShowHourglass = 112,
    AskWordOpen = 114,
    CountEntries = 116,
    ReadEntry = 118,
    ShowProgress = 120,
    ShowDocumentName = 122,
    Yield = 124,
    SplitDocument = 126,
    EndRun = 127,
    RestoreClipboard = 128,
    ShowDefaultPointer = 130,
    ResetProgress = 132,
    TellDifferingPieces = 133,
    TellDone = 134,
};
} // namespace SplitRun

// PushButton9_Click: "Clear List".
namespace ClearList {
enum : int { ClearEntries = 100 };
} // namespace ClearList

// PushButton10_Click: "Load Sample/Example Files".
namespace LoadSamples {
enum : int { Load = 100 };
} // namespace LoadSamples

// ListView1_OLEDragDrop: files and folders dropped on the list.
namespace DropFiles {
enum : int { CheckPath = 100, ScanFolder = 102, AppendFile = 104 };
} // namespace DropFiles

// AddFolder.GetSubDirectories2016: the folder walk.
namespace FolderWalk {
enum : int {
    StartNewList = 100,
    CheckFolder = 104,
    CheckLength = 106,
    YieldBeforeRead = 108,
    CheckWalkable = 110,
    ReadSubFolders = 112,
    YieldPerName = 116,
    TakeName = 118,
    Recurse = 130,
    CheckCollected = 140,
    YieldPerCollected = 142,
    AppendCollected = 144,
};
} // namespace FolderWalk

// The split engine's steps for one document (SplitDocument), carried by the failure it throws.
namespace SplitDocument {
enum : int {
    CheckPagesPerPiece = 300,
    CheckSource = 301,
    TemporaryFiles = 302,
    StartOffice = 304,
    OpenDocument = 306,
    CountPages = 308,
    TooShort = 310,
    Plan = 312,
    ReadSourcePages = 314,
    PieceStarted = 320,
    PiecePath = 330,
    CutPiece = 340,
    SavePiece = 350,
    QuitOffice = 400,
};
} // namespace SplitDocument

} // namespace Statement
