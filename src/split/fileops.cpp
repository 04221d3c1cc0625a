#include "split/fileops.h"

#include "shell/paths.h"
#include "split/temporaryfiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOps {

namespace {
bool isBlank(const QString& text)
{
    return text.trimmed().isEmpty();
}

bool copyContent(const QString& source, const QString& destination)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(destination);
    const int in = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    struct stat st {};
    ::fstat(in, &st);
    // A read-only destination (the copy of a read-only source) is replaced, not written into.
    ::unlink(to.constData());
    const int out = ::open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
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
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(out, buffer + done, static_cast<size_t>(n - done));
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                ok = false;
                break;
            }
            done += written;
        }
        if (!ok) {
            break;
        }
    }
    ::fchmod(out, st.st_mode & 07777);
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (!ok) {
        ::unlink(to.constData());
    }
    return ok;
}
} // namespace

bool CopyFileChecked(const QString& source, const QString& destination)
{
    if (isBlank(source) || isBlank(destination)) {
        return false;
    }
    const QString from = Paths::NormalizePath(source);
    QString to = Paths::NormalizePath(destination);
    if (from.contains(QLatin1Char('*')) || from.contains(QLatin1Char('?'))) {
        // Copies of a pattern go into the destination's folder; there is no pattern copy here,
        // so only a name that exists as written is copied.
        to = Paths::JoinPath(Paths::FolderOf(to), Paths::FileNameOf(from));
    }
    if (!Paths::IsFolder(Paths::FolderOf(to)) || !Paths::IsFileAccessible(from)) {
        return false;
    }
    return copyContent(from, to);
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
        const int fd = ::open(QFile::encodeName(candidate).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            TemporaryFiles::Track(candidate);
            return candidate;
        }
        if (errno != EEXIST) {
            return QString();
        }
    }
    return QString();
}

} // namespace FileOps
