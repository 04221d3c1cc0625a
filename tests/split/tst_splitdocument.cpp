#include "office/office.h"
#include "office/officedocument.h"
#include "office/officeprocess.h"
#include "shell/apperror.h"
#include "split/pieceplan.h"
#include "split/splitdocument.h"
#include "split/wordchecks.h"

#include "../support/scripteddialogs.h"
#include "../support/testdocuments.h"
#include "../support/testenvironment.h"
#include "fodtwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <csignal>
#include <unistd.h>

namespace {
class RecordingFeedback : public SplitFeedback {
public:
    QString folder;
    QStringList messages;
    QList<int> starts;
    QStringList saved;
    int yields = 0;
    int folderQuestions = 0;

    QString saveFolder(const QString& sourcePath) override
    {
        ++folderQuestions;
        return folder.isEmpty() ? QFileInfo(sourcePath).absolutePath() : folder;
    }
    void pieceStarted(int startPage) override { starts.append(startPage); }
    void pieceSaved(const QString& path) override { saved.append(path); }
    void message(const QString& text) override { messages.append(text); }
    void yield() override { ++yields; }
};

QByteArray digest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// The offices a test process has started that are running now, by process id, each with the
// serial number its pipe name carries after the program's marker and the process's id.
QMap<int, int> officesOf(qint64 pid)
{
    const QString marker = OfficeProcess::commandLineMarker() + QString::number(pid) + "-";
    QMap<int, int> serials;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm("/proc/" + entry + "/comm");
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "soffice.bin") {
            continue;
        }
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString line = QString::fromUtf8(cmdline.readAll().replace('\0', ' '));
        const int at = line.indexOf(marker);
        if (at >= 0) {
            serials.insert(entry.toInt(), line.mid(at + marker.size()).section('-', 0, 0).toInt());
        }
    }
    return serials;
}

int ownOffices(qint64 pid = getpid())
{
    return static_cast<int>(officesOf(pid).size());
}

// Kills the office this test process started last (the one a split under way is using).
bool killNewestOwnOffice()
{
    const QMap<int, int> offices = officesOf(getpid());
    int newestPid = -1;
    for (auto office = offices.begin(); office != offices.end(); ++office) {
        if (newestPid < 0 || office.value() > offices.value(newestPid)) {
            newestPid = office.key();
        }
    }
    return newestPid > 0 && ::kill(newestPid, SIGKILL) == 0;
}

// Rows of one case as an OpenDocument file and as a Word 2007 file named stem.odt / stem.docx.
void addOdtAndDocxRows(const QString& stem)
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::newRow("odt") << stem + ".odt"
                         << "writer8";
    QTest::newRow("docx") << stem + ".docx"
                          << "MS Word 2007 XML";
}

// The number of protected sections in an OpenDocument file, read from its content.
int protectedSectionsOf(const QString& path)
{
    QProcess python;
    python.start("python3", {"-c",
                             "import sys, zipfile; "
                             "print(zipfile.ZipFile(sys.argv[1]).read('content.xml').decode()"
                             ".count('text:protected=\"true\"'))",
                             path});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toInt();
}

QString corpusFolder()
{
    return QDir(qEnvironmentVariable("QUILLORY_SOURCE_DIR")).filePath("../shared/corpus");
}
} // namespace

class SplitDocumentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void groupings_data();
    void groupings();
    void tooShortDocument();
    void refusesPagesPerPieceBelowOne();
    void formats_data();
    void formats();
    void landscapeHeadersAndTables();
    void firstPageHeaderOnlyWhereItsRunBegins_data();
    void firstPageHeaderOnlyWhereItsRunBegins();
    void pieceBeginningOnALeftPage_data();
    void pieceBeginningOnALeftPage();
    void tableWithMergedCellsOverPages_data();
    void tableWithMergedCellsOverPages();
    void protectedSectionsAreCutAndStayProtected();
    void pageEndingWithTable();
    void tableFillingItsPage();
    void emptyParagraphClosingItsPage_data();
    void emptyParagraphClosingItsPage();
    void tableOpeningItsPageStyle_data();
    void tableOpeningItsPageStyle();
    void endnotesKeepTheirPage_data();
    void endnotesKeepTheirPage();
    void firstLineStaysInPlace();
    void piecesHoldTheirPages_data();
    void piecesHoldTheirPages();
    void emptyPageClosingAPiece_data();
    void emptyPageClosingAPiece();
    void blankPagesAtTheEdgesOfAPiece_data();
    void blankPagesAtTheEdgesOfAPiece();
    void blankPagesTakeNoTextFromTheirNeighbours_data();
    void blankPagesTakeNoTextFromTheirNeighbours();
    void awkwardNames();
    void readOnlySourceInOtherFolder();
    void userFilesWithTemporaryNamesSurvive();
    void badInputs_data();
    void badInputs();
    void macrosNeverRun();
    void officeEndsWithAStoppedProgram_data();
    void officeEndsWithAStoppedProgram();
    void goesOnAfterTheOfficeDies();
    void installedOfficeAsksNothing();
    void pageSetupRoundTripsInPoints();
    void rtfColumnsKeepTheirPages_data();
    void rtfColumnsKeepTheirPages();

private:
    QString makeFodt(const QString& name, int pages);
    QString convert(const QString& fodt, const QString& name, const QString& filter);
    int pageCountOf(const QString& path);
    QString pdfTextOf(const QString& path, int* pages = nullptr);
    double firstWordTop(const QString& path, int page);
    void expectCleanFolder(const QString& folder, const QStringList& expected);
    void splitAndCheck(const QString& source, int pagesPerPiece, const QStringList& pieces);

    std::unique_ptr<IsolatedSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_work;
    std::unique_ptr<Office> m_office; // for making fixtures and reading pieces
    QString m_folder;                 // a fresh folder per test function
    int m_officesBefore = 0;
};

void SplitDocumentTest::initTestCase()
{
    m_settings = std::make_unique<IsolatedSettings>();
    m_work = std::make_unique<QTemporaryDir>();
    // For looking at the fixtures and pieces after a failure.
    m_work->setAutoRemove(!qEnvironmentVariableIsSet("QUILLORY_KEEP_TEST_FILES"));
    m_office = std::make_unique<Office>();
    m_office->start();
}

void SplitDocumentTest::cleanupTestCase()
{
    m_office->quit();
    QCOMPARE(ownOffices(), 0);
}

void SplitDocumentTest::init()
{
    static int n = 0;
    m_folder = m_work->filePath(QString("case%1").arg(++n));
    QDir().mkpath(m_folder);
    m_officesBefore = ownOffices();
}

QString SplitDocumentTest::makeFodt(const QString& name, int pages)
{
    FodtWriter writer;
    for (int page = 1; page <= pages; ++page) {
        writer.page(QString("Text of page %1 of %2").arg(page).arg(name));
    }
    const QString path = QDir(m_work->path()).filePath(name + ".fodt");
    writer.write(path);
    return path;
}

QString SplitDocumentTest::convert(const QString& fodt, const QString& name, const QString& filter)
{
    const QString target = QDir(m_folder).filePath(name);
    auto document = m_office->open(fodt);
    document->saveAs(target, filter);
    document->close();
    return target;
}

int SplitDocumentTest::pageCountOf(const QString& path)
{
    auto document = m_office->open(path);
    const int count = document->pageCount();
    document->close();
    return count;
}

