/*
 * Reads a path list from a file or standard input through POSIX calls, so a failure is reported
 * with the system's reason. The bytes are then split at newlines or NULs, and empty entries are
 * dropped.
 */
#include "split/pathlist.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// All of the file's bytes; -1 with errno set when they cannot be read.
int readAll(int fd, QByteArray* bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) {
            return 0;
        }
        // A read interrupted by a signal is retried; any other failure returns -1 with errno left
        // for the caller.
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        bytes->append(buffer, n);
    }
}
} // namespace

bool ReadPathList(const QString& path, bool nulSeparated, QStringList* paths, QString* error)
{
    const bool standardInput = path == QLatin1String("-");
    const QString shown =
        standardInput ? QStringLiteral("standard input") : QStringLiteral("\"%1\"").arg(path);
    const int fd = standardInput
                       ? STDIN_FILENO
                       : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    QByteArray bytes;
    int failure = 0;
    struct stat st {};
    if (fd < 0) {
        failure = errno;
    } else if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        failure = EISDIR;
    } else if (readAll(fd, &bytes) != 0) {
        failure = errno;
    }
    if (fd >= 0 && !standardInput) {
        ::close(fd);
    }
    if (failure != 0) {
        *error = QStringLiteral("cannot read %1: %2")
                     .arg(shown, QString::fromLocal8Bit(std::strerror(failure)));
        return false;
    }
    const char end = nulSeparated ? '\0' : '\n';
    // The text after the last separator is kept as an entry, so an unterminated last name counts;
    // doubled or trailing separators give empty pieces, which are skipped.
    for (const QByteArray& entry : bytes.split(end)) {
        if (!entry.isEmpty()) {
            paths->append(QFile::decodeName(entry));
        }
    }
    return true;
}
