#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <algorithm>

// Writes small flat ODF text documents for the engine's tests: every page is spelled out with
// hard page breaks, so page counts are known without trusting any layout guess.
class FodtWriter {
public:
    // A page of ordinary text; it begins on a new page (except the very first).
    FodtWriter& page(const QString& text)
    {
        m_body += paragraph(m_body.isEmpty() ? QStringLiteral("P") : QStringLiteral("Break"), text);
        return *this;
    }
    // A page opened by a heading whose paragraph style (not the paragraph itself) breaks
    // before it, as headings of real documents often do.
    FodtWriter& headingPage(const QString& text)
    {
        m_body += paragraph(QStringLiteral("PageHeading"), text);
        return *this;
    }
    // A page that must be a right-hand (odd) one: after an odd page the layout puts a blank page
    // before it. The page after it is an ordinary one again.
    FodtWriter& rightPage(const QString& text)
    {
        m_body += paragraph(QStringLiteral("RightChapter"), text);
        return *this;
    }
    // A page in landscape; the page after it returns to portrait through page().
    FodtWriter& landscapePage(const QString& text)
    {
        m_body += paragraph(QStringLiteral("Landscape"), text);
        m_afterLandscape = true;
        return *this;
    }
    // A page of text with a picture that is only linked, at url, not held in the document.
    FodtWriter& linkedImagePage(const QString& text, const QString& url)
    {
        m_body +=
            QStringLiteral("<text:p%1>%2 <draw:frame text:anchor-type=\"as-char\" "
                           "svg:width=\"2cm\" svg:height=\"2cm\"><draw:image "
                           "xlink:href=\"%3\" xlink:type=\"simple\" xlink:show=\"embed\" "
                           "xlink:actuate=\"onLoad\"/></draw:frame></text:p>")
                .arg(m_body.isEmpty() ? QString() : QStringLiteral(" text:style-name=\"Break\""),
                     text.toHtmlEscaped(), url.toHtmlEscaped());
        return *this;
    }
    // A page opened by an empty paragraph that holds only a text frame anchored in it.
    FodtWriter& framePage(const QString& text)
    {
        m_body += QStringLiteral("<text:p text:style-name=\"Break\"><draw:frame "
                                 "text:anchor-type=\"char\" svg:x=\"0cm\" svg:y=\"0cm\" "
                                 "svg:width=\"8cm\" svg:height=\"2cm\"><draw:text-box><text:p>%1"
                                 "</text:p></draw:text-box></draw:frame></text:p>")
                      .arg(text.toHtmlEscaped());
        return *this;
    }
    // A table of rows "label 1".."label n" whose first column merges every `span` rows into one
    // cell "Group g", so that merged cells run over page boundaries.
    FodtWriter& mergedTable(const QString& label, int rows, int span)
    {
        m_body += QStringLiteral("<table:table table:name=\"T%1\"><table:table-column "
                                 "table:number-columns-repeated=\"2\"/>")
                      .arg(++m_tables);
        for (int r = 1; r <= rows; ++r) {
            m_body += QStringLiteral("<table:table-row>");
            if ((r - 1) % span == 0) {
                m_body += QStringLiteral("<table:table-cell table:number-rows-spanned=\"%1\">"
                                         "<text:p>Group %2</text:p></table:table-cell>")
                              .arg(std::min(span, rows - r + 1))
                              .arg((r - 1) / span + 1);
            } else {
                m_body += QStringLiteral("<table:covered-table-cell/>");
            }
            m_body += QStringLiteral("<table:table-cell><text:p>%1 %2</text:p></table:table-cell>"
                                     "</table:table-row>")
                          .arg(label)
                          .arg(r);
        }
        m_body += QStringLiteral("</table:table>");
        return *this;
    }
    // A paragraph followed by 22.5 cm of space: what follows it starts near the bottom of the page.
    FodtWriter& spacer(const QString& text)
    {
        m_body += paragraph(QStringLiteral("Spacer"), text);
        return *this;
    }
    // A table of two rows at least 3 cm high. The first row's narrow cell is merged with the row
    // below; its wide cell is one paragraph of head, `words` filler words and tail, so that,
    // started low on a page, the row breaks over the page inside that paragraph.
    FodtWriter& mergedLongRow(const QString& head, int words, const QString& tail)
    {
        QStringList text{head};
        for (int w = 1; w <= words; ++w) {
            text.append(QStringLiteral("filler%1").arg(w));
        }
        text.append(tail);
        m_body += QStringLiteral(
                      "<table:table table:name=\"T%1\" table:style-name=\"Headed\">"
                      "<table:table-column table:style-name=\"Narrow\"/>"
                      "<table:table-column table:style-name=\"Wide\"/>"
                      "<table:table-row table:style-name=\"Tall\"><table:table-cell "
                      "table:number-rows-spanned=\"2\"><text:p>Group</text:p></table:table-cell>"
                      "<table:table-cell><text:p>%2</text:p></table:table-cell></table:table-row>"
                      "<table:table-row table:style-name=\"Tall\"><table:covered-table-cell/>"
                      "<table:table-cell><text:p>Below</text:p></table:table-cell>"
                      "</table:table-row></table:table>")
                      .arg(++m_tables)
                      .arg(text.join(QLatin1Char(' ')).toHtmlEscaped());
        return *this;
    }
    // A table of one row whose wide cell holds `paragraphs` one-line paragraphs, the first
    // opening with head and the last with tail.
    FodtWriter& paragraphsInCell(const QString& head, int paragraphs, const QString& tail)
    {
        QString cell;
        for (int p = 1; p <= paragraphs; ++p) {
            cell += QStringLiteral("<text:p>%1 paragraph %2</text:p>")
                        .arg((p == 1            ? head
                              : p == paragraphs ? tail
                                                : QStringLiteral("Filler"))
                                 .toHtmlEscaped())
                        .arg(p);
        }
        m_body += QStringLiteral("<table:table table:name=\"T%1\" table:style-name=\"Headed\">"
                                 "<table:table-column table:style-name=\"Narrow\"/>"
                                 "<table:table-column table:style-name=\"Wide\"/>"
                                 "<table:table-row><table:table-cell><text:p>Item</text:p>"
                                 "</table:table-cell><table:table-cell>%2</table:table-cell>"
                                 "</table:table-row></table:table>")
                      .arg(++m_tables)
                      .arg(cell);
        return *this;
    }
    // One paragraph of `lines` lines, each ended by a line break, the first opening with head
    // and the last closing with tail: over a page, the page begins right after a line break.
    FodtWriter& brokenLines(const QString& head, int lines, const QString& tail)
    {
        QStringList text;
        for (int line = 1; line <= lines; ++line) {
            text.append(QStringLiteral("%1 line %2")
                            .arg(line == 1       ? head
                                 : line == lines ? tail
                                                 : QStringLiteral("Filler"))
                            .arg(line)
                            .toHtmlEscaped());
        }
        m_body += QStringLiteral("<text:p text:style-name=\"P\">%1</text:p>")
                      .arg(text.join(QStringLiteral("<text:line-break/>")));
        return *this;
    }
    // Everything written until endSection() goes into a section; a protected one refuses edits
    // made in the office's window.
    FodtWriter& beginSection(const QString& name, bool isProtected)
    {
        m_body += QStringLiteral("<text:section text:name=\"%1\" text:protected=\"%2\">")
                      .arg(name.toHtmlEscaped(),
                           isProtected ? QStringLiteral("true") : QStringLiteral("false"));
        return *this;
    }
    FodtWriter& endSection()
    {
        m_body += QStringLiteral("</text:section>");
        return *this;
    }
    // The ordinary page style gets a first-page header of its own, shown at the top of each run
    // of that style instead of HEADERMARK.
    FodtWriter& firstPageHeader(const QString& text)
    {
        m_firstHeader = text;
        return *this;
    }
    // The ordinary page style gets a header of its own for left-hand pages, shown there instead
    // of HEADERMARK.
    FodtWriter& leftPageHeader(const QString& text)
    {
        m_leftHeader = text;
        return *this;
    }
    // A table of one cell holding a table of rows "label 1".."label n" between two paragraphs.
    FodtWriter& nestedTable(const QString& label, int rows)
    {
        const QString outer = QStringLiteral("T%1").arg(++m_tables);
        QString inner =
            QStringLiteral("<table:table table:name=\"T%1\"><table:table-column/>").arg(++m_tables);
        for (int r = 1; r <= rows; ++r) {
            inner += QStringLiteral("<table:table-row><table:table-cell><text:p>%1 %2</text:p>"
                                    "</table:table-cell></table:table-row>")
                         .arg(label)
                         .arg(r);
        }
        inner += QStringLiteral("</table:table>");
        m_body += QStringLiteral("<table:table table:name=\"%1\"><table:table-column/>"
                                 "<table:table-row><table:table-cell><text:p>Above</text:p>%2"
                                 "<text:p>Below</text:p></table:table-cell></table:table-row>"
                                 "</table:table>")
                      .arg(outer, inner);
        return *this;
    }
    // A table of one cell holding a paragraph with a wide space below it.
    FodtWriter& spacedCell(const QString& text)
    {
        m_body += QStringLiteral("<table:table table:name=\"T%1\"><table:table-column/>"
                                 "<table:table-row><table:table-cell>%2</table:table-cell>"
                                 "</table:table-row></table:table>")
                      .arg(++m_tables)
                      .arg(paragraph(QStringLiteral("SpacedBelow"), text));
        return *this;
    }
    // A table with a heading row ("No", "Entry") that the layout repeats on every page it runs
    // on to, and rows of a narrow first column holding the row's number and a wide second one
    // holding "label n", so that a page's first line in the table spans two cells.
    FodtWriter& headedTable(const QString& label, int rows)
    {
        m_body += QStringLiteral("<table:table table:name=\"T%1\" table:style-name=\"Headed\">"
                                 "<table:table-column table:style-name=\"Narrow\"/>"
                                 "<table:table-column table:style-name=\"Wide\"/>"
                                 "<table:table-header-rows><table:table-row><table:table-cell>"
                                 "<text:p>No</text:p></table:table-cell><table:table-cell>"
                                 "<text:p>Entry</text:p></table:table-cell></table:table-row>"
                                 "</table:table-header-rows>")
                      .arg(++m_tables);
        for (int r = 1; r <= rows; ++r) {
            m_body += QStringLiteral("<table:table-row><table:table-cell><text:p>%1</text:p>"
                                     "</table:table-cell><table:table-cell><text:p>%2 %1</text:p>"
                                     "</table:table-cell></table:table-row>")
                          .arg(r)
                          .arg(label);
        }
        m_body += QStringLiteral("</table:table>");
        return *this;
    }
    // A paragraph holding a bookmark around "target" and a reference to it whose stored text,
    // shown until the fields are updated, is `stored`.
    FodtWriter& staleReference(const QString& stored)
    {
        m_body += QStringLiteral("<text:p text:style-name=\"P\"><text:bookmark-start "
                                 "text:name=\"mark\"/>target<text:bookmark-end "
                                 "text:name=\"mark\"/> <text:bookmark-ref "
                                 "text:reference-format=\"text\" text:ref-name=\"mark\">%1"
                                 "</text:bookmark-ref></text:p>")
                      .arg(stored.toHtmlEscaped());
        return *this;
    }
    // A paragraph on the current page that begins with hidden text the reader does not see.
    FodtWriter& textAfterHidden(const QString& hidden, const QString& shown)
    {
        m_body += QStringLiteral("<text:p text:style-name=\"P\"><text:span "
                                 "text:style-name=\"Hidden\">%1</text:span>%2</text:p>")
                      .arg(hidden.toHtmlEscaped(), shown.toHtmlEscaped());
        return *this;
    }
    // A paragraph hidden whole, its mark included.
    FodtWriter& hiddenParagraph(const QString& text)
    {
        m_body += paragraph(QStringLiteral("HiddenParagraph"), text);
        return *this;
    }
    // A paragraph whose text is all hidden, which asks for a new page: the page after it
    // opens with nothing the reader sees (what follows it is on that page).
    FodtWriter& hiddenPageOpener(const QString& hidden)
    {
        m_body += QStringLiteral("<text:p text:style-name=\"HiddenBreak\"><text:span "
                                 "text:style-name=\"Hidden\">%1</text:span></text:p>")
                      .arg(hidden.toHtmlEscaped());
        return *this;
    }
    // An empty paragraph with a space above it of most of a page: after a few lines of text it
    // goes on to a page of its own.
    FodtWriter& tallEmptyParagraph()
    {
        m_body += paragraph(QStringLiteral("Tall"), QString());
        return *this;
    }
    // A paragraph on the current page.
    FodtWriter& text(const QString& text)
    {
        m_body += paragraph(QStringLiteral("P"), text);
        return *this;
    }
    // A table of rows "label 1".."label n" right after the current text.
    FodtWriter& table(const QString& label, int rows) { return addTable(label, rows, false); }
    // A table that opens a new page itself (a page style of its own, no paragraph before it).
    FodtWriter& pageTable(const QString& label, int rows) { return addTable(label, rows, true); }
    // A Basic macro bound to the document's load event that writes markerPath.
    FodtWriter& autoRunMacro(const QString& markerPath)
    {
        m_markerPath = markerPath;
        return *this;
    }