// The text of every page (headers and footers included), laid out by the office as PDF.
QString SplitDocumentTest::pdfTextOf(const QString& path, int* pages)
{
    const QString pdf = m_work->filePath("look.pdf");
    auto document = m_office->open(path);
    if (pages) {
        *pages = document->pageCount();
    }
    document->saveAs(pdf, "writer_pdf_Export");
    document->close();
    QProcess process;
    process.start("pdftotext", {pdf, "-"});
    process.waitForFinished(60000);
    QFile::remove(pdf);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// How far below the top of the page the first word of a page is printed, in points.
double SplitDocumentTest::firstWordTop(const QString& path, int page)
{
    const QString pdf = m_work->filePath("top.pdf");
    auto document = m_office->open(path);
    document->saveAs(pdf, "writer_pdf_Export");
    document->close();
    QProcess process;
    process.start("pdftotext",
                  {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    process.waitForFinished(60000);
    QFile::remove(pdf);
    const QString boxes = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpressionMatch word =
        QRegularExpression("<word [^>]*yMin=\"([0-9.]+)\"").match(boxes);
    return word.hasMatch() ? word.captured(1).toDouble() : -1;
}

void SplitDocumentTest::expectCleanFolder(const QString& folder, const QStringList& expected)
{
    QStringList actual = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QStringList wanted = expected;
    actual.sort();
    wanted.sort();
    QCOMPARE(actual, wanted);
    QCOMPARE(ownOffices(), m_officesBefore);
}

void SplitDocumentTest::splitAndCheck(const QString& source, int pagesPerPiece,
                                      const QStringList& pieces)
{
    RecordingFeedback feedback;
    SplitDocument(source, pagesPerPiece, feedback);
    QCOMPARE(feedback.saved.size(), pieces.size());
    for (int i = 0; i < pieces.size(); ++i) {
        QCOMPARE(QFileInfo(feedback.saved[i]).fileName(), pieces[i]);
    }
}

void SplitDocumentTest::groupings_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("pagesPerPiece");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QList<int>>("pieceLengths");

    QTest::newRow("7 by 3") << 7 << 3
                            << QStringList{"a (Page 1-3).odt", "a (Page 4-6).odt", "a (Page 7).odt"}
                            << QList<int>{3, 3, 1};
    QTest::newRow("8 by 3") << 8 << 3
                            << QStringList{"a (Page 1-3).odt", "a (Page 4-6).odt",
                                           "a (Page 7-8).odt"}
                            << QList<int>{3, 3, 2};
    QTest::newRow("3 by 1") << 3 << 1
                            << QStringList{"a (Page 1).odt", "a (Page 2).odt", "a (Page 3).odt"}
                            << QList<int>{1, 1, 1};
    QTest::newRow("3 by 3") << 3 << 3 << QStringList{"a (Page 1-3).odt"} << QList<int>{3};
}

void SplitDocumentTest::groupings()
{
    QFETCH(int, pages);
    QFETCH(int, pagesPerPiece);
    QFETCH(QStringList, pieces);
    QFETCH(QList<int>, pieceLengths);

    const QString source =
        convert(makeFodt(QString("grouping%1").arg(pages), pages), "a.odt", "writer8");
    const QByteArray before = digest(source);
    RecordingFeedback feedback;
    SplitDocument(source, pagesPerPiece, feedback);

    QList<int> expectedStarts;
    for (int start = 1; start <= pages; start += pagesPerPiece) {
        expectedStarts << start;
    }
    QCOMPARE(feedback.starts, expectedStarts);
    QCOMPARE(feedback.saved.size(), pieces.size());
    int page = 1;
    for (int i = 0; i < pieces.size(); ++i) {
        QCOMPARE(feedback.saved[i], QDir(m_folder).filePath(pieces[i]));
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[i], &count);
        QCOMPARE(count, pieceLengths[i]);
        // Each piece holds exactly its own pages' text, in order.
        for (int p = 1; p <= pages; ++p) {
            const bool inside = p >= page && p < page + pieceLengths[i];
            QCOMPARE(text.contains(QString("Text of page %1 of").arg(p)), inside);
        }
        page += pieceLengths[i];
    }
    QVERIFY(feedback.messages.isEmpty());
    QCOMPARE(digest(source), before);
    QCOMPARE(feedback.yields, 2); // once before each temporary file is deleted
    expectCleanFolder(m_folder, QStringList(pieces) << "a.odt");
}

void SplitDocumentTest::tooShortDocument()
{
    const QString source = convert(makeFodt("short", 2), "a.doc", "MS Word 97");
    RecordingFeedback feedback;
    SplitDocument(source, 3, feedback);
    QCOMPARE(feedback.messages,
             QStringList{"You want to split by 3 pages, but document 'a.doc' contains only 2 "
                         "page(s). \r\nNo splits were made. "});
    QVERIFY(feedback.saved.isEmpty());
    expectCleanFolder(m_folder, {"a.doc"});
}

void SplitDocumentTest::refusesPagesPerPieceBelowOne()
{
    const QString source = convert(makeFodt("zero", 2), "a.odt", "writer8");
    for (int pagesPerPiece : {0, -1}) {
        RecordingFeedback feedback;
        try {
            SplitDocument(source, pagesPerPiece, feedback);
            QFAIL("a split with fewer than one page per piece was not refused");
        } catch (const AppError& error) {
            QCOMPARE(error.line(), 300);
            QVERIFY(error.description().contains("'a.odt'"));
        }
        QCOMPARE(feedback.folderQuestions, 0); // nothing was touched
    }
    expectCleanFolder(m_folder, {"a.odt"});
}

void SplitDocumentTest::formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QByteArray>("magic"); // how a file of that format begins
    QTest::addColumn<QString>("firstPiece");

    QTest::newRow("docx") << "f.docx"
                          << "MS Word 2007 XML" << QByteArray("PK") << "f (Page 1-2).docx";
    QTest::newRow("doc") << "f.doc"
                         << "MS Word 97" << QByteArray("\xD0\xCF\x11\xE0") << "f (Page 1-2).doc";
    QTest::newRow("odt") << "f.odt"
                         << "writer8" << QByteArray("PK") << "f (Page 1-2).odt";
    QTest::newRow("rtf") << "f.rtf"
                         << "Rich Text Format" << QByteArray("{\\rtf") << "f (Page 1-2).rtf";
}

void SplitDocumentTest::formats()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QByteArray, magic);
    QFETCH(QString, firstPiece);

    const QString source = convert(makeFodt("formats", 3), name, filter);
    RecordingFeedback feedback;
    SplitDocument(source, 2, feedback);
    QCOMPARE(feedback.saved.size(), 2);
    QCOMPARE(QFileInfo(feedback.saved[0]).fileName(), firstPiece);
    for (const QString& piece : feedback.saved) {
        QFile file(piece);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.read(magic.size()) == magic, qPrintable(piece));
        auto document = m_office->open(piece);
        QCOMPARE(document->filterName(), filter);
        document->close();
    }
    QCOMPARE(pageCountOf(feedback.saved[0]), 2);
    QCOMPARE(pageCountOf(feedback.saved[1]), 1);
}

void SplitDocumentTest::landscapeHeadersAndTables()
{
    // Page 1 text, then a table that runs from page 1 well into page 2 and beyond, then a
    // landscape page, then a portrait page again.
    FodtWriter writer;
    writer.page("Opening page").table("Row", 90).landscapePage("Wide page").page("Closing page");
    const QString fodt = m_work->filePath("mixed.fodt");
    writer.write(fodt);
    const QString source = convert(fodt, "mixed.docx", "MS Word 2007 XML");
    int pages = 0;
    pdfTextOf(source, &pages);
    QVERIFY2(pages >= 4, "the table should run over a page boundary");

    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), pages);

    QString allText;
    for (int i = 0; i < pages; ++i) {
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[i], &count);
        QCOMPARE(count, 1);
        allText += text;
        auto document = m_office->open(feedback.saved[i]);
        const PageSetup setup = document->pageSetup(1);
        document->close();
        const bool wide = text.contains("Wide page");
        QCOMPARE(setup.orientation, wide ? 1 : 0);
        QVERIFY2(text.contains(wide ? "WIDEHEADER" : "HEADERMARK"), qPrintable(text));
        if (!wide) {
            QVERIFY(text.contains("FOOTERMARK"));
        }
    }
    // Every row of the table is in exactly one piece.
    for (int row = 1; row <= 90; ++row) {
        QCOMPARE(allText.count(QRegularExpression(QString("\\bRow %1\\b").arg(row))), 1);
    }
}

