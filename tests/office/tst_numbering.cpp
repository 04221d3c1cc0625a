// Numbers that count over the whole document read in each piece as they read on the source's
// pages: outline (heading) numbers, list numbers, footnote numbers, number ranges, the page count
// and references to places cut away. Every page of every piece must show the text, numbers
// included, of the page it stands for, whichever way the pieces were cut out.
#include "office/office.h"
#include "office/officedocument.h"
#include "support/pagetexts.h"
#include "support/testenvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// Builds a six-page flat ODT text in memory, writes it once to a temporary folder, and for each
// data row converts it to .odt or .docx, reads that source's page texts and checks that the
// fixture shows the expected numbers. It then cuts the source into page ranges with the row's
// strategy and compares every piece's pages with the matching slice of the source's pages. The
// helpers in the anonymous namespace each return one XML fragment, and numberedDocument joins them
// into the body. One Office instance is started in initTestCase, shared by all rows and quit in
// cleanupTestCase. The macro on this line lets CutStrategy be a column of the data table and be
// read by QFETCH.
Q_DECLARE_METATYPE(CutStrategy)

namespace {

// Builds an outline heading at the given level. With breakBefore the paragraph takes the automatic
// style H<level>Break, which numberedDocument defines as a child of Heading_20_<level> with a page
// break before it. So heading(2, "Background", true) gives style H2Break at outline level 2 and
// starts a new page.
QString heading(int level, const QString& text, bool breakBefore = false)
{
    return QStringLiteral("<text:h text:style-name=\"%1\" text:outline-level=\"%2\">%3</text:h>")
        .arg(breakBefore ? QStringLiteral("H%1Break").arg(level)
                         : QStringLiteral("Heading_20_%1").arg(level))
        .arg(level)
        .arg(text);
}

// A caption "Illustration n" counted by a number range.
QString caption(int number, const QString& text)
{
    // The number written inside text:sequence is only the field's stored result; the formula
    // ooow:Illustration+1 counts it from the previous Illustration field, and a piece that lacks
    // the earlier captions must still read the same number.
    return QStringLiteral("<text:p text:style-name=\"P\">Illustration <text:sequence "
                          "text:name=\"Illustration\" text:formula=\"ooow:Illustration+1\" "
                          "style:num-format=\"1\">%1</text:sequence>: %2</text:p>")
        .arg(number)
        .arg(text);
}

// The same id serves as the note's xml id (ftn1 for id 1) and as its citation text;
// numberedDocument passes 1 to 4 in document order.
QString note(int id, const QString& text)
{
    return QStringLiteral("<text:note text:id=\"ftn%1\" text:note-class=\"footnote\">"
                          "<text:note-citation>%1</text:note-citation><text:note-body>"
                          "<text:p text:style-name=\"P\">%2</text:p></text:note-body></text:note>")
        .arg(id)
        .arg(text);
}

// Items of the one list that runs through the document; a QStringList entry starting with "-"
// is an item one level down.
QString items(const QStringList& entries)
{
    // Every list names continue-list="lst", so its numbers carry on from the list with that
    // xml:id; numberedDocument later turns the first such attribute into that id. Example:
    // items({"Apple", "Banana", "-Cherry"}) gives 1. Apple, 2. Banana and a) Cherry nested in
    // Banana's item.
    QString list = QStringLiteral("<text:list text:style-name=\"L1\" text:continue-list=\"lst\">");
    bool inSub = false;
    for (const QString& entry : entries) {
        if (entry.startsWith(QLatin1Char('-'))) {
            if (!inSub) {
                // A sub-item must nest inside the item before it, so the closing tag just appended
                // for that item is cut off and written again after the sub-list; this assumes a
                // "-" entry never comes first.
                list.chop(QStringLiteral("</text:list-item>").size());
                list += QStringLiteral("<text:list>");
                inSub = true;
            }
            list += QStringLiteral("<text:list-item><text:p text:style-name=\"P\">%1</text:p>"
                                   "</text:list-item>")
                        .arg(entry.mid(1));
            continue;
        }
        // Back at the top level: close the sub-list and the parent item whose closing tag was
        // chopped.
        if (inSub) {
            list += QStringLiteral("</text:list></text:list-item>");
            inSub = false;
        }
        list += QStringLiteral("<text:list-item><text:p text:style-name=\"P\">%1</text:p>"
                               "</text:list-item>")
                    .arg(entry);
    }
    // A list ending on sub-items still owes the closing tags of the sub-list and of its parent
    // item.
    if (inSub) {
        list += QStringLiteral("</text:list></text:list-item>");
    }
    return list + QStringLiteral("</text:list>");
}

// Six pages behind a hidden section: numbered headings over three levels, a list of two levels
// running through them (one of its items runs over a page break), footnotes, captions counted by a
// number range, a header naming the section the page is in, a footer "Page n of 6" and references
// to the text and the page of a place on page 1.
QString numberedDocument()
{
    // Item 5 of the list: 320 copies of a 26-character sentence, 8320 characters, long enough to
    // run from page 3 onto page 4, so the checks find 4.Grape on page 3 and 6.Hazel on page 4.
    const QString filler = QStringLiteral("Long item goes on and on. ").repeated(320);
    // A hidden section first, as templates have it: it is not laid out, so the page number of
    // a piece's first page must not be set on it.
    QString body = QStringLiteral("<text:section text:name=\"Template\" text:display=\"none\">"
                                  "<text:p text:style-name=\"P\">Template notes</text:p>"
                                  "</text:section>");
    // Page breaks come only from the H<level>Break headings and the long item: Intro opens page 1,
    // Background page 2, More detail page 3, Steps page 5 and Results page 6. Outline numbers run
    // 1 Intro, 1.1 Background, 1.1.1 Detail, 1.1.2 More detail, 1.2 Method, 1.2.1 Steps, 2
    // Results, 2.1 Findings.
    body += heading(1, QStringLiteral("Intro"));
    // The bookmark "intro" on page 1 is the target of both references on page 5, so a piece
    // without page 1 must still show the bookmark's text and the page number 1.
    body +=
        QStringLiteral("<text:p text:style-name=\"P\"><text:bookmark-start text:name=\"intro\"/>"
                       "Opening words<text:bookmark-end text:name=\"intro\"/> with a note%1"
                       "</text:p>")
            .arg(note(1, QStringLiteral("Note one")));
    // Numbers 1. Apple and 2. Banana with a) Cherry under Banana.
    body += items({QStringLiteral("Apple"), QStringLiteral("Banana"), QStringLiteral("-Cherry")});
    body += caption(1, QStringLiteral("first picture"));
    body += heading(2, QStringLiteral("Background"), true);
    // Continues with 3. Date; its sub-items start again as a) Elder and b) Fig under the new
    // parent.
    body += items({QStringLiteral("Date"), QStringLiteral("-Elder"), QStringLiteral("-Fig")});
    body += QStringLiteral("<text:p text:style-name=\"P\">Second page text%1</text:p>")
                .arg(note(2, QStringLiteral("Note two")));
    body += heading(3, QStringLiteral("Detail"));
    body += heading(3, QStringLiteral("More detail"), true);
    body += caption(2, QStringLiteral("second picture"));
    // An item one level down opens the list on this page: "c)" under "3.".
    body += QStringLiteral("<text:list text:style-name=\"L1\" text:continue-list=\"lst\">"
                           "<text:list-item><text:list><text:list-item><text:p text:style-name="
                           "\"P\">Gooseberry</text:p></text:list-item></text:list></text:list-item>"
                           "</text:list>");
    // Grape and the filler become 4. and 5., and Hazel in the next list becomes 6., all through
    // continue-list.
    body += items({QStringLiteral("Grape"), filler});
    body += items({QStringLiteral("Hazel")});
    body += QStringLiteral("<text:p text:style-name=\"P\">After the long item%1</text:p>")
                .arg(note(3, QStringLiteral("Note three")));
    body += heading(2, QStringLiteral("Method"));
    body += heading(3, QStringLiteral("Steps"), true);
    // Both references point at the bookmark on page 1. Their shown text and page number are stored
    // results, and they must still read the same when page 1 is not in the piece.
    body += QStringLiteral(
        "<text:p text:style-name=\"P\">See <text:bookmark-ref text:reference-format=\"text\" "
        "text:ref-name=\"intro\">Opening words</text:bookmark-ref> on page "
        "<text:bookmark-ref text:reference-format=\"page\" text:ref-name=\"intro\">1"
        "</text:bookmark-ref>.</text:p>");
    // On page 5 this gives 7. Iris with a) Juniper, followed by the third caption that the fixture
    // checks there.
    body += items({QStringLiteral("Iris"), QStringLiteral("-Juniper")});
    body += caption(3, QStringLiteral("third picture"));
    // Results opens page 6 with outline number 2, and Findings reads 2.1.
    body += heading(1, QStringLiteral("Results"), true);
    body += heading(2, QStringLiteral("Findings"));
    body += QStringLiteral("<text:p text:style-name=\"P\">Last page text%1</text:p>")
                .arg(note(4, QStringLiteral("Note four")));

    // The first list is the one the others continue.
    body.replace(body.indexOf(QLatin1String("text:continue-list")),
                 QStringLiteral("text:continue-list=\"lst\"").size(),
                 QStringLiteral("xml:id=\"lst\""));

    // Common styles for the three heading levels; their default outline level ties each of them to
    // the outline numbering.
    QString styles;
    for (int level = 1; level <= 3; ++level) {
        styles += QStringLiteral("<style:style style:name=\"Heading_20_%1\" "
                                 "style:display-name=\"Heading %1\" style:family=\"paragraph\" "
                                 "style:default-outline-level=\"%1\"/>")
                      .arg(level);
    }
    // Automatic styles H1Break to H3Break each inherit the heading style of their level and add a
    // page break before.
    QString automatic;
    for (int level = 1; level <= 3; ++level) {
        automatic +=
            QStringLiteral("<style:style style:name=\"H%1Break\" style:family=\"paragraph\" "
                           "style:parent-style-name=\"Heading_20_%1\"><style:paragraph-"
                           "properties fo:break-before=\"page\"/></style:style>")
                .arg(level);
    }
    // The outline style shows two levels at level 2 and three at level 3 (1.1, 1.1.2). List style
    // L1 numbers level 1 as "1." and level 2 as "a)". The sequence declaration with
    // display-outline-level 0 gives captions no chapter prefix. The header's chapter field and the
    // footer's page number, page count and file name hold stored results that are recomputed:
    // after conversion the file-name field reads source, as the check on page 6 expects. The
    // three-argument arg fills %1 to %3 in one pass, so text put into one slot is not substituted
    // again.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "xmlns:xml=\"http://www.w3.org/XML/1998/namespace\" office:version=\"1.2\" "
               "office:mimetype=\"application/vnd.oasis.opendocument.text\"><office:styles>%1"
               "<text:outline-style style:name=\"Outline\">"
               "<text:outline-level-style text:level=\"1\" style:num-format=\"1\"/>"
               "<text:outline-level-style text:level=\"2\" style:num-format=\"1\" "
               "text:display-levels=\"2\"/>"
               "<text:outline-level-style text:level=\"3\" style:num-format=\"1\" "
               "text:display-levels=\"3\"/></text:outline-style>"
               "<text:list-style style:name=\"L1\">"
               "<text:list-level-style-number text:level=\"1\" style:num-format=\"1\" "
               "style:num-suffix=\".\"/>"
               "<text:list-level-style-number text:level=\"2\" style:num-format=\"a\" "
               "style:num-suffix=\")\"/></text:list-style>"
               "<text:notes-configuration text:note-class=\"footnote\" style:num-format=\"1\" "
               "text:start-value=\"0\" text:footnotes-position=\"page\" "
               "text:start-numbering-at=\"document\"/></office:styles>"
               "<office:automatic-styles><style:style style:name=\"P\" style:family=\"paragraph\"/>"
               "%2<style:page-layout style:name=\"pm1\"><style:page-layout-properties "
               "fo:page-width=\"21cm\" fo:page-height=\"29.7cm\" fo:margin-top=\"2cm\" "
               "fo:margin-bottom=\"2cm\" fo:margin-left=\"2cm\" fo:margin-right=\"2cm\"/>"
               "<style:header-style/><style:footer-style/></style:page-layout></"
               "office:automatic-styles>"
               "<office:master-styles><style:master-page style:name=\"Standard\" "
               "style:page-layout-name=\"pm1\"><style:header><text:p>Under <text:chapter "
               "text:display=\"number-and-name\" text:outline-level=\"2\">1 Intro</text:chapter>"
               "</text:p></style:header><style:footer><text:p>Page "
               "<text:page-number text:select-page=\"current\">1</text:page-number> of "
               "<text:page-count>6</text:page-count> <text:file-name text:display=\"name\">"
               "numbered</text:file-name></text:p></style:footer></style:master-page>"
               "</office:master-styles><office:body><office:text>"
               "<text:sequence-decls><text:sequence-decl text:display-outline-level=\"0\" "
               "text:name=\"Illustration\"/></text:sequence-decls>"
               "%3"
               "</office:text></office:body></office:document>\n")
        .arg(styles, automatic, body);
}
// Where two page texts part: a little of each from there on.
QString difference(const QStringList& piece, const QStringList& expected)
{
    // Differing page counts are reported on their own, since the pages could not be paired.
    if (piece.size() != expected.size()) {
        return QStringLiteral("%1 pages, not %2").arg(piece.size()).arg(expected.size());
    }
    for (int page = 0; page < piece.size(); ++page) {
        const QString& got = piece[page];
        const QString& want = expected[page];
        // When the loop stops, at is the length of the prefix the two page texts share.
        int at = 0;
        while (at < got.size() && at < want.size() && got[at] == want[at]) {
            ++at;
        }
        if (got != want) {
            // Shows up to 160 characters of each text, starting 60 before the first difference: at
            // 100 gives characters 40 to 199, and at 20 starts from 0.
            const int from = std::max(0, at - 60);
            return QStringLiteral("page %1 at %2:\n  piece:  ...%3\n  source: ...%4")
                .arg(page + 1)
                .arg(at)
                .arg(got.mid(from, 160), want.mid(from, 160));
        }
    }
    // Empty only when every page matches, which the caller rules out by comparing the lists first.
    return {};
}
} // namespace

class NumberingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void piecesReadAsTheirPages_data();
    void piecesReadAsTheirPages();

private:
    IsolatedSettings m_settings;
    // Holds the .fodt, one folder per data row and the scratch look.pdf that pageTexts writes to.
    QTemporaryDir m_work;
    // Started once in initTestCase and shared by all rows. cleanupTestCase quits it only if it
    // exists, since a failing QVERIFY returns from initTestCase before make_unique runs.
    std::unique_ptr<Office> m_office;
    QString m_fodt;
};

void NumberingTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    // Files are kept after the run when the environment variable is set; otherwise the folder goes
    // with the QTemporaryDir.
    m_work.setAutoRemove(!qEnvironmentVariableIsSet("QUILLORY_KEEP_TEST_FILES"));
    m_fodt = m_work.filePath(QStringLiteral("numbered.fodt"));
    QFile file(m_fodt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written as UTF-8, the encoding that the XML declaration names.
    file.write(numberedDocument().toUtf8());
    file.close();
    m_office = std::make_unique<Office>();
    m_office->start();
}

void NumberingTest::cleanupTestCase()
{
    if (m_office) {
        m_office->quit();
    }
}

void NumberingTest::piecesReadAsTheirPages_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<CutStrategy>("strategy");
    QTest::addColumn<int>("pagesPerPiece");
    const QString odt = QStringLiteral("writer8");
    const QString docx = QStringLiteral("MS Word 2007 XML");
    // Halving runs with one page per piece (six pieces) and piece by piece with two (three
    // pieces), both for odt and docx, through the writer8 and MS Word 2007 XML export filters.
    QTest::newRow("odt halving") << "odt" << odt << CutStrategy::Halving << 1;
    QTest::newRow("odt piece by piece") << "odt" << odt << CutStrategy::PieceByPiece << 2;
    QTest::newRow("docx halving") << "docx" << docx << CutStrategy::Halving << 1;
    QTest::newRow("docx piece by piece") << "docx" << docx << CutStrategy::PieceByPiece << 2;
}

