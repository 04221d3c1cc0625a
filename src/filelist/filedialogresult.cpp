#include "filelist/filedialogresult.h"

#include "shell/apperror.h"
#include "shell/paths.h"

namespace FileDialogResult {

namespace {
const QChar Nul(u'\0');

// The folder of a path without its trailing separator, except for the root "/".
QString folderOf(const QString& path)
{
    QString folder = Paths::FolderOf(path);
    if (folder.size() > 1) {
        folder.chop(1);
    }
    return folder;
}

// The longest folder that holds every path. The dialog shows one folder, but a name typed in
// with a folder of its own ("../x.doc") may lie elsewhere.
QString sharedFolder(const QStringList& paths)
{
    QString shared = folderOf(paths.first());
    for (const QString& path : paths) {
        while (!shared.isEmpty() && shared != QLatin1String("/") &&
               !path.startsWith(shared + QLatin1Char('/'))) {
            shared = folderOf(shared);
        }
    }
    return shared;
}
} // namespace

QString fromPaths(const QStringList& paths)
{
    if (paths.isEmpty()) {
        return {};
    }
    QString result;
    if (paths.size() == 1) {
        result = paths.first();
    } else {
        const QString folder = sharedFolder(paths);
        const qsizetype cut = folder.endsWith(QLatin1Char('/')) ? folder.size() : folder.size() + 1;
        result = folder;
        for (const QString& path : paths) {
            result += Nul + path.mid(cut);
        }
    }
    if (result.size() > BufferLimit) {
        throw AppError(QStringLiteral("The names of the chosen files do not fit the dialog's "
                                      "buffer of %1 characters.")
                           .arg(BufferLimit),
                       ErrorNumber::FileDialogBufferTooSmall);
    }
    return result;
}

QStringList entries(const QString& result)
{
    if (result.isEmpty()) {
        return {};
    }
    const QStringList parts = result.split(Nul);
    if (parts.size() == 1) {
        return parts;
    }
    QStringList paths;
    paths.reserve(parts.size() - 1);
    for (qsizetype i = 1; i < parts.size(); ++i) {
        paths.append(Paths::NormalizePath(parts.first() + QLatin1Char('/') + parts.at(i)));
    }
    return paths;
}

} // namespace FileDialogResult
