#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QUrl>

// Small real documents for tests, written as flat ODF text and turned into other formats by a
// LibreOffice conversion of their own (a process apart from the program under test).
namespace TestDocuments {

// A flat ODF text of the given number of pages: each page a heading and a paragraph, every page
// after the first forced by a page break, with a header and a footer.
inline QString flatOdt(int pages)
{
    QString body;
    for (int page = 1; page <= pages; ++page) {
        body += QStringLiteral("<text:h text:style-name=\"%1\" text:outline-level=\"1\">Page "
                               "heading %2</text:h><text:p>Text of page %2.</text:p>\n")
                    .arg(page == 1 ? QStringLiteral("First") : QStringLiteral("Next"))
                    .arg(page);
    }
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "office:version=\"1.2\" office:mimetype=\"application/vnd.oasis.opendocument.text\">\n"
               "<office:styles>"
               "<style:style style:name=\"First\" style:family=\"paragraph\"/>"
               "<style:style style:name=\"Next\" style:family=\"paragraph\">"
               "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
               "</office:styles>"
               "<office:automatic-styles><style:page-layout style:name=\"PL\">"
               "<style:page-layout-properties fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" "
               "fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" "
               "fo:margin-right=\"2cm\"/></style:page-layout></office:automatic-styles>"
               "<office:master-styles><style:master-page style:name=\"Standard\" "
               "style:page-layout-name=\"PL\"><style:header><text:p>Test header</text:p>"
               "</style:header><style:footer><text:p>Test footer</text:p></style:footer>"
               "</style:master-page></office:master-styles>\n"
               "<office:body><office:text>\n%1</office:text></office:body></office:document>\n")
        .arg(body);
}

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
    soffice.start(QStringLiteral("soffice"),
                  {QStringLiteral("-env:UserInstallation=") +
                       QUrl::fromLocalFile(profileDir).toString(),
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

// The number of pages of a PDF, by pdfinfo; -1 when it cannot be read.
inline int pdfPageCount(const QString& pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    if (!info.waitForFinished(60000)) {
        return -1;
    }
    const QStringList lines = QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Pages:"))) {
            return line.mid(6).trimmed().toInt();
        }
    }
    return -1;
}

// The layout page count of a document (blank pages the layout inserts included), through a PDF
// made by LibreOffice; -1 when it cannot be laid out.
inline int layoutPageCount(const QString& document, const QString& workDir,
                           const QString& profileDir)
{
    const QString pdf = convert(
        document,
        QStringLiteral("pdf:writer_pdf_Export:{\"IsSkipEmptyPages\":{\"type\":\"boolean\","
                       "\"value\":\"false\"}}"),
        workDir, profileDir);
    return pdf.isEmpty() ? -1 : pdfPageCount(pdf);
}

} // namespace TestDocuments
