#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

// Test documents turned into other formats by a LibreOffice conversion of their own (a process
// apart from the program under test).
namespace TestDocuments {

inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Converts a document with LibreOffice into folder, as the given format ("docx", "doc", "odt",
// "rtf", "pdf"); returns the new file's path, or "" when the conversion failed. profileDir is a
// folder for the conversion's own LibreOffice profile.
inline QString convert(const QString& source, const QString& format, const QString& folder,
                       const QString& profileDir)
{
    QProcess soffice;
    soffice.start(
        QStringLiteral("soffice"),
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileDir).toString(),
         QStringLiteral("--headless"), QStringLiteral("--convert-to"), format,
         QStringLiteral("--outdir"), folder, source});
    if (!soffice.waitForFinished(180000)) {
        soffice.kill();
        return {};
    }
    const QString out =
        QDir(folder).filePath(QFileInfo(source).completeBaseName() + QLatin1Char('.') +
                              format.section(QLatin1Char(':'), 0, 0));
    // soffice exits 0 even when it could not load its input: the output file is the answer.
    return QFileInfo::exists(out) ? out : QString();
}

} // namespace TestDocuments
