// The pieces the command line's --ranges and --name ask for, worked out before any document is
// read: page lists, name templates, and the plan they give together.
#include "shell/apperror.h"
#include "split/pieceplan.h"

#include <QtTest>

namespace {
// "first-last name" for each piece, or "error: ..." when the plan fails.
QStringList planText(const QString& source, int pageCount, const PieceLayout& layout)
{
    // PlanPieces either returns the whole plan or throws, so the list holds every piece or a
    // single error line, never both.
    QStringList lines;
    try {
        for (const PiecePlan& piece : PlanPieces(source, pageCount, layout)) {
            lines << QStringLiteral("%1-%2 %3")
                         .arg(piece.firstPage)
                         .arg(piece.lastPage)
                         .arg(piece.fileName);
        }
    } catch (const AppError& error) {
        // Only the description is compared, so the rows pin the wording a user sees; the
        // AppError's line number is not checked here.
        lines << QStringLiteral("error: ") + error.description();
    }
    return lines;
}

// Rows must hold valid specs: qFatal stops the whole test program rather than failing one row, so
// a typo in a fixture cannot pass as an expected result.
QList<PageRangeItem> rangesOf(const QString& spec)
{
    QString error;
    const QList<PageRangeItem> items = ParsePageRanges(spec, &error);
    if (!error.isEmpty()) {
        qFatal("bad spec in the test: %s", qPrintable(error));
    }
    return items;
}

// Same rule as rangesOf: a template in a row that does not parse stops the test program at once.
PieceNameTemplate templateOf(const QString& text)
{
    QString error;
    const PieceNameTemplate names = PieceNameTemplate::parse(text, &error);
    if (!error.isEmpty()) {
        qFatal("bad template in the test: %s", qPrintable(error));
    }
    return names;
}
} // namespace

// Each slot pair is data-driven: the _data slot builds a table of rows and the matching slot runs
// once per row, fetching its columns by name.
class PieceLayoutTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseRanges_data();
    void parseRanges();
    void rangePlan_data();
    void rangePlan();
    void nameTemplate_data();
    void nameTemplate();
    void badTemplate_data();
    void badTemplate();
    void conflict_data();
    void conflict();
    void pageOrder_data();
    void pageOrder();
};

// Parsing sees the text alone, with no page count, so an open end such as "8-" stays open and no
// page is checked against a document yet.
void PieceLayoutTest::parseRanges_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("expected"); // the items written back, or the error

    QTest::newRow("list") << "1-3,5,8-"
                          << "1-3|5|8-";
    // Spaces around items and around the dash are dropped when the items are written back.
    QTest::newRow("spaces") << " 1 - 3 , 5 "
                            << "1-3|5";
    // A range whose ends match is written back as one page, so "4-4" becomes "4".
    QTest::newRow("single range of one page") << "4-4"
                                              << "4";
    QTest::newRow("odd and even") << "odd,even"
                                  << "odd|even";
    QTest::newRow("odd with pages") << "even,1"
                                    << "even|1";
    // Items are neither sorted nor merged: 5-9 stays before 1-6 although the two overlap.
    QTest::newRow("overlap kept in order") << "5-9,1-6"
                                           << "5-9|1-6";
    QTest::newRow("empty") << ""
                           << "error: the page list is empty";
    QTest::newRow("blank") << "  "
                           << "error: the page list is empty";
    QTest::newRow("empty item") << "1,,3"
                                << "error: \"1,,3\" holds an empty item";
    QTest::newRow("trailing comma") << "1-3,"
                                    << "error: \"1-3,\" holds an empty item";
    // Pages count from 1, so page 0 gets the same message as any other malformed item.
    QTest::newRow("page zero")
        << "0-3"
        << "error: \"0-3\" is not a page, a range of pages (\"4-6\", \"8-\"), \"odd\" or "
           "\"even\"";
    QTest::newRow("open start") << "-3"
                                << "error: \"-3\" is not a page, a range of pages "
                                   "(\"4-6\", \"8-\"), \"odd\" or \"even\"";
    QTest::newRow("two dashes") << "1-3-5"
                                << "error: \"1-3-5\" is not a page, a range of pages "
                                   "(\"4-6\", \"8-\"), \"odd\" or \"even\"";
    QTest::newRow("word") << "all"
                          << "error: \"all\" is not a page, a range of pages (\"4-6\", "
                             "\"8-\"), \"odd\" or \"even\"";
    // The keywords are matched in lower case only.
    QTest::newRow("upper-case keyword")
        << "ODD"
        << "error: \"ODD\" is not a page, a range of pages (\"4-6\", \"8-\"), \"odd\" or "
           "\"even\"";
    QTest::newRow("sign") << "+2"
                          << "error: \"+2\" is not a page, a range of pages (\"4-6\", "
                             "\"8-\"), \"odd\" or \"even\"";
    // A range that ends before it starts has a message of its own; every other malformed item
    // shares the one above.
    QTest::newRow("backwards") << "9-3"
                               << "error: the range \"9-3\" ends before it starts";
    // A number too large to read gets the malformed-item message as well.
    QTest::newRow("overflowing number")
        << "99999999999"
        << "error: \"99999999999\" is not a page, a range of pages (\"4-6\", "
           "\"8-\"), \"odd\" or \"even\"";
}