void SplitDocumentTest::firstPageHeaderOnlyWhereItsRunBegins_data()
{
    addOdtAndDocxRows("h");
}

void SplitDocumentTest::firstPageHeaderOnlyWhereItsRunBegins()
{
    // A page style with a first-page header of its own: each piece shows on its first page the
    // header its source page shows, the first-page one only where a run of the style begins.
    QFETCH(QString, name);
    QFETCH(QString, filter);
    FodtWriter writer;
    writer.firstPageHeader("FIRSTMARK")
        .page("Page one")
        .page("Page two")
        .page("Page three")
        .landscapePage("Wide page")
        .page("Page five");
    const QString fodt = m_work->filePath("firstheader.fodt");
    writer.write(fodt);
    const QString source = convert(fodt, name, filter);
    int pages = 0;
    const QStringList sourcePages = pdfTextOf(source, &pages).split(QLatin1Char('\f'));
    QCOMPARE(pages, 5);
    const QList<bool> runStarts{true, false, false, false, true};
    for (int i = 0; i < pages; ++i) {
        QCOMPARE(sourcePages[i].contains("FIRSTMARK"), runStarts[i]);
    }

    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), pages);
    for (int i = 0; i < pages; ++i) {
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[i], &count);
        QCOMPARE(count, 1);
        QVERIFY2(text.contains("FIRSTMARK") == runStarts[i], qPrintable(text));
        QVERIFY2(text.contains("HEADERMARK") == sourcePages[i].contains("HEADERMARK"),
                 qPrintable(text));
    }
}

void SplitDocumentTest::pieceBeginningOnALeftPage_data()
{
    addOdtAndDocxRows("sides");
}

void SplitDocumentTest::pieceBeginningOnALeftPage()
{
    // Left-hand pages have a header of their own, and a chapter must begin on a right-hand page.
    // A piece cut from a left-hand page shows its pages as the source did: the left header first,
    // the chapter on the next page with no blank page put before it. (The layout makes the first
    // page of a document a right-hand one, in Word's formats too.)
    QFETCH(QString, name);
    QFETCH(QString, filter);
    FodtWriter writer;
    writer.leftPageHeader("LEFTMARK")
        .page("Page one")
        .page("Page two")
        .rightPage("Chapter three")
        .page("Page four");
    const QString fodt = m_work->filePath("sides.fodt");
    writer.write(fodt);
    const QString source = convert(fodt, name, filter);
    int pages = 0;
    const QStringList sourcePages = pdfTextOf(source, &pages).split(QLatin1Char('\f'));
    QCOMPARE(pages, 4);
    QVERIFY(sourcePages[1].contains("LEFTMARK") && sourcePages[3].contains("LEFTMARK"));
    QVERIFY(sourcePages[0].contains("HEADERMARK") && !sourcePages[0].contains("LEFTMARK"));

    const QString piece =
        QDir(m_folder).filePath("sides (Page 2-4)" + name.mid(name.lastIndexOf('.')));
    {
        auto document = m_office->open(source);
        document->savePages(2, 4, piece);
    }
    int count = 0;
    const QStringList piecePages = pdfTextOf(piece, &count).split(QLatin1Char('\f'));
    QCOMPARE(count, 3);
    QVERIFY2(piecePages[0].contains("LEFTMARK") && piecePages[0].contains("Page two"),
             qPrintable(piecePages[0]));
    QVERIFY2(piecePages[1].contains("Chapter three"), qPrintable(piecePages[1]));
    QVERIFY2(piecePages[2].contains("LEFTMARK") && piecePages[2].contains("Page four"),
             qPrintable(piecePages[2]));
}

void SplitDocumentTest::tableWithMergedCellsOverPages_data()
{
    addOdtAndDocxRows("m");
}

void SplitDocumentTest::tableWithMergedCellsOverPages()
{
    // Rows go in blocks where no merged cell crosses the cut and one by one where one does;
    // either way every row lands in exactly one piece and the office keeps going.
    QFETCH(QString, name);
    QFETCH(QString, filter);
    FodtWriter writer;
    writer.page("Opening page").mergedTable("Row", 200, 7).page("Closing page");
    const QString fodt = m_work->filePath("merged.fodt");
    writer.write(fodt);
    const QString source = convert(fodt, name, filter);
    const int pages = pageCountOf(source);
    QVERIFY2(pages >= 5, "the table should run over several pages");

    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), pages);
    QString allText;
    for (const QString& piece : feedback.saved) {
        int count = 0;
        allText += pdfTextOf(piece, &count);
        QVERIFY2(count == 1, qPrintable(QString("%1 has %2 pages").arg(piece).arg(count)));
    }
    for (int row = 1; row <= 200; ++row) {
        QCOMPARE(allText.count(QRegularExpression(QString("\\bRow %1\\b").arg(row))), 1);
    }
    QVERIFY(allText.contains("Opening page"));
    QVERIFY(allText.contains("Closing page"));
}

void SplitDocumentTest::protectedSectionsAreCutAndStayProtected()
{
    // A protected section over pages 2 to 4 of 5: every piece holds its own page only, and the
    // part of the section in it is still protected.
    FodtWriter writer;
    writer.page("Page 1 of the protected")
        .beginSection("Locked", true)
        .page("Page 2 of the protected")
        .page("Page 3 of the protected")
        .page("Page 4 of the protected")
        .endSection()
        .page("Page 5 of the protected");
    const QString fodt = m_work->filePath("protected.fodt");
    writer.write(fodt);
    const QString source = convert(fodt, "p.odt", "writer8");
    QCOMPARE(pageCountOf(source), 5);

    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), 5);
    for (int page = 1; page <= 5; ++page) {
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[page - 1], &count);
        QCOMPARE(count, 1);
        for (int other = 1; other <= 5; ++other) {
            QCOMPARE(text.contains(QString("Page %1 of the protected").arg(other)), other == page);
        }
        QCOMPARE(protectedSectionsOf(feedback.saved[page - 1]), page >= 2 && page <= 4 ? 1 : 0);
    }
}

void SplitDocumentTest::pageEndingWithTable()
{
    // The text goes on after a table with one paragraph; when that paragraph is the heading of
    // the next page, whose style breaks before it, the piece must not gain a blank page.
    FodtWriter writer;
    writer.page("Opening page")
        .table("Row", 3)
        .headingPage("Second heading")
        .table("Cell", 2)
        .headingPage("Third heading");
    const QString fodt = m_work->filePath("tableend.fodt");
    writer.write(fodt);
    for (const QString& name : {QStringLiteral("t.odt"), QStringLiteral("t.docx")}) {
        const QString source =
            convert(fodt, name, name.endsWith("odt") ? "writer8" : "MS Word 2007 XML");
        QCOMPARE(pageCountOf(source), 3);
        RecordingFeedback feedback;
        SplitDocument(source, 1, feedback);
        QCOMPARE(feedback.saved.size(), 3);
        const QStringList marks{"Opening page", "Second heading", "Third heading"};
        for (int i = 0; i < 3; ++i) {
            int count = 0;
            const QString text = pdfTextOf(feedback.saved[i], &count);
            QVERIFY2(count == 1,
                     qPrintable(QString("%1 has %2 pages").arg(feedback.saved[i]).arg(count)));
            QVERIFY(text.contains(marks[i]));
        }
    }
}

