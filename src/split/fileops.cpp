#include "split/fileops.h"

#include "shell/paths.h"
#include "split/temporaryfiles.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOps {

namespace {
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

// Opens the destination for the copy: the file that is there when it is a plain file this
// program may write (its inode, and so what was recorded of it, stays the same), otherwise a new
// one. Never follows a link.
int openDestination(const QByteArray& to)
{
    const int fd = ::open(to.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            return fd;
        }
        ::close(fd);
        return -1;
    }
    if (errno != EACCES && errno != ENOENT) {
        return -1;
    }
    // A read-only destination (the copy of a read-only source) is replaced, not written into.
    ::unlink(to.constData());
    return ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Copies the bytes of source into destination; 0 or the errno of the failure.
int copyContent(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return errno;
    }
    struct stat st {};
    struct stat existing {};
    // Whatever its names, a file is never copied onto itself: that would empty it.
    if (::fstat(in, &st) != 0 || (::stat(to.constData(), &existing) == 0 &&
                                  existing.st_dev == st.st_dev && existing.st_ino == st.st_ino)) {
        ::close(in);
        return EINVAL;
    }
    const int out = openDestination(to);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = errno;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                error = errno;
                break;
            }
            done += written;
        }
        if (error != 0) {
            break;
        }
    }
    ::fchmod(out, st.st_mode & 07777);
    // A full disk may only show when the data reaches it.
    if (error == 0 && ::fsync(out) != 0 && errno != EINVAL) {
        error = errno;
    }
    if (::close(out) != 0 && error == 0) {
        error = errno;
    }
    ::close(in);
    if (error != 0) {
        ::unlink(to.constData());
    }
    return error;
}
} // namespace

bool CopyFileChecked(const QString& source, const QString& destination)
{
    if (isBlank(source) || isBlank(destination)) {
        return false;
    }
    // Names are taken as they are written: "*", "?" and "[" are ordinary characters of a file
    // name here, never a pattern that could send the copy somewhere else.
    const QString from = Paths::NormalizePath(source);
    const QString to = Paths::NormalizePath(destination);
    if (!Paths::IsFolder(Paths::FolderOf(to)) || !Paths::IsFileAccessible(from)) {
        return false;
    }
    return copyContent(from, to) == 0;
}

int CopyContent(const QString& source, const QString& destination)
{
    return copyContent(source, destination);
}

QString UnreadableReason(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int error = errno;
        // A name whose bytes are not UTF-8 reaches the program with stand-ins for them, and so
        // names no file.
        if (path.contains(QChar::ReplacementCharacter)) {
            return QStringLiteral("its name is not valid UTF-8");
        }
        return error == ENOENT || error == ENOTDIR ? QStringLiteral("not found")
                                                   : QString::fromLocal8Bit(strerror(error));
    }
    if (S_ISDIR(st.st_mode)) {
        return QStringLiteral("it is a folder");
    }
    if (!S_ISREG(st.st_mode)) {
        return QStringLiteral("it is not a regular file");
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return errno == EACCES ? QStringLiteral("permission denied")
                               : QString::fromLocal8Bit(strerror(errno));
    }
    ::close(fd);
    return QString();
}

void DeleteFileQuietly(const QString& path, const std::function<void()>& yield)
{
    if (yield) {
        yield();
    }
    if (path.isEmpty()) {
        return;
    }
    const QByteArray name = QFile::encodeName(path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT) {
        // Forced: make the file writable and try again.
        ::chmod(name.constData(), 0600);
        ::unlink(name.constData());
    }
    TemporaryFiles::Untrack(path);
}

QString ReserveTemporaryFile(const QString& folder, const QString& prefix, const QString& name)
{
    for (int n = 1; n < 1000; ++n) {
        const QString candidate = Paths::JoinPath(
            folder, n == 1 ? prefix + name : prefix + QString::number(n) + QLatin1Char('~') + name);
        // Announced before it is made, so that no moment passes in which the file exists but
        // is not known to be the program's.
        TemporaryFiles::Expect(candidate);
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const int error = errno;
        if (fd >= 0) {
            ::close(fd);
            TemporaryFiles::Track(candidate);
            return candidate;
        }
        TemporaryFiles::Unexpect(candidate);
        if (error != EEXIST) {
            return QString();
        }
    }
    return QString();
}

} // namespace FileOps
