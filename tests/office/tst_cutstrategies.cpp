// Every cut strategy against a real office: each piece holds exactly its pages, whichever way
// the pieces were cut out, one loaded document serving every strategy in turn.
#include "office/office.h"
#include "office/officedocument.h"
#include "support/pagetexts.h"
#include "support/testenvironment.h"

#include "split/fodtwriter.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(CutStrategy)

class CutStrategiesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void piecesHoldTheirPages_data();
    void piecesHoldTheirPages();

private:
    IsolatedSettings m_settings;
    QTemporaryDir m_work;
    std::unique_ptr<Office> m_office;
    std::unique_ptr<OfficeDocument> m_document; // loaded once, for every strategy in turn
    QString m_source;
    QStringList m_sourcePages;
};

void CutStrategiesTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    // Text pages, a table whose rows run over three pages, a page opened by a frame in an empty
    // paragraph and one opened by a heading: each kind of page start the cutter knows.
    FodtWriter writer;
    writer.page(QStringLiteral("Text of page 1"))
        .page(QStringLiteral("Text of page 2"))
        .table(QStringLiteral("Row"), 120)
        .page(QStringLiteral("Text after the table"))
        .framePage(QStringLiteral("Framed text"))
        .headingPage(QStringLiteral("Heading page"))
        .page(QStringLiteral("Last page"));
    const QString fodt = m_work.filePath(QStringLiteral("source.fodt"));
    QVERIFY(writer.write(fodt));
    m_office = std::make_unique<Office>();
    m_office->start();
    m_source = m_work.filePath(QStringLiteral("source.odt"));
    auto converted = m_office->open(fodt);
    converted->saveAs(m_source, QStringLiteral("writer8"));
    converted->close();
    m_sourcePages = pageTexts(*m_office, m_source, m_work.filePath(QStringLiteral("look.pdf")));
    QVERIFY2(m_sourcePages.size() >= 7, qPrintable(m_sourcePages.join(QLatin1Char('|'))));
    m_document = m_office->open(m_source);
    QCOMPARE(m_document->pageCount(), m_sourcePages.size());
}

void CutStrategiesTest::cleanupTestCase()
{
    m_document.reset();
    if (m_office) {
        m_office->quit();
    }
}

void CutStrategiesTest::piecesHoldTheirPages_data()
{
    QTest::addColumn<CutStrategy>("strategy");
    QTest::addColumn<int>("pagesPerPiece");
    // In this order on one loaded document: a strategy that leaves it cut (reload each piece)
    // comes before the halving, which must then read it again first.
    QTest::newRow("piece by piece") << CutStrategy::PieceByPiece << 2;
    QTest::newRow("halving") << CutStrategy::Halving << 1;
    QTest::newRow("reload each piece") << CutStrategy::ReloadEachPiece << 2;
    QTest::newRow("halving after a reload") << CutStrategy::Halving << 2;
    QTest::newRow("halving once whole again") << CutStrategy::Halving << 3;
}

void CutStrategiesTest::piecesHoldTheirPages()
{
    QFETCH(CutStrategy, strategy);
    QFETCH(int, pagesPerPiece);
    const int pages = static_cast<int>(m_sourcePages.size());
    QList<QPair<int, int>> ranges;
    for (int first = 1; first <= pages; first += pagesPerPiece) {
        ranges.append({first, std::min(pages, first + pagesPerPiece - 1)});
    }
    const QString folder = m_work.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(folder));
    QList<int> saved;
    m_document->savePieces(
        ranges, [&](int i) { return QDir(folder).filePath(QStringLiteral("%1.odt").arg(i)); },
        [&](int i) { saved << i; }, strategy);

    QCOMPARE(saved.size(), ranges.size());
    for (int i = 0; i < ranges.size(); ++i) {
        QCOMPARE(saved[i], i);
        const QStringList piece =
            pageTexts(*m_office, QDir(folder).filePath(QStringLiteral("%1.odt").arg(i)),
                      m_work.filePath(QStringLiteral("look.pdf")));
        const QStringList expected =
            m_sourcePages.mid(ranges[i].first - 1, ranges[i].second - ranges[i].first + 1);
        QVERIFY2(piece == expected,
                 qPrintable(QStringLiteral("piece %1 (pages %2-%3): %4\nexpected: %5")
                                .arg(i)
                                .arg(ranges[i].first)
                                .arg(ranges[i].second)
                                .arg(piece.join(QLatin1String(" | ")),
                                     expected.join(QLatin1String(" | ")))));
    }
}

QTEST_GUILESS_MAIN(CutStrategiesTest)
#include "tst_cutstrategies.moc"
