/*
 * Finds this user's private office profiles under the cache folder, tells whether one is in use by
 * probing its flock lock file, and lists the user's running soffice.bin processes by reading the
 * process table. For each office found, the profile and pipe name are taken from its command line.
 * isOwn then matches the pipe name against a prefix built from this process's pid. No state is
 * kept: every call reads the file system afresh.
 */
#include "office/officeprofiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OfficeProfiles {
namespace {
// A folder as one spelling: links and ".." resolved where the folder exists.
QString canonical(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute spelling
    // then stands in, so a folder not yet created still compares.
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(QDir(path).absolutePath()) : resolved;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty, which every caller treats as no match.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QString folder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.cache");
    }
    return base + QStringLiteral("/quillory");
}

QString profilePath(int number)
{
    // Any number other than 1 takes a suffix: 3 gives ".../lo-profile-3", and 0 would give
    // ".../lo-profile-0".
    return folder() + (number == 1 ? QStringLiteral("/lo-profile")
                                   : QStringLiteral("/lo-profile-%1").arg(number));
}

bool isProgramProfile(const QString& path)
{
    static const QRegularExpression name(QStringLiteral("^lo-profile(-[0-9]+)?$"));
    if (path.isEmpty()) {
        return false;
    }
    const QString cleaned = QDir::cleanPath(path);
    const QFileInfo info(cleaned);
    // Only the last component is matched by name; its parent must resolve to the same folder as
    // folder() does.
    return name.match(info.fileName()).hasMatch() && canonical(info.path()) == canonical(folder());
}

bool isLocked(const QString& profile)
{
    const QByteArray lockName = QFile::encodeName(profile + QStringLiteral(".lock"));
    // Opened read-only and without O_CREAT, so probing never creates a lock file.
    const int fd = ::open(lockName.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // A lock taken here only to look is given back at once; flock locks belong to the open
    // file, so even a lock this process holds through another descriptor shows as held.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

QString ownPipePrefix()
{
    return QStringLiteral("quillory-lo-%1-").arg(::getpid());
}

bool isOwn(const RunningOffice& office)
{
    return office.pipeName.startsWith(ownPipePrefix());
}

QList<RunningOffice> runningOffices(const QString& procRoot)
{
    static const QString profileOption = QStringLiteral("-env:UserInstallation=");
    static const QString acceptOption = QStringLiteral("--accept=");
    static const QString pipeName = QStringLiteral("pipe,name=");

    QList<RunningOffice> offices;
    const uid_t me = ::getuid();
    const QDir proc(procRoot);
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        // Only numeric entries are processes; entries such as "self" are skipped.
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric) {
            continue;
        }
        const QString processFolder = proc.filePath(entry);
        struct stat st {};
        // stat fails for a process that ended meanwhile; the folder's owner is the process's user.
        if (::stat(QFile::encodeName(processFolder).constData(), &st) != 0 || st.st_uid != me) {
            continue;
        }
        // comm ends with a newline, hence the trim before comparing.
        if (readAll(processFolder + QStringLiteral("/comm")).trimmed() != "soffice.bin") {
            continue;
        }
        RunningOffice office;
        office.pid = pid;
        for (const QByteArray& raw :
             readAll(processFolder + QStringLiteral("/cmdline")).split('\0')) {
            const QString argument = QString::fromUtf8(raw);
            if (argument.startsWith(profileOption)) {
                const QString path =
                    QUrl::fromEncoded(argument.mid(profileOption.size()).toUtf8()).toLocalFile();
                office.profile = path.isEmpty() ? path : QDir::cleanPath(path);
            } else if (argument.startsWith(acceptOption)) {
                const QString accept = argument.mid(acceptOption.size());
                if (accept.startsWith(pipeName)) {
                    // "--accept=pipe,name=quillory-lo-42-1-x;urp;" gives "quillory-lo-42-1-x".
                    office.pipeName = accept.mid(pipeName.size()).section(QLatin1Char(';'), 0, 0);
                }
            }
        }
        // An office without either option is still listed, with empty fields.
        offices.append(office);
    }
    return offices;
}

} // namespace OfficeProfiles
