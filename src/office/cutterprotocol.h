#pragma once

// What the program and the page cutter it loads into the office say to each other. The cutter
// runs inside the office process, where each of its many small calls into the document costs
// microseconds instead of a round trip over the pipe; the program sends it one command per step.
//
// A command is an XJob execute() call whose arguments are named values: "Command" names the
// step, the others are its operands. A cut that finds one of its page marks gone while cuts are
// nested fails with container::NoSuchElementException; every other failure is a RuntimeException
// whose message says what went wrong.

namespace CutterProtocol {
inline constexpr char ImplementationName[] = "example.marvetta.quillory.PageCutter";
inline constexpr char ServiceName[] = "example.marvetta.quillory.PageCutter";
// The library file, looked for beside the program first.
inline constexpr char LibraryFileName[] = "libquillory_cutter.so";

// Argument names.
inline constexpr char Command[] = "Command";
inline constexpr char Model[] = "Model"; // frame::XModel of the document to cut
inline constexpr char Page[] = "Page";   // sal_Int32
inline constexpr char First[] = "First"; // sal_Int32
inline constexpr char Last[] = "Last";   // sal_Int32
inline constexpr char Flag[] = "Flag";   // bool
inline constexpr char State[] = "State"; // sal_Int32

// Commands, with the operands they take and what they return.
namespace Do {
inline constexpr char Map[] = "Map"; // Model: reads the page map; returns the page count
// Page (the first page of a piece): whether the piece needs its page style changed
inline constexpr char NeedsStyleChange[] = "NeedsStyleChange";
// Page (the first page of a piece): whether the piece's first page must be made a left-hand one
inline constexpr char StartsOnLeftPage[] = "StartsOnLeftPage";
// One step of the halving, as one undo context; each returns whether there is anything to undo.
inline constexpr char RemoveAfter[] = "RemoveAfter";   // Page: everything after that page
inline constexpr char RemoveBefore[] = "RemoveBefore"; // Page: everything before that page
// The program's own marks; with Page (the piece's first page) the piece is readied for saving
// as well (its numbers go on from the pages cut away).
inline constexpr char RemoveMarks[] = "RemoveMarks";
inline constexpr char Undo[] = "Undo";                 // Flag: undoes the last step if it changed
inline constexpr char SaveState[] = "SaveState";       // returns a State for RestoreState
inline constexpr char RestoreState[] = "RestoreState"; // State
inline constexpr char SetStrictMarks[] = "SetStrictMarks"; // Flag
inline constexpr char Intact[] = "Intact"; // returns whether the document holds what Map found
// A piece on its own: First and Last; the document is cut down to those pages.
inline constexpr char CutPiece[] = "CutPiece";
// Undoes CutPiece; returns whether the document holds what Map found.
inline constexpr char UncutPiece[] = "UncutPiece";
// Model, needs no Map: the first and last line holding a word of each layout page, two strings a
// page, as a sequence of strings (see split/pageends.h). Changes nothing in the document.
inline constexpr char ReadPageEnds[] = "ReadPageEnds";
} // namespace Do
} // namespace CutterProtocol