void PieceLayoutTest::parseRanges()
{
    QFETCH(QString, spec);
    QFETCH(QString, expected);
    QString error;
    const QList<PageRangeItem> items = ParsePageRanges(spec, &error);
    QStringList written;
    for (const PageRangeItem& item : items) {
        written << PageRangeText(item);
    }
    // On success the items are joined with '|' into one string; on failure the error is compared
    // with the same "error: " prefix the rows use.
    QCOMPARE(error.isEmpty() ? written.join(QLatin1Char('|')) : QStringLiteral("error: ") + error,
             expected);
    // Items are empty exactly when an error is set: a failed parse never hands back part of the
    // list.
    QCOMPARE(items.isEmpty(), !error.isEmpty());
}

// Here the page count is known, so open ends are closed and pages past the end fail; every row
// plans from "a.docx" with the default names.
void PieceLayoutTest::rangePlan_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("expected");

    // "8-" in 10 pages becomes 8-10, and a one-page piece is named "Page 5", not "Page 5-5".
    QTest::newRow("list with open end")
        << "1-3,5,8-" << 10
        << QStringList{"1-3 a (Page 1-3).docx", "5-5 a (Page 5).docx", "8-10 a (Page 8-10).docx"};
    QTest::newRow("open end on the last page") << "4-" << 4 << QStringList{"4-4 a (Page 4).docx"};
    QTest::newRow("last page alone") << "6" << 6 << QStringList{"6-6 a (Page 6).docx"};
    QTest::newRow("whole document") << "1-" << 3 << QStringList{"1-3 a (Page 1-3).docx"};
    // "odd" and "even" expand to one piece per matching page, e.g. odd in 5 pages gives 1, 3 and
    // 5.
    QTest::newRow("odd") << "odd" << 5
                         << QStringList{"1-1 a (Page 1).docx", "3-3 a (Page 3).docx",
                                        "5-5 a (Page 5).docx"};
    QTest::newRow("even") << "even" << 5
                          << QStringList{"2-2 a (Page 2).docx", "4-4 a (Page 4).docx"};
    QTest::newRow("overlapping and unordered, as written")
        << "4-6,1-5" << 6 << QStringList{"4-6 a (Page 4-6).docx", "1-5 a (Page 1-5).docx"};
    // A closed range fails when its end passes the last page, an open range only when its start
    // does.
    QTest::newRow("range past the end")
        << "1-3,8-12" << 10
        << QStringList{
               "error: The range \"8-12\" runs past the last page: the document has 10 page(s)"};
    QTest::newRow("page past the end")
        << "11" << 10
        << QStringList{"error: Page 11 is not in the document: the document has 10 page(s)"};
    QTest::newRow("open range past the end")
        << "11-" << 10
        << QStringList{
               "error: The range \"11-\" starts after the last page: the document has 10 page(s)"};
    // "even" in a one-page document matches no page and is refused instead of giving an empty
    // plan.
    QTest::newRow("even in one page")
        << "even" << 1 << QStringList{"error: The document has no even pages (it has 1 page(s))"};
    // In 3 pages "2-" closes to 2-3, the same as the first item, so both would get one name; the
    // whole plan fails and no piece is returned.
    QTest::newRow("open end meets a range")
        << "2-3,2-" << 3
        << QStringList{
               "error: Pages 2-3 and pages 2-3 would both be saved as \"a (Page 2-3).docx\"; "
               "no piece was made"};
}

