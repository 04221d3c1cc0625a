/*
 * Handles every change the user makes to the file list: the add-files dialog, the folder scan, the
 * clear button, removal by Delete or double-click, and the paths given at start. Each handler runs
 * its steps one at a time through an ErrorTrap, so a failure is reported against that step's
 * statement. The handlers read and write the Extension and LastFolder settings they need. Folder
 * scans go through the controller's one FolderWalk, which runs pending events while it walks; the
 * window's busy flag blocks removal and clearing.
 */
#include "filelist/filelistcontroller.h"

#include "filelist/filedialogresult.h"
#include "filelist/listdroptarget.h"
#include "filelist/listreorder.h"
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/dialogs.h"
#include "shell/errortrap.h"
#include "shell/form1.h"
#include "shell/paths.h"
#include "shell/pointerrule.h"
#include "shell/settingsstore.h"
#include "shell/statements.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidget>

namespace {
namespace ScanFolder = Statement::ScanFolder;
const QString ExtensionPrompt =
    QStringLiteral("Enter file extension to load:\r\r(* for all files, txt for all txt files, doc "
                   "for all doc files, etc.)");
const QString TooManyFiles = QStringLiteral(
    "You've selected too many files to add.\r\rPlease try adding via the \"Add All\" button.");
} // namespace

// The parent defaults to the form, so the controller is deleted with the window. The reorder and
// drop helpers are children of the controller, and the drop target shares its list and walk.
FileListController::FileListController(Form1& form, Dialogs& dialogs, QObject* parent)
    : QObject(parent ? parent : &form)
    , m_form(form)
    , m_dialogs(dialogs)
    , m_list(*form.ListView1)
    , m_walk(dialogs, [] { QCoreApplication::processEvents(); })
{
    m_reorder = new ListReorder(form, this);
    m_dropTarget = new ListDropTarget(m_list, m_walk, dialogs, this);

    // Key presses reach the list itself, mouse clicks its viewport.
    form.ListView1->installEventFilter(this);
    form.ListView1->viewport()->installEventFilter(this);

    connect(form.PushButton1, &QPushButton::clicked, this, &FileListController::PushButton1_Click);
    connect(form.PushButton6, &QPushButton::clicked, this, &FileListController::PushButton6_Click);
    connect(form.PushButton9, &QPushButton::clicked, this, &FileListController::PushButton9_Click);
}

bool FileListController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form.ListView1 && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelectedEntry();
        // Delete is consumed here so the control does nothing more with it. The double-click below
        // is still passed on after the removal.
        return true;
    }
    if (watched == m_form.ListView1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        // The first click of the pair has selected the entry under the pointer.
        removeSelectedEntry();
    }
    return QObject::eventFilter(watched, event);
}

void FileListController::removeSelectedEntry()
{
    // A busy window or an empty list leaves the rows as they are.
    if (m_form.isBusy() || m_list.count() == 0) {
        return;
    }
    m_list.removeSelected();
}

void FileListController::PushButton9_Click()
{
    ErrorTrap trap(m_dialogs, TrapLocation::form1("PushButton9_Click"));
    trap.run(Statement::ClearList::ClearEntries, [&] {
        if (!m_form.isBusy()) {
            m_list.clear();
        }
    });
}

