// The check of saved pieces with a real LibreOffice: what it reads of each page, that a piece
// holding its pages passes, and that one that does not is caught and cut again.
#include "office/office.h"
#include "office/officedocument.h"
#include "split/pagecheck.h"
#include "split/piecechecker.h"

#include "../support/testenvironment.h"
#include "fodtwriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
QByteArray digest(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

QStringList firstAndLastWords(const QList<PageEnds>& pages)
{
    QStringList words;
    for (const PageEnds& page : pages) {
        words << PageCheck::firstWord(page) + QLatin1Char('/') + PageCheck::lastWord(page);
    }
    return words;
}
} // namespace

class PieceCheckerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void readsTheEndsOfEveryPage();
    void pageBrokenInsideAParagraph();
    void pieceHoldingItsPagesPasses_data();
    void pieceHoldingItsPagesPasses();
    void piecesOfATableReadAsTheirSourcePages_data();
    void piecesOfATableReadAsTheirSourcePages();
    void pieceIsReadWithItsFieldsUpdated();
    void pageOfAFrameAloneHasNoWords_data();
    void pageOfAFrameAloneHasNoWords();
    void hiddenTextIsNotRead_data();
    void hiddenTextIsNotRead();
    void differingPieceIsCaughtAndCutAgain();
    void pieceThatStillDiffersIsReported();

private:
    QString write(const FodtWriter& writer, const QString& name);
    // The document written as base.fodt, saved as base.format ("odt", "docx").
    QString saveIn(const FodtWriter& writer, const QString& base, const QString& format);
    QString fourPages(const QString& format);

    std::unique_ptr<IsolatedSettings> m_settings;
    QTemporaryDir m_work;
    std::unique_ptr<Office> m_office;
};

void PieceCheckerTest::initTestCase()
{
    m_settings = std::make_unique<IsolatedSettings>();
    QVERIFY(m_work.isValid());
    m_office = std::make_unique<Office>();
    m_office->start();
}

void PieceCheckerTest::cleanupTestCase()
{
    m_office->quit();
}

QString PieceCheckerTest::write(const FodtWriter& writer, const QString& name)
{
    const QString path = m_work.filePath(name);
    return writer.write(path) ? path : QString();
}

QString PieceCheckerTest::saveIn(const FodtWriter& writer, const QString& base,
                                 const QString& format)
{
    const QString fodt = write(writer, base + QStringLiteral(".fodt"));
    const QString target = m_work.filePath(base + QLatin1Char('.') + format);
    auto document = m_office->open(fodt);
    document->saveAs(target, format == QLatin1String("docx") ? QStringLiteral("MS Word 2007 XML")
                                                             : QStringLiteral("writer8"));
    document->close();
    return target;
}

// Four pages with several paragraphs each, a rule-like first line on page 2 and a table on page
// 4, saved in the format given ("odt", "docx").
QString PieceCheckerTest::fourPages(const QString& format)
{
    FodtWriter writer;
    writer.page(QStringLiteral("Alpha opens page one."))
        .text(QStringLiteral("Middle of one."))
        .text(QStringLiteral("Page one closes with omega."));
    writer.page(QStringLiteral("— * —")).text(QStringLiteral("Bravo after the rule.")).text("");
    writer.text(QStringLiteral("Ends with sierra."));
    writer.page(QStringLiteral("Charlie, third page: tango!"));
    writer.pageTable(QStringLiteral("Delta"), 3);
    return saveIn(writer, QStringLiteral("four"), format);
}

void PieceCheckerTest::readsTheEndsOfEveryPage()
{
    auto document = m_office->open(fourPages(QStringLiteral("odt")));
    const QList<PageEnds> pages = document->pageEnds();
    // Lines without a word are passed over; a page may begin in a table, but its end is read
    // outside tables (the table of page 4 fills it: nothing outside it).
    QCOMPARE(firstAndLastWords(pages),
             (QStringList{"Alpha/omega", "Bravo/sierra", "Charlie/tango", "Delta/"}));
    QCOMPARE(pages.at(0).firstLine, QStringLiteral("Alpha opens page one."));
    QCOMPARE(pages.size(), document->pageCount());
}