void PieceLayoutTest::rangePlan()
{
    QFETCH(QString, spec);
    QFETCH(int, pageCount);
    QFETCH(QStringList, expected);
    // Only the ranges are set, so the pieces get the default names.
    PieceLayout layout;
    layout.ranges = rangesOf(spec);
    QCOMPARE(planText(QStringLiteral("a.docx"), pageCount, layout), expected);
}

// Each row splits by 3 pages unless it gives a spec, in which case the ranges decide the pieces.
void PieceLayoutTest::nameTemplate_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("spec"); // "" for every 3 pages
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QStringList>("expected");

    // {first:03} pads 1 to 001; the short last piece 7-7 still fills both fields.
    QTest::newRow("padded pages") << "report.docx"
                                  << ""
                                  << "{stem}-{first:03}-{last:03}{ext}" << 7
                                  << QStringList{"1-3 report-001-003.docx",
                                                 "4-6 report-004-006.docx",
                                                 "7-7 report-007-007.docx"};
    // {count} is the number of pieces in the plan, 2 for 4 pages by 3, and {index} counts them
    // from 1 in plan order.
    QTest::newRow("index of count")
        << "report.docx"
        << ""
        << "{index:2} of {count} {stem}{ext}" << 4
        << QStringList{"1-3 01 of 2 report.docx", "4-4 02 of 2 report.docx"};
    QTest::newRow("width without a zero pads with zeros too")
        << "a.odt"
        << ""
        << "{first:4}{ext}" << 3 << QStringList{"1-3 0001.odt"};
    // A width is a minimum only: 998 with width 2 stays 998.
    QTest::newRow("number wider than the width")
        << "a.odt"
        << "998-"
        << "p{first:2}{ext}" << 1000 << QStringList{"998-1000 p998.odt"};
    // The ranges win over the 3 pages per piece, and {index} follows the written order, so page 5
    // is piece 1.
    QTest::newRow("ranges with template")
        << "a.rtf"
        << "5,1-2"
        << "{stem}_{index}{ext}" << 6 << QStringList{"5-5 a_1.rtf", "1-2 a_2.rtf"};
    // {ext} carries its dot and is empty when the source name has none.
    QTest::newRow("name without extension")
        << "notes"
        << ""
        << "{stem}-{first}{ext}" << 3 << QStringList{"1-3 notes-1"};
    // The stem is everything before the last dot, dots inside it included.
    QTest::newRow("only the last dot is the extension")
        << "v1.2 plan.docx"
        << ""
        << "{stem}+{first}{ext}" << 3 << QStringList{"1-3 v1.2 plan+1.docx"};
    // "{{" and "}}" stand for literal braces, so "{{{first}}}" gives "{1}".
    QTest::newRow("braces") << "a.doc"
                            << ""
                            << "{{{first}}}{ext}" << 3 << QStringList{"1-3 {1}.doc"};
    // A name of "." or "" is refused only when the plan is built, with the pages of the piece that
    // would get it.
    QTest::newRow("dot name")
        << "notes"
        << "2"
        << "{ext}." << 3
        << QStringList{"error: The name template \"{ext}.\" gives page 2 the name \".\", which "
                       "names no file"};
    QTest::newRow("empty name")
        << "notes"
        << "2"
        << "{ext}" << 3
        << QStringList{"error: The name template \"{ext}\" gives page 2 the name \"\", which "
                       "names no file"};
}