void SplitDocumentTest::tableFillingItsPage()
{
    // Ten rows of 0.9 inch fill the 9 inches of text of a page exactly, so the table breaks
    // there with no room left below it; the paragraph the text must end with after the table
    // must not push a blank page into the first piece.
    QString rows;
    for (int r = 1; r <= 15; ++r) {
        rows += QString("<table:table-row table:style-name=\"R\"><table:table-cell>"
                        "<text:p>Row %1</text:p></table:table-cell></table:table-row>")
                    .arg(r);
    }
    const QString fodt = m_work->filePath("filled.fodt");
    QFile file(fodt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                       "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                       "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                       "office:version=\"1.2\" "
                       "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                       "<office:automatic-styles>"
                       "<style:style style:name=\"R\" style:family=\"table-row\">"
                       "<style:table-row-properties style:row-height=\"0.9in\"/></style:style>"
                       "<style:page-layout style:name=\"pm1\"><style:page-layout-properties "
                       "fo:page-width=\"8.5in\" fo:page-height=\"11in\" fo:margin-top=\"1in\" "
                       "fo:margin-bottom=\"1in\" fo:margin-left=\"1in\" fo:margin-right=\"1in\"/>"
                       "</style:page-layout></office:automatic-styles><office:master-styles>"
                       "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
                       "</office:master-styles><office:body><office:text>"
                       "<table:table table:name=\"T\"><table:table-column/>%1</table:table>"
                       "<text:p>After the table</text:p></office:text></office:body>"
                       "</office:document>\n")
                   .arg(rows)
                   .toUtf8());
    file.close();
    // In a Word 2007 file the office reading it back shows a hidden mark of the last paragraph
    // again: the paragraph must be hidden by what it holds as well.
    for (const QString& name : {QStringLiteral("filled.odt"), QStringLiteral("filled.doc"),
                                QStringLiteral("filled.docx")}) {
        const QString filter = name.endsWith("odt")   ? "writer8"
                               : name.endsWith("doc") ? "MS Word 97"
                                                      : "MS Word 2007 XML";
        const QString source = convert(fodt, name, filter);
        int pages = 0;
        QVERIFY(pdfTextOf(source, &pages).contains("Row 11"));
        QCOMPARE(pages, 2);

        RecordingFeedback feedback;
        SplitDocument(source, 1, feedback);
        QCOMPARE(feedback.saved.size(), 2);
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[0], &count);
        QVERIFY2(count == 1,
                 qPrintable(QString("%1 has %2 pages").arg(feedback.saved[0]).arg(count)));
        QVERIFY(text.contains("Row 10") && !text.contains("Row 11"));
    }
}

void SplitDocumentTest::emptyParagraphClosingItsPage_data()
{
    addOdtAndDocxRows("closing");
}

void SplitDocumentTest::emptyParagraphClosingItsPage()
{
    // Seventeen lines of half an inch leave half an inch of the 9 inches of text of page 1 to
    // empty paragraphs of 2 points; the rest of them go on page 2, and the text ends with a
    // paragraph in 40 points. Cut after page 1, the last empty paragraph must keep its own small
    // line and not take the size of the text's last paragraph, which would not fit.
    QString body;
    for (int line = 1; line <= 17; ++line) {
        body += QString("<text:p text:style-name=\"Line\">Line %1</text:p>").arg(line);
    }
    body += QString("<text:p text:style-name=\"Tiny\"/>").repeated(40);
    body += "<text:p>Second page</text:p><text:p text:style-name=\"Large\">End</text:p>";
    const QString fodt = m_work->filePath("closing.fodt");
    QFile file(fodt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
                "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                "office:version=\"1.2\" "
                "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                "<office:automatic-styles>"
                "<style:style style:name=\"Line\" style:family=\"paragraph\">"
                "<style:paragraph-properties fo:line-height=\"0.5in\" fo:margin-top=\"0in\" "
                "fo:margin-bottom=\"0in\"/></style:style>"
                "<style:style style:name=\"Tiny\" style:family=\"paragraph\">"
                "<style:paragraph-properties fo:margin-top=\"0in\" fo:margin-bottom=\"0in\"/>"
                "<style:text-properties fo:font-size=\"2pt\"/></style:style>"
                "<style:style style:name=\"Large\" style:family=\"paragraph\">"
                "<style:text-properties fo:font-size=\"40pt\"/></style:style>"
                "<style:page-layout style:name=\"pm1\"><style:page-layout-properties "
                "fo:page-width=\"8.5in\" fo:page-height=\"11in\" fo:margin-top=\"1in\" "
                "fo:margin-bottom=\"1in\" fo:margin-left=\"1in\" fo:margin-right=\"1in\"/>"
                "</style:page-layout></office:automatic-styles><office:master-styles>"
                "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"/>"
                "</office:master-styles><office:body><office:text>%1</office:text>"
                "</office:body></office:document>\n")
            .arg(body)
            .toUtf8());
    file.close();
    QFETCH(QString, name);
    QFETCH(QString, filter);
    const QString source = convert(fodt, name, filter);
    int pages = 0;
    const QStringList sourcePages = pdfTextOf(source, &pages).split('\f');
    QCOMPARE(pages, 2);
    QVERIFY2(sourcePages[0].contains("Line 17") && sourcePages[1].contains("Second page"),
             "the fixture is laid out otherwise");

    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), 2);
    for (int i = 0; i < 2; ++i) {
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[i], &count);
        QVERIFY2(count == 1,
                 qPrintable(QString("%1 has %2 pages").arg(feedback.saved[i]).arg(count)));
        QCOMPARE(text.contains("Line 17"), i == 0);
        QCOMPARE(text.contains("Second page"), i == 1);
    }
}

void SplitDocumentTest::tableOpeningItsPageStyle_data()
{
    addOdtAndDocxRows("opening");
}

// A table that opens a page by a page style of its own runs over several pages. A piece that
// begins inside it begins with its rows: the one paragraph before the table must not open the
// piece with a page of its own (in a Word file it closes a section there).
void SplitDocumentTest::tableOpeningItsPageStyle()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    const QString fodt = m_work->filePath("opening.fodt");
    QVERIFY(FodtWriter().page("Opening page").pageTable("Row", 150).write(fodt));
    const QString source = convert(fodt, name, filter);
    int pages = 0;
    const QStringList sourcePages = pdfTextOf(source, &pages).split('\f');
    QVERIFY2(pages >= 4, "the table should run over three pages");

    // The rows each page shows, by their numbers.
    const QRegularExpression row("Row (\\d+)");
    auto rowsOf = [&](const QString& text) {
        QStringList rows;
        for (const QRegularExpressionMatch& match : row.globalMatch(text)) {
            rows.append(match.captured(1));
        }
        return rows;
    };
    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), pages);
    for (int i = 1; i < pages; ++i) {
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[i], &count);
        QVERIFY2(count == 1,
                 qPrintable(QString("%1 has %2 pages").arg(feedback.saved[i]).arg(count)));
        QCOMPARE(rowsOf(text), rowsOf(sourcePages[i]));
    }
}

void SplitDocumentTest::endnotesKeepTheirPage_data()
{
    addOdtAndDocxRows("endnotes");
}