void NumberingTest::piecesReadAsTheirPages()
{
    QFETCH(QString, extension);
    QFETCH(QString, filter);
    QFETCH(CutStrategy, strategy);
    QFETCH(int, pagesPerPiece);
    // Each row gets its own folder, named by its data tag, so the pieces of one row never
    // overwrite another's.
    const QString folder = m_work.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    const QString source = QDir(folder).filePath(QStringLiteral("source.") + extension);
    {
        // The flat file is first converted into the row's format, so the source pages and the
        // pieces share that format; the block ends converted's lifetime right after close.
        auto converted = m_office->open(m_fodt);
        converted->saveAs(source, filter);
        converted->close();
    }
    // One scratch PDF is reused for every page-text reading in all rows.
    const QString look = m_work.filePath(QStringLiteral("look.pdf"));
    const QStringList sourcePages = pageTexts(*m_office, source, look);
    // The cut ranges and the checks below rely on exactly six source pages.
    QCOMPARE(sourcePages.size(), 6);
    // The fixture shows what the pieces must keep.
    QVERIFY2(sourcePages[2].contains(QLatin1String("1.1.2More detail")),
             qPrintable(sourcePages[2]));
    // The sub-item that opens page 3 continues Date's count as c), and Grape carries the top count
    // on as 4.
    QVERIFY2(sourcePages[2].contains(QLatin1String("c)Gooseberry 4.Grape")),
             qPrintable(sourcePages[2]));
    // Hazel reads 6 because the long item 5 spans pages 3 and 4.
    QVERIFY2(sourcePages[3].contains(QLatin1String("6.Hazel")), qPrintable(sourcePages[3]));
    // Page 5 holds the references to the bookmark on page 1.
    QVERIFY2(sourcePages[4].contains(QLatin1String("See Opening words on page 1")),
             qPrintable(sourcePages[4]));
    QVERIFY2(sourcePages[4].contains(QLatin1String("Illustration 3: third")),
             qPrintable(sourcePages[4]));
    // (In .odt the header names "1.2 Method"; Word's field for it searches the other way.)
    QVERIFY2(sourcePages[4].startsWith(QLatin1String("Under ")), qPrintable(sourcePages[4]));
    // The last page's footer shows the current page, the page count and the converted file's name.
    QVERIFY2(sourcePages[5].contains(QLatin1String("Page 6 of 6 source")),
             qPrintable(sourcePages[5]));

    // Example: six pages at two per piece give ranges (1,2), (3,4) and (5,6); at one per piece
    // they give (1,1) to (6,6). min keeps the last range inside the document when the count does
    // not divide evenly.
    const int pages = static_cast<int>(sourcePages.size());
    QList<QPair<int, int>> ranges;
    for (int first = 1; first <= pages; first += pagesPerPiece) {
        ranges.append({first, std::min(pages, first + pagesPerPiece - 1)});
    }
    // Pieces are cut from the converted source, not from the flat file. Piece i is written to
    // <i>.<extension> in the row's folder, and the second callback ignores its argument.
    auto document = m_office->open(source);
    document->savePieces(
        ranges,
        [&](int i) { return QDir(folder).filePath(QStringLiteral("%1.%2").arg(i).arg(extension)); },
        [](int) {}, strategy);
    document->close();

    QStringList differences;
    // The same naming rule reads piece i back, and its pages are compared with the source slice:
    // range (3,4) takes mid(2, 2), which is pages 3 and 4.
    for (int i = 0; i < ranges.size(); ++i) {
        const QStringList piece = pageTexts(
            *m_office, QDir(folder).filePath(QStringLiteral("%1.%2").arg(i).arg(extension)), look);
        const QStringList expected =
            sourcePages.mid(ranges[i].first - 1, ranges[i].second - ranges[i].first + 1);
        // Mismatches are collected instead of failing at once, so one run lists every piece that
        // differs.
        if (piece != expected) {
            differences << QStringLiteral("pages %1-%2: %3")
                               .arg(ranges[i].first)
                               .arg(ranges[i].second)
                               .arg(difference(piece, expected));
        }
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(QLatin1Char('\n'))));
}

// A QCoreApplication is enough, as this test creates no widgets.
QTEST_GUILESS_MAIN(NumberingTest)
#include "tst_numbering.moc"