    bool write(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return false;
        }
        file.write(document().toUtf8());
        return true;
    }

private:
    FodtWriter& addTable(const QString& label, int rows, bool breakBefore)
    {
        m_body +=
            QStringLiteral("<table:table table:name=\"T%1\"%2><table:table-column "
                           "table:number-columns-repeated=\"2\"/>")
                .arg(++m_tables)
                .arg(breakBefore ? QStringLiteral(" table:style-name=\"BreakTable\"") : QString());
        for (int r = 1; r <= rows; ++r) {
            m_body += QStringLiteral("<table:table-row><table:table-cell><text:p>%1 %2</text:p>"
                                     "</table:table-cell><table:table-cell><text:p>cell</text:p>"
                                     "</table:table-cell></table:table-row>")
                          .arg(label)
                          .arg(r);
        }
        m_body += QStringLiteral("</table:table>");
        return *this;
    }

    QString paragraph(const QString& style, const QString& text)
    {
        QString styleName = style;
        if (m_afterLandscape && style == QLatin1String("Break")) {
            styleName = QStringLiteral("Portrait");
            m_afterLandscape = false;
        }
        return QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>")
            .arg(styleName, text.toHtmlEscaped());
    }

    QString document() const
    {
        QString scripts;
        QString events;
        if (!m_markerPath.isEmpty()) {
            scripts = QStringLiteral(
                          "<office:scripts><office:script script:language=\"ooo:Basic\">"
                          "<ooo:libraries><ooo:library-embedded ooo:name=\"Standard\">"
                          "<ooo:module ooo:name=\"Module1\"><ooo:source-code>Sub Main\n"
                          "Open \"%1\" For Output As #1\nPrint #1, \"macro ran\"\nClose #1\n"
                          "End Sub\n</ooo:source-code></ooo:module></ooo:library-embedded>"
                          "</ooo:libraries></office:script>"
                          "<office:event-listeners><script:event-listener "
                          "script:language=\"ooo:script\" script:event-name=\"dom:load\" "
                          "xlink:href=\"vnd.sun.star.script:Standard.Module1.Main?language=Basic"
                          "&amp;location=document\"/></office:event-listeners></office:scripts>")
                          .arg(m_markerPath.toHtmlEscaped());
        }
        return QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<office:document "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
                   "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
                   "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                   "xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\" "
                   "xmlns:ooo=\"http://openoffice.org/2004/office\" "
                   "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
                   "xmlns:dom=\"http://www.w3.org/2001/xml-events\" office:version=\"1.2\" "
                   "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                   "%1"
                   "<office:styles>"
                   "<style:style style:name=\"PageHeading\" style:family=\"paragraph\">"
                   "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                   "</office:styles>"
                   "<office:automatic-styles>"
                   "<style:style style:name=\"P\" style:family=\"paragraph\"/>"
                   "<style:style style:name=\"Hidden\" style:family=\"text\">"
                   "<style:text-properties text:display=\"none\"/></style:style>"
                   "<style:style style:name=\"HiddenParagraph\" style:family=\"paragraph\">"
                   "<style:text-properties text:display=\"none\"/></style:style>"
                   "<style:style style:name=\"Break\" style:family=\"paragraph\">"
                   "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                   "<style:style style:name=\"Tall\" style:family=\"paragraph\">"
                   "<style:paragraph-properties fo:margin-top=\"20cm\"/></style:style>"
                   "<style:style style:name=\"HiddenBreak\" style:family=\"paragraph\">"
                   "<style:paragraph-properties fo:break-before=\"page\"/>"
                   "<style:text-properties text:display=\"none\"/></style:style>"
                   "<style:style style:name=\"Headed\" style:family=\"table\">"
                   "<style:table-properties style:width=\"17cm\" table:align=\"left\"/>"
                   "</style:style>"
                   "<style:style style:name=\"Narrow\" style:family=\"table-column\">"
                   "<style:table-column-properties style:column-width=\"1.5cm\"/></style:style>"
                   "<style:style style:name=\"Wide\" style:family=\"table-column\">"
                   "<style:table-column-properties style:column-width=\"15.5cm\"/></style:style>"
                   "<style:style style:name=\"Spacer\" style:family=\"paragraph\">"
                   "<style:paragraph-properties fo:margin-bottom=\"22.5cm\"/></style:style>"
                   "<style:style style:name=\"Tall\" style:family=\"table-row\">"
                   "<style:table-row-properties style:min-row-height=\"3cm\"/></style:style>"
                   "<style:style style:name=\"SpacedBelow\" style:family=\"paragraph\">"
                   "<style:paragraph-properties fo:margin-bottom=\"4cm\"/></style:style>"
                   "<style:style style:name=\"BreakTable\" style:family=\"table\" "
                   "style:master-page-name=\"Standard\">"
                   "<style:table-properties style:width=\"17cm\" table:align=\"left\" "
                   "fo:break-before=\"page\"/></style:style>"
                   "<style:style style:name=\"Landscape\" style:family=\"paragraph\" "
                   "style:master-page-name=\"Wide\"/>"
                   "<style:style style:name=\"Portrait\" style:family=\"paragraph\" "
                   "style:master-page-name=\"Standard\"/>"
                   "<style:style style:name=\"RightChapter\" style:family=\"paragraph\" "
                   "style:master-page-name=\"Right\"/>"
                   "<style:page-layout style:name=\"pm3\" style:page-usage=\"right\">"
                   "<style:page-layout-properties fo:page-width=\"21cm\" "
                   "fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" fo:margin-bottom=\"2cm\" "
                   "fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/></style:page-layout>"
                   "<style:page-layout style:name=\"pm1\"><style:page-layout-properties "
                   "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" "
                   "fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" fo:margin-right=\"2cm\" "
                   "style:print-orientation=\"portrait\"/><style:header-style/>"
                   "<style:footer-style/></style:page-layout>"
                   "<style:page-layout style:name=\"pm2\"><style:page-layout-properties "
                   "fo:page-width=\"29.7cm\" fo:page-height=\"21cm\" fo:margin-top=\"2cm\" "
                   "fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" fo:margin-right=\"2cm\" "
                   "style:print-orientation=\"landscape\"/><style:header-style/>"
                   "<style:footer-style/></style:page-layout>"
                   "</office:automatic-styles>"
                   "<office:master-styles>"
                   "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\">"
                   "<style:header><text:p>HEADERMARK</text:p></style:header>"
                   "%3"
                   "<style:footer><text:p>FOOTERMARK</text:p></style:footer></style:master-page>"
                   "<style:master-page style:name=\"Right\" style:page-layout-name=\"pm3\" "
                   "style:next-style-name=\"Standard\"/>"
                   "<style:master-page style:name=\"Wide\" style:page-layout-name=\"pm2\">"
                   "<style:header><text:p>WIDEHEADER</text:p></style:header>"
                   "</style:master-page>"
                   "</office:master-styles>"
                   "<office:body><office:text>%2</office:text></office:body></office:document>\n")
            .arg(scripts, m_body,
                 (m_firstHeader.isEmpty()
                      ? QString()
                      : QStringLiteral(
                            "<style:header-first><text:p>%1</text:p></style:header-first>")
                            .arg(m_firstHeader.toHtmlEscaped())) +
                     (m_leftHeader.isEmpty()
                          ? QString()
                          : QStringLiteral(
                                "<style:header-left><text:p>%1</text:p></style:header-left>")
                                .arg(m_leftHeader.toHtmlEscaped())));
    }

    QString m_body;
    QString m_markerPath;
    QString m_firstHeader;
    QString m_leftHeader;
    int m_tables = 0;
    bool m_afterLandscape = false;
};