// The office lays endnotes out on a page of their own after the text. Split every page, the page
// with the reference keeps its label but gains no page of endnotes, and the endnote page, which
// holds no text of the main text, is a piece of its own that shows the note.
void SplitDocumentTest::endnotesKeepTheirPage()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    const QString fodt = m_work->filePath("endnotes.fodt");
    QFile file(fodt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "office:version=\"1.2\" "
               "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
               "<office:automatic-styles><style:style style:name=\"Break\" "
               "style:family=\"paragraph\"><style:paragraph-properties "
               "fo:break-before=\"page\"/></style:style></office:automatic-styles>"
               "<office:body><office:text><text:p>Opening words<text:note text:id=\"n1\" "
               "text:note-class=\"endnote\"><text:note-citation>i</text:note-citation>"
               "<text:note-body><text:p>Annotated remark</text:p></text:note-body></text:note>"
               " and more</text:p><text:p text:style-name=\"Break\">Closing words</text:p>"
               "</office:text></office:body></office:document>\n");
    file.close();
    const QString source = convert(fodt, name, filter);
    int pages = 0;
    const QStringList sourcePages = pdfTextOf(source, &pages).split('\f');
    QCOMPARE(pages, 3);
    QVERIFY2(sourcePages[2].contains("Annotated remark") && sourcePages[0].contains("Opening"),
             "the fixture is laid out otherwise");

    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), 3);
    const QStringList marks{"Opening words", "Closing words", "Annotated remark"};
    for (int i = 0; i < 3; ++i) {
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[i], &count);
        QVERIFY2(count == 1,
                 qPrintable(QString("%1 has %2 pages").arg(feedback.saved[i]).arg(count)));
        for (int page = 0; page < 3; ++page) {
            QVERIFY2(text.contains(marks[page]) == (page == i),
                     qPrintable(QString("\"%1\" in piece %2").arg(marks[page]).arg(i + 1)));
        }
        // The reference and the note show the same label as in the source.
        QVERIFY2(i == 1 || text.simplified().contains(QRegularExpression("\\bi\\b|wordsi")),
                 qPrintable(text));
    }

    // A piece that begins after the reference but holds the endnote page still shows the note
    // on a page of its own.
    const QString piece = QDir(m_folder).filePath("tail" + name.mid(name.lastIndexOf('.')));
    {
        auto document = m_office->open(source);
        document->savePages(2, 3, piece);
    }
    int count = 0;
    const QStringList piecePages = pdfTextOf(piece, &count).split('\f');
    QCOMPARE(count, 2);
    QVERIFY2(piecePages[0].contains("Closing words") && !piecePages[0].contains("Annotated"),
             qPrintable(piecePages[0]));
    QVERIFY2(piecePages[1].contains("Annotated remark") && !piecePages[1].contains("Opening"),
             qPrintable(piecePages[1]));
}

void SplitDocumentTest::firstLineStaysInPlace()
{
    // Laid out as Word does, the space above a paragraph counts at the top of the document's
    // first page but not at the top of a page the text ran onto; a piece must not push the first
    // line of such a page down (on a full page that costs a page).
    QString body;
    for (int line = 1; line <= 30; ++line) {
        body += QString("<text:p text:style-name=\"Spaced\">Line %1</text:p>").arg(line);
    }
    const QString fodt = m_work->filePath("spaced.fodt");
    QFile file(fodt);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
                       "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                       "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                       "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                       "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                       "office:version=\"1.2\" "
                       "office:mimetype=\"application/vnd.oasis.opendocument.text\">"
                       "<office:automatic-styles>"
                       "<style:style style:name=\"Spaced\" style:family=\"paragraph\">"
                       "<style:paragraph-properties fo:margin-top=\"1.5cm\"/></style:style>"
                       "</office:automatic-styles><office:body><office:text>%1</office:text>"
                       "</office:body></office:document>\n")
                   .arg(body)
                   .toUtf8());
    file.close();
    const QString source = convert(fodt, "spaced.docx", "MS Word 2007 XML");
    QCOMPARE(pageCountOf(source), 3);

    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), 3);
    for (int page = 1; page <= 3; ++page) {
        const double wanted = firstWordTop(source, page);
        QVERIFY(wanted > 0);
        QVERIFY2(qAbs(firstWordTop(feedback.saved[page - 1], 1) - wanted) < 1,
                 qPrintable(QString("page %1").arg(page)));
    }
}

void SplitDocumentTest::piecesHoldTheirPages_data()
{
    QTest::addColumn<QString>("fodt");
    QTest::addColumn<QString>("name");      // of the source, in the format it is split in
    QTest::addColumn<QStringList>("marks"); // a text only page i holds, for every page

    auto fixture = [&](const QString& file, const FodtWriter& writer) {
        const QString path = m_work->filePath(file);
        writer.write(path);
        return path;
    };
    // A page that opens with a table right after another table: the text before both goes too.
    // (Not .doc: two tables in a row become one there.)
    const QString tableAfterTable = fixture("tableaftertable.fodt", FodtWriter()
                                                                        .table("Alpha", 2)
                                                                        .text("Opening text")
                                                                        .pageTable("Bravo", 2)
                                                                        .table("Charlie", 2)
                                                                        .pageTable("Delta", 2));
    const QStringList tableMarks{"Alpha 1", "Bravo 1", "Delta 1"};
    QTest::newRow("table after table, odt") << tableAfterTable << "tt.odt" << tableMarks;
    QTest::newRow("table after table, docx") << tableAfterTable << "tt.docx" << tableMarks;
    // A page that opens with an empty paragraph holding a frame: the frame stays.
    const QString framed =
        fixture("framed.fodt",
                FodtWriter().page("Opening page").framePage("Framed words").page("Closing page"));
    const QStringList frameMarks{"Opening page", "Framed words", "Closing page"};
    QTest::newRow("frame opening a page, odt") << framed << "fr.odt" << frameMarks;
    QTest::newRow("frame opening a page, doc") << framed << "fr.doc" << frameMarks;
    // A table row whose paragraph has a wide space below runs from page 1 onto page 2: ending
    // page 1's piece, the row must not take that space and spill onto a page of its own.
    const QString spaced =
        fixture("spaced.fodt", FodtWriter()
                                   .spacedCell("Opening words " + QString("filler ").repeated(900))
                                   .text("Closing words"));
    const QStringList spacedMarks{"Opening words", "Closing words"};
    QTest::newRow("space below a cut cell, odt") << spaced << "sp.odt" << spacedMarks;
    QTest::newRow("space below a cut cell, docx") << spaced << "sp.docx" << spacedMarks;
    // A row of at least 3 cm, with a cell merged with the row below, starts two lines above the
    // foot of page 1 and breaks inside the one paragraph of its other cell: each piece keeps
    // its own lines of that paragraph, and the first piece's part of the row is no taller than
    // they are, so that it does not move whole onto a page of its own.
    const QString brokenRow =
        fixture("brokenrow.fodt", FodtWriter()
                                      .spacer("Opening words")
                                      .mergedLongRow("Headword", 200, "Tailword")
                                      .text("Closing"));
    const QStringList brokenRowMarks{"Headword", "Tailword"};
    QTest::newRow("merged row broken in a paragraph, odt")
        << brokenRow << "br.odt" << brokenRowMarks;
    QTest::newRow("merged row broken in a paragraph, docx")
        << brokenRow << "br.docx" << brokenRowMarks;
    // A table cell of one-line paragraphs runs from the foot of page 1 onto page 2, which begins
    // with one of them: cut before it, the cell must not end with an empty paragraph that
    // breaks onto a page of its own.
    const QString cellParagraphs =
        fixture("cellparagraphs.fodt", FodtWriter()
                                           .spacer("Opening words")
                                           .paragraphsInCell("Firstpara", 40, "Lastpara")
                                           .text("Closing"));
    const QStringList cellMarks{"Firstpara", "Lastpara"};
    QTest::newRow("cell cut between its paragraphs, odt")
        << cellParagraphs << "cp.odt" << cellMarks;
    QTest::newRow("cell cut between its paragraphs, docx")
        << cellParagraphs << "cp.docx" << cellMarks;
    // A paragraph of lines ended by line breaks runs onto page 2, which begins after a break:
    // the break left at the end of page 1's piece must not open an empty line on a page of its
    // own.
    const QString lines =
        fixture("lines.fodt", FodtWriter().brokenLines("Headline", 70, "Tailline"));
    const QStringList lineMarks{"Headline", "Tailline"};
    QTest::newRow("page beginning after a line break, odt") << lines << "lb.odt" << lineMarks;
    QTest::newRow("page beginning after a line break, docx") << lines << "lb.docx" << lineMarks;
    // A table nested in the one cell of a table runs over three pages: it is cut between rows.
    const QString nested = fixture(
        "nested.fodt", FodtWriter().text("Opening words").nestedTable("Row", 110).text("Closing"));
    const QStringList nestedMarks{"Opening words", "Row 60", "Row 105"};
    QTest::newRow("table nested in a cell, odt") << nested << "ne.odt" << nestedMarks;
    QTest::newRow("table nested in a cell, docx") << nested << "ne.docx" << nestedMarks;
    // A page opening with a paragraph whose text is all hidden: the view cannot show where the
    // page begins, and the page takes none of the page before.
    const QString hidden = fixture("hidden.fodt", FodtWriter()
                                                      .page("Opening page")
                                                      .text("Second paragraph")
                                                      .hiddenPageOpener("Unseen opener")
                                                      .text("Shown words")
                                                      .page("Closing page"));
    const QStringList hiddenMarks{"Second paragraph", "Shown words", "Closing page"};
    QTest::newRow("hidden page opener, odt") << hidden << "hi.odt" << hiddenMarks;
    QTest::newRow("hidden page opener, docx") << hidden << "hi.docx" << hiddenMarks;
}

