#pragma once

#include "filelist/filelist.h"
#include "filelist/folderwalk.h"

#include <QObject>

class Dialogs;
class Form1;
class ListDropTarget;
class ListReorder;

// Everything the user does to the file list on the main window: "Add Word File(s)"
// (PushButton1), "Add All Word File(s) In Folder" (PushButton6), "Clear List" (PushButton9),
// removing the selected entry with Delete or a double-click, reordering by mouse and dropping
// files and folders. Made once the window exists; connects itself.
class FileListController : public QObject {
    Q_OBJECT

public:
    // Lives as long as the window (form is its parent when none is given).
    FileListController(Form1& form, Dialogs& dialogs, QObject* parent = nullptr);

    FileList& list() { return m_list; }
    FolderWalk& walk() { return m_walk; }
    ListReorder& reorder() { return *m_reorder; }
    ListDropTarget& dropTarget() { return *m_dropTarget; }

    // The add-files dialog: the picked files go to the end of the list. Too many picked names for
    // the dialog's buffer give the "too many files" message and add nothing.
    void PushButton1_Click();

    // The name filters of the add-files dialog, the designed Word filter first (and chosen when
    // the dialog opens), then every format the office reads and every file.
    static inline const QString AddFilesFilter =
        QStringLiteral("Word Files (*.do*);;"
                       "All documents (*.doc *.docx *.docm *.dot *.dotx *.odt *.rtf);;"
                       "All files (*)");

    // The folder scan: asks for an extension and a folder (both remembered), then appends every
    // file of the folder tree with that extension while the window shows the hourglass.
    void PushButton6_Click();

    // The files and folders the program was started with (absolute paths, see StartPaths), in
    // order: a file is appended as it is; a folder is walked as the folder scan walks it, with
    // the remembered extension ("do*" when none is), while the window shows the hourglass. A path
    // that does not exist is reported with the standard message and the rest still go in.
    void addStartPaths(const QStringList& paths);

    // "Clear List": empties the list unless the window is busy.
    void PushButton9_Click();

    // Delete key and double-click: removes the selected entry unless the window is busy or the
    // list is empty.
    void removeSelectedEntry();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Form1& m_form;
    Dialogs& m_dialogs;
    FileList m_list;
    FolderWalk m_walk;
    ListReorder* m_reorder = nullptr;
    ListDropTarget* m_dropTarget = nullptr;
};
