/*
 * Hands out piece paths under a mutex, keyed by the cleaned absolute path. Each path records the
 * source that holds it, so pieces of different sources in one run never share a path.
 */
#include "split/piecenames.h"

#include "shell/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

QString PieceNames::key(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString PieceNames::identity(const QString& source)
{
    struct stat st {};
    // Device and inode identify the source, so one file listed under two paths is one owner; when
    // stat fails, the cleaned path is used instead.
    if (::stat(QFile::encodeName(source).constData(), &st) == 0) {
        return QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    }
    return key(source);
}

QString PieceNames::claim(const QString& path, const QString& source)
{
    const QString owner = identity(source);
    QString candidate = path;
    const QString name = Paths::FileNameOf(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = Paths::FolderOf(path) + (dot > 0 ? name.left(dot) : name);
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    std::lock_guard lock(m_mutex);
    for (int n = 2;; ++n) {
        const auto taken = m_taken.constFind(key(candidate));
        // A new name is one nobody has: no piece of this run, and no file already there.
        const bool planned = n == 2; // the planned name itself
        // The planned name goes back to its own source even if a file is already there; a numbered
        // name must be unclaimed and absent from disk. For example, when "a.docx" is held by
        // another source, "a (2).docx" is tried next, then "a (3).docx".
        const bool free = planned ? taken == m_taken.cend() || taken.value() == owner
                                  : taken == m_taken.cend() && !Paths::FileExists(candidate);
        if (free) {
            break;
        }
        candidate = stem + QStringLiteral(" (%1)").arg(n) + extension;
    }
    m_taken.insert(key(candidate), owner);
    return candidate;
}

bool PieceNames::takenByAnother(const QString& path, const QString& source) const
{
    const auto taken = m_taken.constFind(key(path));
    return taken != m_taken.cend() && taken.value() != identity(source);
}