void SplitDocumentTest::piecesHoldTheirPages()
{
    QFETCH(QString, fodt);
    QFETCH(QString, name);
    QFETCH(QStringList, marks);

    const QString filter = name.endsWith(".odt")   ? "writer8"
                           : name.endsWith(".doc") ? "MS Word 97"
                                                   : "MS Word 2007 XML";
    const QString source = convert(fodt, name, filter);
    int pages = 0;
    const QStringList sourcePages = pdfTextOf(source, &pages).split('\f');
    QCOMPARE(pages, marks.size());
    for (int page = 0; page < pages; ++page) {
        QVERIFY2(sourcePages[page].contains(marks[page]), "the fixture is laid out otherwise");
    }

    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), pages);
    for (int i = 0; i < pages; ++i) {
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[i], &count);
        QVERIFY2(count == 1,
                 qPrintable(QString("%1 has %2 pages").arg(feedback.saved[i]).arg(count)));
        for (int page = 0; page < pages; ++page) {
            QVERIFY2(text.contains(marks[page]) == (page == i),
                     qPrintable(QString("\"%1\" in piece %2").arg(marks[page]).arg(i + 1)));
        }
    }
}

void SplitDocumentTest::emptyPageClosingAPiece_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("odt") << "empty.odt";
    QTest::newRow("docx") << "empty.docx";
    QTest::newRow("doc") << "empty.doc";
}

// A page that holds nothing but an empty paragraph, which the page before could not hold,
// closes a piece: the piece keeps that page.
void SplitDocumentTest::emptyPageClosingAPiece()
{
    QFETCH(QString, name);
    const QString fodt = m_work->filePath("empty.fodt");
    QVERIFY(FodtWriter()
                .page("Opening page")
                .text(QString("filler ").repeated(200))
                .tallEmptyParagraph()
                .page("Closing page")
                .write(fodt));
    const QString source = convert(fodt, name,
                                   name.endsWith(".odt")   ? "writer8"
                                   : name.endsWith(".doc") ? "MS Word 97"
                                                           : "MS Word 2007 XML");
    int sourcePages = 0;
    const QStringList texts = pdfTextOf(source, &sourcePages).split('\f');
    QCOMPARE(sourcePages, 3);
    QVERIFY2(texts[1].simplified() == "HEADERMARK FOOTERMARK", "the fixture is laid out otherwise");

    // Cut once, as a split cuts first (no check, no second cut).
    const QString piece = QDir(m_folder).filePath("piece" + name.mid(name.indexOf('.')));
    {
        auto document = m_office->open(source);
        document->savePages(1, 2, piece);
    }
    int pages = 0;
    const QString text = pdfTextOf(piece, &pages);
    QCOMPARE(pages, 2);
    QVERIFY(text.contains("Opening page") && !text.contains("Closing page"));
}

void SplitDocumentTest::blankPagesAtTheEdgesOfAPiece_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    // (Saved in Word's formats this fixture lays out without the blank page.)
    QTest::newRow("odt") << "edges.odt"
                         << "writer8";
}

// A chapter that must begin on a right-hand page gets a blank page before it. A piece that ends
// or begins with that page still holds it, blank (no header, no footer), and a piece of that page
// alone is one blank page.
void SplitDocumentTest::blankPagesAtTheEdgesOfAPiece()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    const QString fodt = m_work->filePath("edges.fodt");
    QVERIFY(FodtWriter()
                .page("Opening page")
                .rightPage("Right chapter")
                .page("Closing page")
                .write(fodt));
    const QString source = convert(fodt, name, filter);
    QCOMPARE(pageCountOf(source), 4);

    struct Case {
        int first;
        int last;
        QStringList pages; // the words each page of the piece shows, headers and footers too
    };
    const QString extension = name.mid(name.lastIndexOf('.'));
    for (const Case& cut : {Case{1, 2, {"HEADERMARK Opening page FOOTERMARK", ""}},
                            Case{2, 4, {"", "Right chapter", "HEADERMARK Closing page FOOTERMARK"}},
                            Case{2, 2, {""}}}) {
        const QString piece = QDir(m_folder).filePath(
            QString("edges %1-%2%3").arg(cut.first).arg(cut.last).arg(extension));
        {
            auto document = m_office->open(source);
            document->savePages(cut.first, cut.last, piece);
        }
        int count = 0;
        const QStringList texts = pdfTextOf(piece, &count).split(QLatin1Char('\f'));
        QVERIFY2(count == cut.pages.size(),
                 qPrintable(QString("%1 has %2 pages").arg(piece).arg(count)));
        for (int page = 0; page < count; ++page) {
            QCOMPARE(texts[page].simplified(), cut.pages[page]);
        }
    }
}

void SplitDocumentTest::blankPagesTakeNoTextFromTheirNeighbours_data()
{
    QTest::addColumn<QString>("name");
    // (The .docx export of this fixture lays out without the blank page.)
    QTest::newRow("odt") << "blank.odt";
}

// A page that must be a right-hand one gets a blank page before it. Split every page, the blank
// page's piece holds none of the text around it, and each other piece holds its own page.
void SplitDocumentTest::blankPagesTakeNoTextFromTheirNeighbours()
{
    QFETCH(QString, name);
    const QString fodt = m_work->filePath("blank.fodt");
    QVERIFY(FodtWriter()
                .page("Opening page")
                .rightPage("Right chapter")
                .page("Closing page")
                .write(fodt));
    const QString source =
        convert(fodt, name, name.endsWith(".odt") ? "writer8" : "MS Word 2007 XML");
    // Three pages of text, four pages of layout: the second one is the blank page.
    int pages = 0;
    pdfTextOf(source, &pages);
    QCOMPARE(pages, 4);

    const QStringList marks{"Opening page", "", "Right chapter", "Closing page"};
    RecordingFeedback feedback;
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.saved.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QString text = pdfTextOf(feedback.saved[i]);
        for (int page = 0; page < 4; ++page) {
            if (!marks[page].isEmpty()) {
                QVERIFY2(text.contains(marks[page]) == (page == i),
                         qPrintable(QString("\"%1\" in piece %2").arg(marks[page]).arg(i + 1)));
            }
        }
    }
}

