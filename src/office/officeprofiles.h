#pragma once

#include <QList>
#include <QString>

// The private LibreOffice profiles of this user ($XDG_CACHE_HOME/quillory/lo-profile, then
// lo-profile-2, lo-profile-3, ...) and the offices running on them. Each office the program
// starts holds a lock (an flock on "<profile>.lock") on its profile for as long as it runs.
namespace OfficeProfiles {

// The folder that holds the profiles.
QString folder();

// The profile with the given number (1 is "lo-profile", n > 1 is "lo-profile-n").
QString profilePath(int number);

// True when the path names one of this user's profiles (lo-profile or lo-profile-<digits> in
// folder()), compared after resolving links and "..".
bool isProgramProfile(const QString& path);

// True when some process holds the profile's lock now (a live program uses the profile). A lock
// file that is missing or cannot be opened counts as not held.
bool isLocked(const QString& profile);

// An office (soffice.bin) of the current user, as its process entry shows it.
struct RunningOffice {
    qint64 pid = 0;
    QString profile;  // the -env:UserInstallation folder as a clean local path; "" for none
    QString pipeName; // the name of its --accept=pipe,name=...; "" when none is given
};

// The start of the pipe name of every office this process starts ("quillory-lo-<pid>-"); the
// rest of the name tells its offices apart.
QString ownPipePrefix();

// True when the office was started by this process.
bool isOwn(const RunningOffice& office);

// The offices of the current user running now, read from the process table under procRoot
// (normally /proc). Entries that vanish or cannot be read are left out.
QList<RunningOffice> runningOffices(const QString& procRoot = QStringLiteral("/proc"));

} // namespace OfficeProfiles
