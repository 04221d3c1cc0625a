#pragma once

#include "filelist/filelist.h"
#include "split/clipboardimage1.h"
#include "split/clipboardkeeper.h"
#include "split/splitrun.h"
#include "split/splitrunwindow.h"

#include <QObject>

#include <memory>

class Dialogs;
class Form1;

// Wires "Start Splitting" of the main window to a split run: the run reads the file list and the
// option controls of the window and shows its progress on the window's bar and pointer.
class SplitRunController : public QObject, public SplitRunWindow {
    Q_OBJECT

public:
    // splitter: cuts one document (SplitDocument in the program). checkWordOpen: the
    // word-processor question, true when the run must stop. entries: the file list rows; the
    // window's list control when none is given.
    SplitRunController(Form1& form, Dialogs& dialogs, SplitRun::Splitter splitter,
                       SplitRun::WordOpenCheck checkWordOpen, FileEntries* entries = nullptr,
                       QObject* parent = nullptr);

    SplitRun& run() { return m_run; }
    ClipboardKeeper& clipboard() { return m_clipboard; }

    int entryCount() const override;
    QString entryText(int index) const override;
    int selectedSplitOption() const override;
    QString pagesPerPieceText() const override;
    bool saveToChosenFolder() const override;
    bool saveBesideSource() const override;
    QString outputFolderText() const override;
    void setPointer(int value) override;
    void setProgressValue(double value) override;
    void setProgressText(const QString& text) override;
    void yield() override;

private:
    Form1& m_form;
    std::unique_ptr<FileList> m_listView;
    FileEntries& m_entries;
    ClipboardImage1 m_picture;
    ClipboardKeeper m_clipboard;
    SplitRun m_run;
    bool m_closeAfterRun = false;
};