void SplitDocumentTest::awkwardNames()
{
    const QString name = QString::fromUtf8("Q3 #1 100%20 'draft' Ünïcødé €.odt");
    const QString source = convert(makeFodt("names", 2), name, "writer8");
    splitAndCheck(source, 1,
                  {QString::fromUtf8("Q3 #1 100%20 'draft' Ünïcødé € (Page 1).odt"),
                   QString::fromUtf8("Q3 #1 100%20 'draft' Ünïcødé € (Page 2).odt")});
    QCOMPARE(pageCountOf(QDir(m_folder).filePath(
                 QString::fromUtf8("Q3 #1 100%20 'draft' Ünïcødé € (Page 2).odt"))),
             1);
    // A name without ".doc" in that case gets its range before the extension, never onto the
    // source.
    const QString upper = convert(makeFodt("upper", 2), "REPORT.DOC", "MS Word 97");
    splitAndCheck(upper, 2, {"REPORT (Page 1-2).DOC"});
    expectCleanFolder(m_folder,
                      {name, QString::fromUtf8("Q3 #1 100%20 'draft' Ünïcødé € (Page 1).odt"),
                       QString::fromUtf8("Q3 #1 100%20 'draft' Ünïcødé € (Page 2).odt"),
                       "REPORT.DOC", "REPORT (Page 1-2).DOC"});
}

void SplitDocumentTest::readOnlySourceInOtherFolder()
{
    const QString source = convert(makeFodt("readonly", 3), "ro.doc", "MS Word 97");
    QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadUser);
    const QByteArray before = digest(source);
    const QString output = QDir(m_folder).filePath("out");
    QDir().mkpath(output);

    RecordingFeedback feedback;
    feedback.folder = output + "/"; // a trailing separator is folded away
    SplitDocument(source, 2, feedback);
    QCOMPARE(feedback.saved,
             QStringList({output + "/ro (Page 1-2).doc", output + "/ro (Page 3).doc"}));
    QCOMPARE(digest(source), before);
    expectCleanFolder(output, {"ro (Page 1-2).doc", "ro (Page 3).doc"});
    expectCleanFolder(m_folder, {"ro.doc"});

    // Splitting again replaces the pieces of the first run.
    QFile::remove(output + "/ro (Page 3).doc");
    QFile stale(output + "/ro (Page 1-2).doc");
    QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stale.write("stale");
    stale.close();
    SplitDocument(source, 2, feedback);
    QCOMPARE(pageCountOf(output + "/ro (Page 1-2).doc"), 2);
    QVERIFY(QFile::exists(output + "/ro (Page 3).doc"));
}

