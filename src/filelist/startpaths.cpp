/*
 * Turns the command-line arguments after the program name into absolute, cleaned paths, leaving
 * out empty ones and addresses that do not name this machine.
 */
#include "filelist/startpaths.h"

#include <QDir>
#include <QUrl>

namespace StartPaths {

QStringList fromArguments(const QStringList& arguments, const QString& currentFolder)
{
    QStringList paths;
    const QDir current(currentFolder);
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString path = arguments.at(i);
        // The prefix test ignores case; a "file:" address of another host becomes empty here and
        // is skipped below.
        if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(path);
            const bool onThisMachine =
                url.host().isEmpty() || url.host() == QLatin1String("localhost");
            path = url.isLocalFile() && onThisMachine ? url.toLocalFile() : QString();
        }
        if (path.isEmpty()) {
            continue;
        }
        paths.append(QDir::cleanPath(current.absoluteFilePath(path)));
    }
    return paths;
}

} // namespace StartPaths
