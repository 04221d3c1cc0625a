#pragma once

#include "extras/samples.h"
#include "filelist/fileentries.h"

#include <QObject>

#include <memory>

class Dialogs;
class Form1;

// Wires "Load Sample/Example Files" of the main window, and records the sample list at start-up.
class SamplesController : public QObject {
    Q_OBJECT

public:
    // listFiles: the folder listing (the folder walk's ListFolderFiles in the program).
    // programFolder: where the "Samples" folder lies; the executable's folder when empty.
    // entries: the file list rows; the window's list control when none is given.
    SamplesController(Form1& form, Dialogs& dialogs, Samples::FileLister listFiles,
                      QString programFolder = QString(), FileEntries* entries = nullptr,
                      QObject* parent = nullptr);

    // The start-up step, run when "Snapshot" is still empty. Throws AppError for the start-up
    // handler's trap.
    void RecordSampleFiles();

    // The button's handler: loads the samples under its own error trap (statement 100).
    void PushButton10_Click();

private:
    Dialogs& m_dialogs;
    Samples::FileLister m_listFiles;
    QString m_programFolder;
    std::unique_ptr<FileEntries> m_listView;
    FileEntries& m_entries;
};