void SplitDocumentTest::userFilesWithTemporaryNamesSurvive()
{
    const QString source = convert(makeFodt("temps", 2), "t.odt", "writer8");
    for (const QString& name : {QString("tmpt.odt"), QString("tmp1t.odt")}) {
        QFile file(QDir(m_folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the user's own file");
    }
    splitAndCheck(source, 1, {"t (Page 1).odt", "t (Page 2).odt"});
    for (const QString& name : {QString("tmpt.odt"), QString("tmp1t.odt")}) {
        QFile file(QDir(m_folder).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the user's own file"));
    }
    expectCleanFolder(m_folder,
                      {"t.odt", "tmpt.odt", "tmp1t.odt", "t (Page 1).odt", "t (Page 2).odt"});
}

void SplitDocumentTest::badInputs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failingLine"); // 0: the office opens it and it splits
    QTest::newRow("truncated docx") << "truncated" << 306;
    QTest::newRow("zero bytes") << "empty" << 0;
    QTest::newRow("text named .doc") << "text" << 0;
}

void SplitDocumentTest::badInputs()
{
    QFETCH(QString, kind);
    QFETCH(int, failingLine);

    QString source;
    if (kind == "truncated") {
        const QString corpus = corpusFolder() + "/bad/truncated62886.docx";
        if (!QFile::exists(corpus)) {
            QSKIP("the shared corpus is not beside the sources");
        }
        source = QDir(m_folder).filePath("truncated62886.docx");
        QVERIFY(QFile::copy(corpus, source));
    } else {
        source = QDir(m_folder).filePath(kind == "empty" ? "zero.doc" : "notes.doc");
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (kind == "text") {
            file.write("{\"note\": \"plain text, not a Word file\"}\n");
        }
    }
    const QString name = QFileInfo(source).fileName();
    const QByteArray before = digest(source);
    RecordingFeedback feedback;
    try {
        SplitDocument(source, 1, feedback);
        QCOMPARE(failingLine, 0);
        // Opened as an (almost) empty text: one page, saved in the format it was read in.
        QCOMPARE(feedback.saved.size(), 1);
        QCOMPARE(pageCountOf(feedback.saved[0]), 1);
        expectCleanFolder(m_folder, {name, QFileInfo(feedback.saved[0]).fileName()});
    } catch (const AppError& error) {
        QCOMPARE(error.line(), failingLine);
        QVERIFY2(error.description().contains("'" + name + "'"), qPrintable(error.description()));
        QVERIFY(error.description().contains("Opening the document"));
        expectCleanFolder(m_folder, {name});
    }
    QCOMPARE(digest(source), before);

    // The next document still splits.
    const QString good = convert(makeFodt("after", 2), "next.odt", "writer8");
    splitAndCheck(good, 1, {"next (Page 1).odt", "next (Page 2).odt"});
}

void SplitDocumentTest::macrosNeverRun()
{
    const QString marker = QDir(m_folder).filePath("macro-ran.txt");
    FodtWriter writer;
    writer.page("Macro page one").page("Macro page two").autoRunMacro(marker);
    const QString source = QDir(m_folder).filePath("macro.fodt");
    QVERIFY(writer.write(source));
    splitAndCheck(source, 1, {"macro (Page 1).fodt", "macro (Page 2).fodt"});
    QVERIFY2(!QFile::exists(marker), "a document macro ran");
    // The pieces still carry the macro: the cut leaves the document's own content alone.
    QFile piece(QDir(m_folder).filePath("macro (Page 1).fodt"));
    QVERIFY(piece.open(QIODevice::ReadOnly));
    QVERIFY(piece.readAll().contains("Module1"));
}

void SplitDocumentTest::goesOnAfterTheOfficeDies()
{
    // The office dies twice in the middle of a split: each time a fresh one takes over where the
    // last piece was saved, and every piece is there once, in order.
    struct KillingFeedback : RecordingFeedback {
        QList<int> killAfter;
        int kills = 0;
        void pieceSaved(const QString& path) override
        {
            RecordingFeedback::pieceSaved(path);
            if (killAfter.contains(saved.size()) && killNewestOwnOffice()) {
                ++kills;
            }
        }
    };
    const QString source = convert(makeFodt("dying", 6), "dying.odt", "writer8");
    KillingFeedback feedback;
    feedback.killAfter = {2, 4};
    SplitDocument(source, 1, feedback);
    QCOMPARE(feedback.kills, 2);
    QStringList expected;
    for (int page = 1; page <= 6; ++page) {
        expected << QString("dying (Page %1).odt").arg(page);
    }
    QCOMPARE(feedback.saved.size(), 6);
    for (int page = 1; page <= 6; ++page) {
        QCOMPARE(QFileInfo(feedback.saved[page - 1]).fileName(), expected[page - 1]);
        int count = 0;
        const QString text = pdfTextOf(feedback.saved[page - 1], &count);
        QCOMPARE(count, 1);
        for (int other = 1; other <= 6; ++other) {
            QCOMPARE(text.contains(QString("Text of page %1 of dying").arg(other)), other == page);
        }
    }
    expectCleanFolder(m_folder, expected + QStringList{"dying.odt"});
}

void SplitDocumentTest::officeEndsWithAStoppedProgram_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("temporariesRemoved"); // a killed program can remove nothing
    QTest::newRow("killed") << int(SIGKILL) << false;
    QTest::newRow("terminated") << int(SIGTERM) << true;
    QTest::newRow("interrupted") << int(SIGINT) << true;
}

void SplitDocumentTest::officeEndsWithAStoppedProgram()
{
    // A program stopped in the middle of a split must not leave its office behind, nor, when
    // it is given the chance, its temporary files.
    QFETCH(int, signal);
    QFETCH(bool, temporariesRemoved);
    const QString tool =
        QDir(qEnvironmentVariable("QUILLORY_BUILD_DIR")).filePath("tests/split-one");
    if (!QFileInfo(tool).isExecutable()) {
        QSKIP("split-one is not built");
    }
    const QString source = convert(makeFodt("stopped", 3), "stopped.odt", "writer8");
    QProcess program;
    program.start(tool, {source, "1"});
    QVERIFY(program.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    const auto temporaries = [&] {
        return QDir(m_folder).entryList({"tmp*"}, QDir::Files | QDir::Hidden);
    };
    while ((ownOffices(program.processId()) == 0 || temporaries().isEmpty()) &&
           timer.elapsed() < 60000) {
        QTest::qWait(50);
    }
    QCOMPARE(ownOffices(program.processId()), 1);
    QVERIFY(!temporaries().isEmpty());
    const qint64 pid = program.processId();
    ::kill(static_cast<pid_t>(pid), signal);
    QVERIFY(program.waitForFinished(10000));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    timer.restart();
    while (ownOffices(pid) > 0 && timer.elapsed() < 10000) {
        QTest::qWait(50);
    }
    QCOMPARE(ownOffices(pid), 0);
    if (temporariesRemoved) {
        QCOMPARE(temporaries(), QStringList());
    }
}

void SplitDocumentTest::installedOfficeAsksNothing()
{
    ScriptedDialogs dialogs;
    QVERIFY(CheckWordInstalled(dialogs));
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(ownOffices(), m_officesBefore); // the office it started is gone again
    // The program's own running office (the one this test holds) never counts as the user's:
    // its real process entry, copied into a process table of its own, is not reported.
    const QString marker = OfficeProcess::commandLineMarker() + QString::number(getpid()) + "-";
    QString ownEntry;
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline("/proc/" + entry + "/cmdline");
        QFile comm("/proc/" + entry + "/comm");
        if (cmdline.open(QIODevice::ReadOnly) && comm.open(QIODevice::ReadOnly) &&
            comm.readAll().trimmed() == "soffice.bin" &&
            QString::fromUtf8(cmdline.readAll().replace('\0', ' ')).contains(marker)) {
            ownEntry = entry;
        }
    }
    QVERIFY(!ownEntry.isEmpty());
    const QString proc = QDir(m_folder).filePath("proc");
    QDir().mkpath(proc + "/" + ownEntry);
    for (const char* name : {"comm", "cmdline"}) {
        QFile from("/proc/" + ownEntry + "/" + name); // sizes read 0 there: copy by reading
        QFile to(proc + "/" + ownEntry + "/" + name);
        QVERIFY(from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly));
        QVERIFY(to.write(from.readAll()) > 0);
    }
    QVERIFY(!IsWordRunning(proc));
    // The same entry without the program's profile and pipe name is a user's office, which the
    // program never touches and so never asks about.
    QFile cmdline(proc + "/" + ownEntry + "/cmdline");
    QVERIFY(cmdline.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cmdline.write(QByteArray(QUILLORY_LO_PROGRAM_DIR "/soffice.bin\0--writer\0"));
    cmdline.close();
    QVERIFY(!IsWordRunning(proc));
    QFile::remove(proc + "/" + ownEntry + "/comm");
    QCOMPARE(CheckWordOpen(dialogs, proc), false);
    QVERIFY(dialogs.messages.isEmpty());
}

void SplitDocumentTest::pageSetupRoundTripsInPoints()
{
    const QString source = convert(makeFodt("setup", 1), "setup.odt", "writer8");
    auto document = m_office->open(source);
    PageSetup setup = document->pageSetup(1);
    QCOMPARE(setup.orientation, 0);
    QVERIFY(qAbs(setup.pageWidth - 595.3) < 0.5); // 21 cm
    QVERIFY(qAbs(setup.leftMargin - 56.7) < 0.5); // 2 cm
    setup.orientation = 1;
    setup.pageWidth = 792;
    setup.pageHeight = 612;
    setup.topMargin = 36;
    setup.leftMargin = 90;
    setup.mirrorMargins = true;
    document->setPageSetup(setup);
    const QString saved = QDir(m_folder).filePath("setup2.odt");
    document->saveAs(saved);
    document->close();
    auto again = m_office->open(saved);
    const PageSetup read = again->pageSetup(1);
    QCOMPARE(read.orientation, 1);
    QVERIFY(qAbs(read.pageWidth - 792) < 0.1);
    QVERIFY(qAbs(read.pageHeight - 612) < 0.1);
    QVERIFY(qAbs(read.topMargin - 36) < 0.1);
    QVERIFY(qAbs(read.leftMargin - 90) < 0.1);
    QVERIFY(read.mirrorMargins);
    QVERIFY(!again->isReadOnlyProtected());
    QCOMPARE(again->filterName(), QString("writer8"));
}

void SplitDocumentTest::rtfColumnsKeepTheirPages_data()
{
    QTest::addColumn<QString>("section");
    // The RTF import puts text of several columns into a section; its export drops the section's
    // columns once a page style is set on the first paragraph, as a piece starting later than
    // page 1 has, and as a document whose first page has a style of its own has from the start.
    QTest::newRow("two columns") << "\\sectd\\cols2\\colsx720";
    QTest::newRow("two columns, first page of its own")
        << "\\sectd\\pgnrestart\\cols2\\colsx440\\titlepg";
}

void SplitDocumentTest::rtfColumnsKeepTheirPages()
{
    QFETCH(QString, section);
    QString rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Serif;}}\\paperw12240"
                  "\\paperh15840\\margl1440\\margr1440\\margt1440\\margb1440" +
                  section + "\n";
    for (int i = 1; i <= 120; ++i) {
        rtf += QString("\\pard\\plain Para%1 ").arg(i) +
               QString("alpha beta gamma delta epsilon ").repeated(8) + "\\par\n";
    }
    rtf += "}";
    const QString source = QDir(m_folder).filePath("columns.rtf");
    QVERIFY(TestDocuments::writeFile(source, rtf.toLatin1()));
    int pages = 0;
    const QStringList sourcePages = pdfTextOf(source, &pages).split('\f');
    QVERIFY2(pages >= 7, "the fixture should run over three pieces");

    RecordingFeedback feedback;
    SplitDocument(source, 3, feedback);
    QCOMPARE(feedback.saved.size(), (pages + 2) / 3);
    for (int i = 0; i < feedback.saved.size(); ++i) {
        int count = 0;
        const QStringList piecePages = pdfTextOf(feedback.saved[i], &count).split('\f');
        QCOMPARE(count, std::min(3, pages - 3 * i));
        for (int page = 0; page < count; ++page) {
            QCOMPARE(piecePages[page].simplified(), sourcePages[3 * i + page].simplified());
        }
    }
}

QTEST_GUILESS_MAIN(SplitDocumentTest)
#include "tst_splitdocument.moc"
