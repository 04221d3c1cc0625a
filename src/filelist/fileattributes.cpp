#include "filelist/fileattributes.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace FileAttributes {

int of(const QString& path)
{
    return ofNative(QFile::encodeName(path));
}

int ofNative(const QByteArray& nativePath)
{
    // A folder path may end in separators; the attributes are those of the folder it names (and
    // lstat on "link/" would follow the link).
    QByteArray path = nativePath;
    while (path.size() > 1 && path.endsWith('/')) {
        path.chop(1);
    }
    if (path.isEmpty()) {
        return -1;
    }
    struct stat own {};
    if (::lstat(path.constData(), &own) != 0) {
        return -1;
    }
    int value = 0;
    struct stat target = own;
    if (S_ISLNK(own.st_mode)) {
        value |= ReparsePoint;
        if (::stat(path.constData(), &target) != 0) {
            target = own; // dangling: only the link itself is there
        }
    }
    if (S_ISDIR(target.st_mode)) {
        value |= Directory;
    } else if (S_ISREG(target.st_mode)) {
        value |= Archive;
    }
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    if (nameStart < path.size() && path.at(nameStart) == '.') {
        value |= Hidden;
    }
    if (::access(path.constData(), W_OK) != 0) {
        value |= ReadOnly;
    }
    return value;
}

} // namespace FileAttributes