void PieceCheckerTest::pageBrokenInsideAParagraph()
{
    // One paragraph of numbered words running over three pages: each page ends with the word
    // before the one its next page begins with, wherever the layout broke it.
    QStringList words;
    for (int i = 1; i <= 1500; ++i) {
        words << QStringLiteral("w%1").arg(i);
    }
    FodtWriter writer;
    writer.page(words.join(QLatin1Char(' ')));
    auto document = m_office->open(write(writer, QStringLiteral("long.fodt")));
    const QList<PageEnds> pages = document->pageEnds();
    QVERIFY2(pages.size() >= 2, qPrintable(QString::number(pages.size())));
    QCOMPARE(PageCheck::firstWord(pages.first()), QStringLiteral("w1"));
    QCOMPARE(PageCheck::lastWord(pages.last()), QStringLiteral("w1500"));
    for (qsizetype p = 0; p + 1 < pages.size(); ++p) {
        const int last = PageCheck::lastWord(pages[p]).mid(1).toInt();
        const int next = PageCheck::firstWord(pages[p + 1]).mid(1).toInt();
        QVERIFY2(last > 1 && next == last + 1,
                 qPrintable(QStringLiteral("page %1 ends with w%2, the next begins with w%3")
                                .arg(p + 1)
                                .arg(last)
                                .arg(next)));
    }
}

void PieceCheckerTest::pieceHoldingItsPagesPasses_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("odt") << "odt";
    QTest::newRow("docx") << "docx";
}

void PieceCheckerTest::pieceHoldingItsPagesPasses()
{
    QFETCH(QString, format);
    const QString source = fourPages(format);
    auto document = m_office->open(source);
    PieceChecker checker(*document, source);
    const QString piece = m_work.filePath(QStringLiteral("piece-2-4.") + format);
    document->savePages(2, 4, piece);
    const QByteArray before = digest(piece);

    QCOMPARE(checker.check(*m_office, 2, 4, piece), QString());
    QCOMPARE(digest(piece), before); // a piece that holds its pages is left as it is
}

void PieceCheckerTest::piecesOfATableReadAsTheirSourcePages_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("odt") << "odt";
    QTest::newRow("docx") << "docx";
}

void PieceCheckerTest::piecesOfATableReadAsTheirSourcePages()
{
    // A table with a repeated heading row runs over several pages after a paragraph. A piece cut
    // inside it begins with the emptied paragraph the cut keeps and holds the heading row once,
    // as a row of its own; the source's page shows the repeated copy. Both must read as the same
    // first line, whichever cell the cursor enters the table by.
    QFETCH(QString, format);
    FodtWriter writer;
    writer.page(QStringLiteral("Opening words.")).headedTable(QStringLiteral("entry"), 150);
    const QString fodt = write(writer, QStringLiteral("headed.fodt"));
    const QString source = m_work.filePath(QStringLiteral("headed.") + format);
    {
        auto document = m_office->open(fodt);
        document->saveAs(source, format == QLatin1String("docx")
                                     ? QStringLiteral("MS Word 2007 XML")
                                     : QStringLiteral("writer8"));
        document->close();
    }
    auto document = m_office->open(source);
    PieceChecker checker(*document, source);
    const int pages = document->pageCount();
    QVERIFY2(pages >= 4, qPrintable(QString::number(pages)));
    for (const auto& [first, last] : {std::pair{2, 3}, std::pair{3, 3}, std::pair{4, pages}}) {
        const QString piece =
            m_work.filePath(QStringLiteral("headed-%1-%2.%3").arg(first).arg(last).arg(format));
        document->savePages(first, last, piece);
        QCOMPARE(checker.difference(*m_office, first, last, piece), QString());
    }
}

void PieceCheckerTest::pieceIsReadWithItsFieldsUpdated()
{
    // A reference whose stored text fills pages shows one word once the fields are updated, as
    // they are when the piece is printed or exported: the check reads the piece that way.
    QStringList words;
    for (int i = 1; i <= 1200; ++i) {
        words << QStringLiteral("stale");
    }
    FodtWriter stale;
    stale.page(QStringLiteral("Alpha begins.")).staleReference(words.join(QLatin1Char(' ')));
    stale.text(QStringLiteral("Omega ends."));
    const QString piece = write(stale, QStringLiteral("stale.fodt"));
    FodtWriter fresh;
    fresh.page(QStringLiteral("Alpha begins.")).staleReference(QStringLiteral("target"));
    fresh.text(QStringLiteral("Omega ends."));
    const QString source = write(fresh, QStringLiteral("fresh.fodt"));
    {
        auto loaded = m_office->open(piece);
        QVERIFY2(loaded->pageCount() >= 2, "the stored text should fill more than a page");
        loaded->updateFields();
        QCOMPARE(loaded->pageCount(), 1);
    }
    auto document = m_office->open(source);
    PieceChecker checker(*document, source);
    QCOMPARE(checker.difference(*m_office, 1, 1, piece), QString());
}

