#pragma once

// What a reader sees on each page of a document: its text as the office lays it out to PDF.

#include "office/office.h"
#include "office/officedocument.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The text of every page (headers, footers and notes included), one entry per page, each page's
// words in one string. pdf is where the layout is written on the way.
inline QStringList pageTexts(Office& office, const QString& path, const QString& pdf)
{
    auto document = office.open(path);
    document->saveAs(pdf, QStringLiteral("writer_pdf_Export"));
    document->close();
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) {
        pages.removeLast();
    }
    for (QString& page : pages) {
        page = page.simplified();
    }
    return pages;
}