void PieceLayoutTest::nameTemplate()
{
    QFETCH(QString, source);
    QFETCH(QString, spec);
    QFETCH(QString, text);
    QFETCH(int, pageCount);
    QFETCH(QStringList, expected);
    PieceLayout layout;
    // Set on every row; when a spec is given its ranges take over, as the "ranges with template"
    // row shows.
    layout.pagesPerPiece = 3;
    if (!spec.isEmpty()) {
        layout.ranges = rangesOf(spec);
    }
    layout.names = templateOf(text);
    QCOMPARE(planText(source, pageCount, layout), expected);
}

// These fail inside parse itself, before any page count or plan exists.
void PieceLayoutTest::badTemplate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("path separator") << "{stem}/{first}{ext}"
                                    << "a piece name cannot hold a path separator '/'";
    // Field names are matched exactly, so {page} and {First} are both unknown.
    QTest::newRow("unknown field") << "{stem}-{page}{ext}"
                                   << "unknown field {page} (the fields are {stem}, {ext}, "
                                      "{first}, {last}, {index} and {count})";
    QTest::newRow("field in other case") << "{First}"
                                         << "unknown field {First} (the fields are "
                                            "{stem}, {ext}, {first}, {last}, {index} "
                                            "and {count})";
    QTest::newRow("unclosed") << "{stem"
                              << "\"{\" without \"}\" (write \"{{\" for a brace)";
    QTest::newRow("unopened") << "stem}"
                              << "\"}\" without \"{\" (write \"}}\" for a brace)";
    // A width is taken only by the number fields; {stem:3} is refused.
    QTest::newRow("width on text") << "{stem:3}{first}"
                                   << "{stem:3} takes no width";
    // Widths run from 1 to 20: "03" is accepted in the name rows, "021" reads as 21 and is
    // refused, as are 0, a letter and nothing.
    QTest::newRow("width zero") << "{first:0}"
                                << "the width in {first:0} must be a number from 1 to 20";
    QTest::newRow("width not a number") << "{first:x}"
                                        << "the width in {first:x} must be a number from 1 to 20";
    QTest::newRow("width empty") << "{first:}"
                                 << "the width in {first:} must be a number from 1 to 20";
    QTest::newRow("width too wide") << "{first:021}"
                                    << "the width in {first:021} must be a number from 1 to 20";
}

void PieceLayoutTest::badTemplate()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QString actual;
    // parse reports through the out-parameter and returns an empty template on failure, which the
    // second check relies on.
    const PieceNameTemplate names = PieceNameTemplate::parse(text, &actual);
    QCOMPARE(actual, error);
    QVERIFY(names.isEmpty());
}

