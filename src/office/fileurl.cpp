/*
 * Converts a path to a file URL and a file URL back to a path with the SDK's conversion, turning
 * any failure into an AppError that quotes the input.
 */
#include "office/fileurl.h"

#include "office/uno.h"
#include "shell/apperror.h"

#include <QDir>

#include <osl/file.hxx>

namespace FileUrl {
QString fromPath(const QString& path)
{
    // A relative path is resolved against the process's current folder before conversion, so the
    // same relative path gives different URLs after a change of folder.
    const QString absolute =
        QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    rtl::OUString url;
    const auto rc = osl::FileBase::getFileURLFromSystemPath(Uno::str(absolute), url);
    // An empty URL counts as a failure even when the call reports no error.
    if (rc != osl::FileBase::E_None || url.isEmpty()) {
        throw AppError(
            QStringLiteral("The path \"%1\" cannot be turned into a file URL.").arg(path));
    }
    return Uno::str(url);
}

QString toPath(const QString& url)
{
    rtl::OUString path;
    const auto rc = osl::FileBase::getSystemPathFromFileURL(Uno::str(url), path);
    if (rc != osl::FileBase::E_None) {
        throw AppError(QStringLiteral("The file URL \"%1\" names no local path.").arg(url));
    }
    return Uno::str(path);
}
} // namespace FileUrl