void PieceCheckerTest::pageOfAFrameAloneHasNoWords_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("odt") << "odt";
    QTest::newRow("docx") << "docx";
}

void PieceCheckerTest::pageOfAFrameAloneHasNoWords()
{
    // A cover page whose words all lie in a frame has no line of main text: read from below, the
    // view goes on up into the page's header, whose words are not the page's.
    QFETCH(QString, format);
    FodtWriter writer;
    writer.framePage(QStringLiteral("Framed words")).page(QStringLiteral("Second page words."));
    auto document = m_office->open(saveIn(writer, QStringLiteral("cover"), format));
    QCOMPARE(firstAndLastWords(document->pageEnds()), (QStringList{"/", "Second/words"}));
}

void PieceCheckerTest::hiddenTextIsNotRead_data()
{
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("format");
    QTest::newRow("hidden words before shown ones") << "12"
                                                    << "odt";
    // A paragraph all hidden first: there the view's "start of page" is the page's header.
    QTest::newRow("a paragraph all hidden first, docx") << "Heading copy"
                                                        << "docx";
    QTest::newRow("a paragraph all hidden first, odt") << "Heading copy"
                                                       << "odt";
}

void PieceCheckerTest::hiddenTextIsNotRead()
{
    // A piece may open with hidden text (copies of the headings above its first page, say): a
    // page's words are the ones it shows, never its header's.
    QFETCH(QString, hidden);
    QFETCH(QString, format);
    FodtWriter writer;
    if (hidden == QLatin1String("12")) {
        writer.textAfterHidden(hidden, QStringLiteral("Content begins here."));
    } else {
        writer.hiddenParagraph(hidden).text(QStringLiteral("Content begins here."));
    }
    writer.text(QStringLiteral("And ends there."));
    auto document = m_office->open(saveIn(writer, QStringLiteral("hidden"), format));
    QCOMPARE(firstAndLastWords(document->pageEnds()), QStringList{"Content/there"});
}

void PieceCheckerTest::differingPieceIsCaughtAndCutAgain()
{
    const QString source = fourPages(QStringLiteral("odt"));
    auto document = m_office->open(source);
    PieceChecker checker(*document, source);
    const QString piece = m_work.filePath(QStringLiteral("piece-1-2.odt"));
    document->savePages(1, 2, piece);

    // Held against the wrong plan, the piece differs, by its page count or its words.
    QCOMPARE(checker.difference(*m_office, 1, 3, piece), QStringLiteral("it has 2 pages, not 3"));
    QCOMPARE(checker.difference(*m_office, 2, 3, piece),
             QStringLiteral("its page 1 begins with \"Alpha\" where page 2 of the source begins "
                            "with \"Bravo\""));

    // check() cuts it again from the source: the file then holds the pages asked for.
    QCOMPARE(checker.check(*m_office, 2, 3, piece), QString());
    auto again = m_office->open(piece);
    QCOMPARE(firstAndLastWords(again->pageEnds()), (QStringList{"Bravo/sierra", "Charlie/tango"}));
}

void PieceCheckerTest::pieceThatStillDiffersIsReported()
{
    const QString source = fourPages(QStringLiteral("odt"));
    auto document = m_office->open(source);
    qputenv("QUILLORY_TEST_MISREAD_PAGE", "3");
    PieceChecker checker(*document, source);
    qunsetenv("QUILLORY_TEST_MISREAD_PAGE");
    const QString piece = m_work.filePath(QStringLiteral("piece-3.odt"));
    document->savePages(3, 3, piece);

    // Cut again or not, the piece cannot match a page read wrong: what differs is said, and the
    // piece (the second cut) is kept.
    QCOMPARE(checker.check(*m_office, 3, 3, piece),
             QStringLiteral("its page 1 begins with \"Charlie\" where page 3 of the source "
                            "begins with \"quillorymisread\""));
    QVERIFY(QFileInfo::exists(piece));
    // A file the office cannot read differs too.
    QVERIFY(checker.difference(*m_office, 4, 4, m_work.filePath(QStringLiteral("none.odt")))
                .startsWith(QLatin1String("it could not be laid out again")));
}

QTEST_GUILESS_MAIN(PieceCheckerTest)
#include "tst_piecechecker.moc"