// PieceLayoutConflict judges the options alone, with no page count: it names a clash of names or a
// repeated range the options would cause, or returns "".
void PieceLayoutTest::conflict_data()
{
    QTest::addColumn<int>("pagesPerPiece");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // "" when no two pieces can share a name

    // With no template the default names are used, and by 3 pages they give no clash.
    QTest::newRow("designed names") << 3 << ""
                                    << ""
                                    << "";
    QTest::newRow("first tells pieces apart") << 3 << ""
                                              << "{stem}{first}{ext}"
                                              << "";
    QTest::newRow("last tells pieces apart") << 3 << ""
                                             << "{last}"
                                             << "";
    QTest::newRow("index tells pieces apart") << 3 << ""
                                              << "{index}"
                                              << "";
    // {count} is the same for every piece, so alone it tells none apart; the message shows the
    // first two pieces that clash and their shared name for a sample source "report.docx".
    QTest::newRow("count alone")
        << 3 << ""
        << "{stem}-{count}{ext}"
        << "--name: \"{stem}-{count}{ext}\" gives pages 1-3 and pages 4-6 the same name "
           "(\"report-2.docx\" for \"report.docx\"); add {first}, {last} or {index}";
    QTest::newRow("no field")
        << 1 << ""
        << "piece.docx"
        << "--name: \"piece.docx\" gives page 1 and page 2 the same name (\"piece.docx\" for "
           "\"report.docx\"); add {first}, {last} or {index}";
    // A single range makes a single piece, so a fixed name cannot clash.
    QTest::newRow("one range needs no field") << 1 << "2-4"
                                              << "piece.docx"
                                              << "";
    // With default names a repeated range is reported under --ranges; the next rows show that
    // "odd,3" repeats page 3 and that {index} lets a repeat through.
    QTest::newRow("same range twice") << 1 << "1-3,5,1-3"
                                      << ""
                                      << "--ranges: pages 1-3 are asked for twice";
    QTest::newRow("page and odd") << 1 << "odd,3"
                                  << ""
                                  << "--ranges: page 3 is asked for twice";
    QTest::newRow("same range twice, told apart by index") << 1 << "1-3,1-3"
                                                           << "{index}"
                                                           << "";
    // {first} alone clashes when two ranges start on the same page.
    QTest::newRow("first only, same first")
        << 1 << "1-3,1-5"
        << "{first}"
        << "--name: \"{first}\" gives pages 1-3 and pages 1-5 the same name (\"1\" for "
           "\"report.docx\"); add {first}, {last} or {index}";
    // Two open ends always stop on the same last page, so {last} alone clashes.
    QTest::newRow("last only, two open ends")
        << 1 << "2-,5-"
        << "{last}{ext}"
        << "--name: \"{last}{ext}\" gives pages 2-9 and pages 5-9 the same name (\"9.docx\" for "
           "\"report.docx\"); add {first}, {last} or {index}";
    // An open end meets a given last page in a document of just that length only: that document
    // fails, the option is fine.
    QTest::newRow("last only, open end and a last page") << 1 << "1-3,2-"
                                                         << "{last}"
                                                         << "";
    // "odd" makes several pieces, so a name with no field clashes, shown for pages 1 and 3.
    QTest::newRow("odd alone without field")
        << 1 << "odd"
        << "x{ext}"
        << "--name: \"x{ext}\" gives page 1 and page 3 the same name (\"x.docx\" for "
           "\"report.docx\"); add {first}, {last} or {index}";
    QTest::newRow("odd and even by first") << 1 << "odd,even"
                                           << "{first}"
                                           << "";
}

void PieceLayoutTest::conflict()
{
    QFETCH(int, pagesPerPiece);
    QFETCH(QString, spec);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    PieceLayout layout;
    // Ranges and names are set only when a row gives them, so empty columns leave the layout's
    // defaults in place.
    layout.pagesPerPiece = pagesPerPiece;
    if (!spec.isEmpty()) {
        layout.ranges = rangesOf(spec);
    }
    if (!text.isEmpty()) {
        layout.names = templateOf(text);
    }
    QCOMPARE(PieceLayoutConflict(layout), expected);
}

// Gaps keep the order; a shared page (3 in "1-3,3-6") or a step back breaks it, and "odd,even"
// steps back from 9 to 2.
void PieceLayoutTest::pageOrder_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("inOrder");

    QTest::newRow("following") << "1-3,4-6" << true;
    QTest::newRow("gaps") << "1-3,5,8-" << true;
    QTest::newRow("odd") << "odd" << true;
    QTest::newRow("overlapping") << "1-3,3-6" << false;
    QTest::newRow("backwards") << "5,1" << false;
    QTest::newRow("odd then even") << "odd,even" << false;
}

void PieceLayoutTest::pageOrder()
{
    QFETCH(QString, spec);
    QFETCH(bool, inOrder);
    PieceLayout layout;
    layout.ranges = rangesOf(spec);
    // Planned against 10 pages so open ends and odd/even have pages to expand to.
    QCOMPARE(InPageOrder(PlanPieces(QStringLiteral("a.docx"), 10, layout)), inOrder);
}

// The tested functions need no application object, so no QCoreApplication is made.
QTEST_APPLESS_MAIN(PieceLayoutTest)
#include "tst_piecelayout.moc"
