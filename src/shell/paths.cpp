/*
 * Provides path text rules over a chosen separator, plus file-system checks built on POSIX stat,
 * open and fstat. The text helpers only split, collapse and join strings without touching the
 * disk. The checks return false for an empty path or any failed call.
 */
#include "shell/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Paths {

QChar separator(Style style)
{
    return style == Style::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

QString FileNameOf(const QString& path, Style style)
{
    // With no separator, lastIndexOf gives -1 and mid(0) returns the whole path; "a/b/c.doc" gives
    // "c.doc".
    return path.mid(path.lastIndexOf(separator(style)) + 1);
}

QString FolderOf(const QString& path, Style style)
{
    const qsizetype last = path.lastIndexOf(separator(style));
    // "a/b/c.doc" gives "a/b/", separator kept.
    return last < 0 ? QString() : path.left(last + 1);
}

QString NormalizePath(const QString& path, Style style)
{
    const QChar sep = separator(style);
    qsizetype lead = 0;
    while (lead < path.size() && path.at(lead) == sep) {
        ++lead;
    }
    QString rest = path.mid(lead);
    // replace scans left to right without looking at its own output again, so "a///b" becomes
    // "a//b".
    rest.replace(QString(2, sep), QString(sep));
    if (lead == 0) {
        return rest;
    }
    const int leadingRun = style == Style::Windows ? 2 : 1;
    // Example in Native style: "///a//b" has a lead of 3 and a rest of "a/b", so the result is
    // "/a/b".
    return QString(leadingRun, sep) + rest;
}

QString JoinPath(const QString& folder, const QString& name)
{
    // A folder given with a trailing separator is doubled at the join and then collapsed: "/x/"
    // and "f" give "/x//f", then "/x/f".
    return NormalizePath(folder + separator() + name);
}

namespace {
bool statPath(const QString& path, struct stat& st)
{
    if (path.isEmpty()) {
        return false;
    }
    // stat follows symbolic links, so a link reports its target's status.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}
} // namespace

bool FileExists(const QString& path)
{
    struct stat st {};
    return statPath(path, st);
}

bool IsFolder(const QString& path)
{
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool IsFileAccessible(const QString& path)
{
    if (path.isEmpty()) {
        return false;
    }
    // Opened for no access at all, as a handle to the name only: a file that another program
    // holds open, or one we may not read, still counts.
    const int fd = ::open(QFile::encodeName(path).constData(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat st {};
    // Without O_NOFOLLOW the open follows links, so fstat sees the target and a link to a regular
    // file passes.
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

QString GetSpecialFolderPath(int folderNumber)
{
    // Only folder number 0 is resolved; every other number gives an empty string.
    if (folderNumber != 0) {
        return {};
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // An empty or non-directory desktop location falls back to the home folder.
    if (!desktop.isEmpty() && IsFolder(desktop)) {
        return desktop;
    }
    return QDir::homePath();
}

QString GetDesktopFolder()
{
    return GetSpecialFolderPath(0) + separator();
}

QString ProgramFolder()
{
    QString folder = QCoreApplication::applicationDirPath();
    // Trailing separators are stripped, but the size check keeps the root "/".
    while (folder.size() > 1 && folder.endsWith(separator())) {
        folder.chop(1);
    }
    return folder;
}

} // namespace Paths