void FileListController::PushButton1_Click()
{
    ErrorTrap trap(m_dialogs, TrapLocation::form1("PushButton1_Click"));
    // Only the buffer-too-small error is claimed: it shows the too-many-files note instead, and
    // every other number returns false for the standard report.
    trap.setSpecialCase([this](const AppError& error) {
        if (error.number() != ErrorNumber::FileDialogBufferTooSmall) {
            return false;
        }
        m_dialogs.messageBox(TooManyFiles, MessageFlags::OkOnly, AppTitle::application());
        return true;
    });

    QString result;
    trap.run(Statement::AddFiles::AskFiles, [&] {
        // Example: picking a.doc and b.doc in /docs gives "/docs", NUL, "a.doc", NUL, "b.doc",
        // which entries turns back into two full paths. One file gives its path alone.
        result = FileDialogResult::fromPaths(m_dialogs.openFileNames(
            QStringLiteral("Add File(s) - Hold Ctrl to select multiple files"), AddFilesFilter));
    });
    bool cancelled = false;
    trap.run(Statement::AddFiles::StopWhenCancelled, [&] { cancelled = result.isEmpty(); });
    // Stops when no names came back or the trap has ended the handler, so nothing is appended.
    if (cancelled || trap.ended()) {
        return;
    }
    trap.run(Statement::AddFiles::AppendPicked,
             [&] { m_list.append(FileDialogResult::entries(result)); });
}

void FileListController::addStartPaths(const QStringList& paths)
{
    if (paths.isEmpty()) {
        return;
    }
    // Read while the window starts, so the failures are reported as the start-up's.
    ErrorTrap trap(m_dialogs, TrapLocation::form1("Form_Load"));
    // With no Extension stored, the pattern is "*.do*".
    const QString pattern =
        QStringLiteral("*.") +
        Settings::ReadSetting(QStringLiteral("Extension"), QStringLiteral("do*"));
    m_form.setPointer(Pointer::Hourglass);
    for (const QString& path : paths) {
        bool isFolder = false;
        // The step throws for a missing path so that the trap reports it. run then gives false,
        // the path is skipped and the rest still go in.
        const bool exists = trap.run(Statement::FormLoad::CheckStartPath, [&] {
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
            trap.run(Statement::FormLoad::ScanStartFolder,
                     [&] { m_list.append(m_walk.CollectFiles(path, pattern)); });
        } else {
            trap.run(Statement::FormLoad::AppendStartFile, [&] { m_list.append(path); });
        }
    }
    m_form.setPointer(Pointer::Default);
}

void FileListController::PushButton6_Click()
{
    ErrorTrap trap(m_dialogs, TrapLocation::form1("PushButton6_Click"));

    QString extension;
    trap.run(ScanFolder::AskExtension, [&] {
        extension = m_dialogs.inputBox(
            ExtensionPrompt, AppTitle::application(),
            Settings::ReadSetting(QStringLiteral("Extension"), QStringLiteral("do*")));
    });
    trap.run(ScanFolder::RememberExtension, [&] {
        // An empty answer leaves the stored extension as it was and ends the handler below.
        if (!extension.isEmpty()) {
            Settings::WriteSetting(QStringLiteral("Extension"), extension);
        }
    });
    bool stop = false;
    trap.run(ScanFolder::StopWithoutExtension, [&] { stop = extension.isEmpty(); });
    if (stop) {
        return;
    }

    QString chosen;
    trap.run(ScanFolder::AskFolder, [&] {
        chosen = m_dialogs.browseForFolder(
            QStringLiteral("Please select folder:"),
            Settings::ReadSetting(QStringLiteral("LastFolder"), QString()));
        // If no folder is chosen, the handler ends before anything is stored.
        stop = chosen.isEmpty();
    });
    if (stop) {
        return;
    }
    QString lastFolder;
    trap.run(ScanFolder::RememberFolder, [&] { lastFolder = chosen; });
    trap.run(ScanFolder::StoreFolder,
             [&] { Settings::WriteSetting(QStringLiteral("LastFolder"), lastFolder); });

    trap.run(ScanFolder::ShowHourglass, [&] { m_form.setPointer(Pointer::Hourglass); });
    QStringList files;
    trap.run(ScanFolder::Scan,
             [&] { files = m_walk.CollectFiles(chosen, QStringLiteral("*.") + extension); });
    // All the found files go in with one insertion.
    trap.run(ScanFolder::AppendScanned, [&] { m_list.append(files); });
    trap.run(ScanFolder::ShowDefaultPointer, [&] { m_form.setPointer(Pointer::Default); });
}
