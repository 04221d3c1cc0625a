#pragma once

#include <QObject>
#include <QStringList>

class Dialogs;
class FileList;
class FolderWalk;
class QMimeData;

// Files and folders dropped on the list: only a list of local files is accepted (any other data
// is refused, so the pointer shows that it cannot be dropped). Each dropped item, in the order
// the source lists it, is appended unchanged when it is a file, or, when it is a folder, walked
// with every file below it taken as the folder scan takes them ("*.*"). An item that no longer
// exists is reported with the standard message and the drop goes on with the next.
class ListDropTarget : public QObject {
    Q_OBJECT

public:
    ListDropTarget(FileList& list, FolderWalk& walk, Dialogs& dialogs, QObject* parent = nullptr);

    // True when the data offers at least one local file.
    static bool accepts(const QMimeData* data);

    // Handles the dropped paths, in order (what a drop of them does).
    void dropPaths(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FileList& m_list;
    FolderWalk& m_walk;
    Dialogs& m_dialogs;
};
