/*
 * Manages one document's temporary files and moves each finished piece into place.
 * makeTemporaryFiles reserves the working and template copies beside the pieces. officeOutputPath
 * gives the office a path in a per-document folder under the run's folder, made on first use.
 * place copies that output into the working copy in the target's folder, renames it onto the
 * piece's name, and reserves a fresh working copy. removeAll, also run by the destructor, deletes
 * what is left.
 */
#include "split/piecefiles.h"

#include "shell/apperror.h"
#include "shell/paths.h"
#include "split/fileops.h"
#include "split/temporaryfiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Free space below which a failed save is taken for a full disk.
constexpr qint64 NearlyFull = 1 << 20;

// True only when statvfs succeeds and the space free to unprivileged users (free blocks times
// fragment size) is under NearlyFull; a failed call counts as not full.
bool nearlyFull(const QString& folder)
{
    struct statvfs st {};
    return ::statvfs(QFile::encodeName(folder).constData(), &st) == 0 &&
           qint64(st.f_bavail) * qint64(st.f_frsize) < NearlyFull;
}

// Gives from the name to, unless to exists already (errno EEXIST then). Falls back to a hard
// link where the file system cannot rename without replacing.
bool renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL or ENOSYS mean RENAME_NOREPLACE is unavailable here. link also fails with EEXIST on
    // an existing target, so the no-replace rule holds, and the old name is unlinked only after
    // the link exists.
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (::link(from.constData(), to.constData()) != 0) {
        return false;
    }
    ::unlink(from.constData());
    return true;
}

AppError notSaved(const QString& to, int error)
{
    return AppError(QStringLiteral("The piece \"%1\" could not be saved: %2.")
                        .arg(to, QString::fromLocal8Bit(strerror(error))));
}

} // namespace

PieceFiles::PieceFiles(QString documentName, std::function<void()> yield)
    : m_name(std::move(documentName))
    , m_yield(std::move(yield))
{
}

PieceFiles::~PieceFiles()
{
    removeAll();
}

void PieceFiles::makeTemporaryFiles(const QString& folder, const QString& sourcePath)
{
    // Names already taken by files of the user's are left alone: another free name is used.
    m_workingCopyPath = FileOps::ReserveTemporaryFile(folder, QStringLiteral("tmp"), m_name);
    m_templateCopyPath = FileOps::ReserveTemporaryFile(folder, QStringLiteral("tmp1"), m_name);
    if (m_workingCopyPath.isEmpty() || m_templateCopyPath.isEmpty()) {
        throw AppError(
            QStringLiteral("No temporary file can be made in the folder \"%1\"").arg(folder));
    }
    if (FileOps::CopyFileChecked(sourcePath, m_templateCopyPath)) {
        TemporaryFiles::Track(m_templateCopyPath);
    }
}

QString PieceFiles::officeOutputPath(int index)
{
    if (m_officeFolder.isEmpty()) {
        const QString runFolder = TemporaryFiles::RunFolder();
        // The folder is named by this object's address in hex, so documents split at the same time
        // in one run get separate folders.
        const QString folder =
            runFolder + QStringLiteral("/document-%1").arg(quintptr(this), 0, 16);
        // Without a run folder, or when the folder cannot be made, the office writes straight to
        // the working copy; place then skips its copy step, since from equals the working copy.
        if (runFolder.isEmpty() || !QDir().mkpath(folder)) {
            return m_workingCopyPath;
        }
        m_officeFolder = folder;
    }
    // The office saves through a temporary file beside its target; in a folder of this
    // document's own, whatever a stopped or failed save leaves goes with the folder.
    const qsizetype dot = m_name.lastIndexOf(QLatin1Char('.'));
    // For m_name "report.docx" and index 3 this gives ".../piece-3.docx"; a name with no dot, or
    // with only a leading dot, gets no extension.
    return m_officeFolder +
           QStringLiteral("/piece-%1%2").arg(index).arg(dot > 0 ? m_name.mid(dot) : QString());
}

void PieceFiles::reserveWorkingCopy(const QString& folder)
{
    m_workingCopyPath = FileOps::ReserveTemporaryFile(folder, QStringLiteral("tmp"), m_name);
}

bool PieceFiles::place(const QString& from, const QString& to, bool keepExisting)
{
    const QString folder = Paths::FolderOf(to);
    // The final rename must stay within one folder, so the working copy is reserved anew in to's
    // folder when it lies elsewhere or was never reserved.
    if (from != m_workingCopyPath) {
        if (m_workingCopyPath.isEmpty() || Paths::FolderOf(m_workingCopyPath) != folder) {
            deleteWorkingCopy();
            reserveWorkingCopy(folder);
            if (m_workingCopyPath.isEmpty()) {
                throw notSaved(to, errno);
            }
        }
        const int error = FileOps::CopyContent(from, m_workingCopyPath);
        ::unlink(QFile::encodeName(from).constData());
        if (error != 0) {
            throw notSaved(to, error);
        }
    }
    const QByteArray source = QFile::encodeName(m_workingCopyPath);
    const QByteArray target = QFile::encodeName(to);
    if (keepExisting) {
        if (!renameNoReplace(source, target)) {
            if (errno == EEXIST) {
                return false;
            }
            throw notSaved(to, errno);
        }
    } else if (::rename(source.constData(), target.constData()) != 0) {
        throw notSaved(to, errno);
    }
    // The working copy's bytes now live under the piece's name, so that name must no longer be
    // cleaned up as a temporary file.
    TemporaryFiles::Untrack(m_workingCopyPath);
    // The name is free again; it is taken anew for the next piece.
    reserveWorkingCopy(folder);
    return true;
}

QString PieceFiles::explainedSaveFailure(const QString& description) const
{
    const QString runFolder = TemporaryFiles::RunFolder();
    if (description.contains(QLatin1String("impl_store")) && !runFolder.isEmpty() &&
        nearlyFull(runFolder)) {
        return QStringLiteral("No space left on the device for the program's temporary "
                              "files in \"%1\": the piece could not be saved (document "
                              "'%2').")
            .arg(runFolder, m_name);
    }
    return description;
}

void PieceFiles::deleteWorkingCopy()
{
    if (!m_workingCopyPath.isEmpty()) {
        FileOps::DeleteFileQuietly(m_workingCopyPath, m_yield);
        m_workingCopyPath.clear();
    }
}

void PieceFiles::removeAll()
{
    deleteWorkingCopy();
    if (!m_officeFolder.isEmpty()) {
        // The office's folder goes with everything in it, including whatever a failed save left
        // there.
        QDir(m_officeFolder).removeRecursively();
        m_officeFolder.clear();
    }
    if (!m_templateCopyPath.isEmpty()) {
        FileOps::DeleteFileQuietly(m_templateCopyPath, m_yield);
        m_templateCopyPath.clear();
    }
}
