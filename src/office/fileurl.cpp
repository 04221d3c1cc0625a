#include "office/fileurl.h"

#include "shell/apperror.h"

#include <QDir>

#include <osl/file.hxx>
#include <rtl/ustring.hxx>

namespace {
rtl::OUString toOUString(const QString& text)
{
    return rtl::OUString(reinterpret_cast<const sal_Unicode*>(text.utf16()),
                         static_cast<sal_Int32>(text.size()));
}

QString toQString(const rtl::OUString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getStr()), text.getLength());
}
} // namespace

namespace FileUrl {
QString fromPath(const QString& path)
{
    const QString absolute =
        QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path);
    rtl::OUString url;
    const auto rc = osl::FileBase::getFileURLFromSystemPath(toOUString(absolute), url);
    if (rc != osl::FileBase::E_None || url.isEmpty()) {
        throw AppError(
            QStringLiteral("The path \"%1\" cannot be turned into a file URL.").arg(path));
    }
    return toQString(url);
}

QString toPath(const QString& url)
{
    rtl::OUString path;
    const auto rc = osl::FileBase::getSystemPathFromFileURL(toOUString(url), path);
    if (rc != osl::FileBase::E_None) {
        throw AppError(QStringLiteral("The file URL \"%1\" names no local path.").arg(url));
    }
    return toQString(path);
}
} // namespace FileUrl
