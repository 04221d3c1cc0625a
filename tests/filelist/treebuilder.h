#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// Builds small folder trees in a temporary folder. Paths are relative to the root; raw byte
// names (not valid UTF-8, control characters) go through the native calls.
class TreeBuilder {
public:
    TreeBuilder()
    {
        m_root = QDir(m_dir.path()).filePath(QStringLiteral("R"));
        QDir().mkpath(m_root);
    }

    // Removes the tree with native calls: QTemporaryDir cannot name what is not valid UTF-8.
    ~TreeBuilder()
    {
        ::nftw(
            QFile::encodeName(m_dir.path()).constData(),
            [](const char* path, const struct stat*, int, FTW*) {
                ::remove(path);
                return 0;
            },
            16, FTW_DEPTH | FTW_PHYS);
    }

    QString root() const { return m_root; }
    QString path(const QString& relative) const { return m_root + QLatin1Char('/') + relative; }
    QString tempPath() const { return m_dir.path(); }

    void folder(const QString& relative) const { QDir().mkpath(path(relative)); }

    void file(const QString& relative) const
    {
        QFile f(path(relative));
        QDir().mkpath(QFileInfo(f).absolutePath());
        f.open(QIODevice::WriteOnly);
        f.write("x");
    }

    void link(const QString& relative, const QString& target) const
    {
        ::symlink(QFile::encodeName(target).constData(),
                  QFile::encodeName(path(relative)).constData());
    }

    // Native names, for bytes that do not survive a round trip through QString.
    QByteArray nativePath(const QByteArray& relative) const
    {
        return QFile::encodeName(m_root) + '/' + relative;
    }
    bool rawFolder(const QByteArray& relative) const
    {
        return ::mkdir(nativePath(relative).constData(), 0755) == 0;
    }
    bool rawFile(const QByteArray& relative) const
    {
        const int fd = ::open(nativePath(relative).constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            return false;
        }
        ::close(fd);
        return true;
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};
