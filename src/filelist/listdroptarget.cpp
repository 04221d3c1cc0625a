/*
 * Lets local files and folders be dropped on the list's viewport and turns a drop into list
 * entries. The event filter accepts a drag only when localFiles finds at least one local-file
 * address, and on a drop hands those paths to dropPaths. dropPaths runs every step of a path under
 * one ErrorTrap: a path that no longer exists is reported and skipped, a folder is expanded
 * through FolderWalk::CollectFiles with "*.*", and a file is appended as it is.
 */
#include "filelist/listdroptarget.h"

#include "filelist/filelist.h"
#include "filelist/folderwalk.h"
#include "shell/apperror.h"
#include "shell/errortrap.h"
#include "shell/paths.h"
#include "shell/statements.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

namespace {

// Only addresses of local files count, so a drag of web links alone is refused; null data gives an
// empty list.
QStringList localFiles(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) {
            paths.append(url.toLocalFile());
        }
    }
    return paths;
}
} // namespace

ListDropTarget::ListDropTarget(FileList& list, FolderWalk& walk, Dialogs& dialogs, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_walk(walk)
    , m_dialogs(dialogs)
{
    QTreeWidget& view = m_list.view();
    view.setAcceptDrops(true);
    view.viewport()->setAcceptDrops(true);
    view.viewport()->installEventFilter(this);
}

bool ListDropTarget::accepts(const QMimeData* data)
{
    return !localFiles(data).isEmpty();
}

bool ListDropTarget::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (accepts(drag->mimeData())) {
            drag->acceptProposedAction();
        } else {
            drag->ignore();
        }
        return true; // the list's own drop handling knows only its own rows
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!accepts(drop->mimeData())) {
            drop->ignore();
            return true;
        }
        // Read again here because accepts returns only whether there were any.
        const QStringList paths = localFiles(drop->mimeData());
        drop->acceptProposedAction();
        dropPaths(paths);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

void ListDropTarget::dropPaths(const QStringList& paths)
{
    // One trap serves the whole drop, so a failure on one path is reported and the loop goes on
    // with the next.
    ErrorTrap trap(m_dialogs, TrapLocation::form1("ListView1_OLEDragDrop"));
    for (const QString& path : paths) {
        bool isFolder = false;
        // The trap's result tells whether the check ran through; when it threw, isFolder stays
        // false and the path is skipped.
        const bool exists = trap.run(Statement::DropFiles::CheckPath, [&] {
            if (!Paths::FileExists(path)) {
                throw AppError(QStringLiteral("File not found: ") + path,
                               ErrorNumber::FileNotFound);
            }
            isFolder = Paths::IsFolder(path);
        });
        if (!exists) {
            continue;
        }
        if (isFolder) {
            trap.run(Statement::DropFiles::ScanFolder,
                     [&] { m_list.append(m_walk.CollectFiles(path, QStringLiteral("*.*"))); });
        } else {
            trap.run(Statement::DropFiles::AppendFile, [&] { m_list.append(path); });
        }
    }
}
