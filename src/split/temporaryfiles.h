#pragma once

#include <QSet>
#include <QString>

#include <sys/types.h>

// The program's own temporary files and folders, so that none is ever left behind and none is
// ever taken for a user's document.
//
// Each run of the program keeps a private folder under $XDG_CACHE_HOME/quillory/runs/ (the
// office's temporary folder and its work live there) and, in it, a ledger of every temporary
// file it makes elsewhere (the working and template copies beside the documents), by device and
// inode. The run holds a lock on its ledger while it lives. A later run that finds a ledger
// nobody holds removes exactly the files that ledger proves were made by that run and are still
// the same files, and the folder itself; a user's file that merely has a similar name is never
// touched.
namespace TemporaryFiles {

// Records a temporary file of this run that exists now (call again after its content was
// replaced by a new file), and keeps it for the signal handlers.
void Track(const QString& path);
// Forgets a temporary file that is about to be deleted or renamed into a piece.
void Untrack(const QString& path);

// Records an office process group of this run: the signal handlers kill it before they clear
// the run's folder. Forget it once the group has ended.
void TrackProcessGroup(pid_t group);
void UntrackProcessGroup(pid_t group);

// Records a file that belongs to this run by name alone (the office's pipe, which the office
// makes itself); a later run removes it when this run has ended without doing so.
void TrackOwnedName(const QString& path);

// This run's private folder (created on first use); "" when none can be made. Removed with
// everything in it when the program ends (normally or by SIGINT, SIGTERM, SIGHUP).
QString RunFolder();

// Removes what earlier runs of the program that ended without cleaning up (killed) left: their
// proven temporary files and their private folders. Returns the number of files removed.
int RemoveLeftovers();

// The temporary files of every run of the program, running or ended, as device and inode pairs:
// a folder walk leaves these out, whatever they are called.
class OwnFiles {
public:
    static OwnFiles load();
    bool isEmpty() const { return m_files.isEmpty(); }
    bool contains(dev_t device, ino_t inode) const;
    bool contains(const QString& path) const;

private:
    QSet<QPair<quint64, quint64>> m_files;
};

// Counts a piece made, for the word the signal handlers say (see ReportStopOnSignals).
void PieceMade();
// Makes the signal handlers say on standard error how many pieces were made, as
// "<program>: stopped; N piece(s) were made.". program must stay valid.
void ReportStopOnSignals(const char* program);

// Installs handlers for SIGINT, SIGTERM and SIGHUP that kill the run's offices, delete every
// tracked file and the run's folder, and then let the signal end the program as it would have.
// Call once, early in main().
void RemoveOnSignals();

} // namespace TemporaryFiles
