// The order in which pieces are cut out, against a fake document that records every step and
// keeps which pages the cuts leave, so that each save can be checked against its piece.
#include "office/halving.h"

#include <QtTest>

namespace {
using Ranges = QList<QPair<int, int>>;

// Pieces of three pages each over a document of 3 * count pages.
Ranges piecesOfThree(int count)
{
    // For example, count 2 gives {1,3} and {4,6} over a document of six pages.
    Ranges ranges;
    for (int i = 0; i < count; ++i) {
        ranges.append({3 * i + 1, 3 * i + 3});
    }
    return ranges;
}

// One piece saved: its path and the pages the document held at that moment.
struct Save {
    QString path;
    int first = 0;
    int last = 0;
    // Set to true by saveCut (inside begin/end) and false by savePiece, so a test can tell which
    // path saved each piece.
    bool halved = false; // saved from the nested cuts, not by itself
};

// A fake CutSteps that keeps no document, only the page range the cuts leave. keepUpTo pushes the
// current range and shortens it. keepFrom goes back to the range saved by its matching keepUpTo
// and moves the start. takeBack restores a pushed range. Saves record the range shown at that
// moment.
class RecordingDocument : public CutSteps {
public:
    explicit RecordingDocument(int pageCount)
        : m_pageCount(pageCount)
        , m_shown{1, pageCount}
    {
    }

    // whole() reports this value. begin clears it, and end and reload set it. A test may set it to
    // false beforehand to stand for a document left cut.
    bool isWhole = true;
    // Marks are lost at the first narrowing made once that many pieces are saved; each count is
    // used once, in order.
    QList<int> loseMarksAfterSaves;
    // Saving this path fails (an office that stops, say).
    QString failingPath;

    QStringList log;
    QList<Save> saves;
    int reloads = 0;

    QPair<int, int> shown() const { return m_shown; }
    int openNarrowings() const { return m_open; }

    bool whole() override { return isWhole; }

    Trim begin(int first, int last) override
    {
        log << QStringLiteral("begin %1-%2").arg(first).arg(last);
        isWhole = false;
        m_nested = true;
        m_shown = {first, last};
        // Tells whether pages before first and after last have to be cut. For example, begin(7,
        // 15) over 20 pages gives {true, true}.
        return {first > 1, last < m_pageCount};
    }

    Narrowing keepUpTo(int last) override
    {
        loseMarksIfDue();
        log << QStringLiteral("up to %1").arg(last);
        // The narrowing's state is the index of the range pushed here, which keepFrom and takeBack
        // use to return to it.
        m_states.append(m_shown);
        ++m_open;
        m_shown.second = last;
        return {static_cast<int>(m_states.size()) - 1, true};
    }

    Narrowing keepFrom(const Narrowing& upTo, int first) override
    {
        loseMarksIfDue();
        log << QStringLiteral("from %1").arg(first);
        // Starts from the range before the matching keepUpTo, not from the current one. After "up
        // to 6", "up to 3" and the save of 1-3, "from 4" with the second state restores 1-6 and
        // yields 4-6.
        m_shown = m_states.at(upTo.state);
        m_shown.first = first;
        return {upTo.state, true};
    }

    void takeBack(const Narrowing& step) override
    {
        log << QStringLiteral("back");
        m_shown = m_states.at(step.state);
        --m_open;
    }

    void saveCut(int firstPage, const QString& path) override
    {
        // A cut may only be saved between begin and end, and the piece's first page must be the
        // first page still shown.
        QVERIFY(m_nested);
        QCOMPARE(firstPage, m_shown.first);
        fail(path);
        log << QStringLiteral("save %1-%2").arg(m_shown.first).arg(m_shown.second);
        saves.append({path, m_shown.first, m_shown.second, true});
    }

    void end(const Trim&) override
    {
        log << QStringLiteral("end");
        m_shown = {1, m_pageCount};
        m_nested = false;
        isWhole = true;
    }

    void savePiece(int first, int last, const QString& path, bool reloadNext) override
    {
        QVERIFY(!m_nested || !isWhole);
        fail(path);
        log << QStringLiteral("piece %1-%2%3")
                   .arg(first)
                   .arg(last)
                   .arg(reloadNext ? QStringLiteral(" reload next") : QString());
        saves.append({path, first, last, false});
    }

    void reload() override
    {
        log << QStringLiteral("reload");
        ++reloads;
        m_shown = {1, m_pageCount};
        // Clears every range and narrowing, as a freshly read document would have none.
        m_states.clear();
        m_open = 0;
        m_nested = false;
        isWhole = true;
    }

private:
    void loseMarksIfDue()
    {
        // Throws at a narrowing once the number of saves equals the next count. With {2}, the
        // first narrowing after two saves throws, and that count is then used up.
        if (!loseMarksAfterSaves.isEmpty() && loseMarksAfterSaves.front() == saves.size()) {
            loseMarksAfterSaves.removeFirst();
            log << QStringLiteral("marks lost");
            throw MarksLost();
        }
    }

    void fail(const QString& path)
    {
        if (path == failingPath) {
            log << QStringLiteral("failed");
            // Thrown before the piece is logged or recorded, so a failed piece never appears in
            // saves.
            throw AppError(QStringLiteral("Saving %1 failed").arg(path));
        }
    }

    int m_pageCount;
    QPair<int, int> m_shown; // the pages the cuts leave
    QList<QPair<int, int>> m_states;
    int m_open = 0;
    bool m_nested = false;
};

// Runs the strategy, recording the order of the callbacks.
struct Run {
    QStringList callbacks; // "path i" and "saved i", in order
    QList<int> saved;

    // The path requests also go into the document's log, so the log shows where each path is asked
    // for among the cut steps.
    void operator()(RecordingDocument& document, CutStrategy strategy, const Ranges& ranges)
    {
        SavePieces(
            document, strategy, ranges,
            [&](int i) {
                callbacks << QStringLiteral("path %1").arg(i);
                document.log << QStringLiteral("path %1").arg(i);
                return QStringLiteral("piece%1").arg(i);
            },
            [&](int i) {
                callbacks << QStringLiteral("saved %1").arg(i);
                saved << i;
            });
    }
};

QList<int> upTo(int count)
{
    QList<int> list;
    for (int i = 0; i < count; ++i) {
        list << i;
    }
    return list;
}

// Every piece saved once, in order, each asked for its path right before and told right after,
// and each saved while the document held exactly its pages.
void verifyAllSavedInOrder(const Run& run, const RecordingDocument& document, const Ranges& ranges)
{
    // Each piece must be saved once, in order, with its path asked right before and the saved
    // callback right after, and with the document holding exactly that piece's pages.
    QCOMPARE(run.saved, upTo(static_cast<int>(ranges.size())));
    QStringList expected;
    for (int i = 0; i < ranges.size(); ++i) {
        expected << QStringLiteral("path %1").arg(i) << QStringLiteral("saved %1").arg(i);
    }
    QCOMPARE(run.callbacks, expected);
    QCOMPARE(document.saves.size(), ranges.size());
    for (int i = 0; i < ranges.size(); ++i) {
        const Save& save = document.saves[i];
        QCOMPARE(save.path, QStringLiteral("piece%1").arg(i));
        QCOMPARE(qMakePair(save.first, save.last), ranges[i]);
    }
}
} // namespace

class HalvingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void halvesInOrder_data();
    void halvesInOrder();
    void fourPiecesStepByStep();
    void continuesFromTheFirstPiecesPages();
    void piecesByThemselves_data();
    void piecesByThemselves();
    void lostMarksReadTheDocumentAgain_data();
    void lostMarksReadTheDocumentAgain();
    void failedPieceIsReported_data();
    void failedPieceIsReported();
};

void HalvingTest::halvesInOrder_data()
{
    QTest::addColumn<int>("pieces");
    for (int pieces : {3, 4, 5, 8, 13}) {
        QTest::addRow("%d pieces", pieces) << pieces;
    }
}

void HalvingTest::halvesInOrder()
{
    QFETCH(int, pieces);
    const Ranges ranges = piecesOfThree(pieces);
    RecordingDocument document(3 * pieces);
    Run run;
    run(document, CutStrategy::Halving, ranges);

    verifyAllSavedInOrder(run, document, ranges);
    for (const Save& save : std::as_const(document.saves)) {
        QVERIFY(save.halved);
    }
    // One cut between each two neighbouring pieces, every cut taken back, the document whole.
    QCOMPARE(document.log.count(QStringLiteral("begin 1-%1").arg(3 * pieces)), 1);
    // n pieces need n - 1 cuts. Each cut is one "up to" and one "from", and all of them are taken
    // back before "end".
    QCOMPARE(document.log.filter(QStringLiteral("up to ")).size(), pieces - 1);
    QCOMPARE(document.log.filter(QStringLiteral("from ")).size(), pieces - 1);
    QCOMPARE(document.openNarrowings(), 0);
    QCOMPARE(document.log.last(), QStringLiteral("end"));
    QVERIFY(document.whole());
    QCOMPARE(document.reloads, 0);
}

void HalvingTest::fourPiecesStepByStep()
{
    RecordingDocument document(12);
    Run run;
    run(document, CutStrategy::Halving, piecesOfThree(4));
    // The trace: begin 1-12. Up to 6 keeps 1-12, and up to 3 keeps 1-6. After the save of 1-3,
    // from 4 restores 1-6 as 4-6. Back returns to 1-6, from 7 restores 1-12 as 7-12, and up to 9
    // keeps 7-12. From 10 gives 10-12, and two backs return to 1-12.
    const QStringList expected{
        QStringLiteral("begin 1-12"), QStringLiteral("up to 6"),  QStringLiteral("up to 3"),
        QStringLiteral("path 0"),     QStringLiteral("save 1-3"), QStringLiteral("from 4"),
        QStringLiteral("path 1"),     QStringLiteral("save 4-6"), QStringLiteral("back"),
        QStringLiteral("from 7"),     QStringLiteral("up to 9"),  QStringLiteral("path 2"),
        QStringLiteral("save 7-9"),   QStringLiteral("from 10"),  QStringLiteral("path 3"),
        QStringLiteral("save 10-12"), QStringLiteral("back"),     QStringLiteral("back"),
        QStringLiteral("end"),
    };
    QCOMPARE(document.log, expected);
}

void HalvingTest::continuesFromTheFirstPiecesPages()
{
    // Going on after a failure: the pieces left run from page 7 to 15 of 20 pages.
    RecordingDocument document(20);
    const Ranges ranges{{7, 9}, {10, 12}, {13, 15}};
    Run run;
    run(document, CutStrategy::Halving, ranges);
    // begin covers only the pages of the remaining pieces, from the first range's start to the
    // last range's end, not the whole document.
    QCOMPARE(document.log.first(), QStringLiteral("begin 7-15"));
    QCOMPARE(run.saved, (QList<int>{0, 1, 2}));
    QCOMPARE(document.saves[0].first, 7);
    QCOMPARE(document.saves[2].last, 15);
}

void HalvingTest::piecesByThemselves_data()
{
    QTest::addColumn<CutStrategy>("strategy");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("reloadNext");

    // One or two pieces, or a document that is not whole, are saved with savePiece alone, with no
    // begin. Only ReloadEachPiece asks for a reload after each piece.
    QTest::newRow("one piece") << CutStrategy::Halving << 1 << true << false;
    QTest::newRow("two pieces") << CutStrategy::Halving << 2 << true << false;
    QTest::newRow("document left cut by a failure") << CutStrategy::Halving << 5 << false << false;
    QTest::newRow("piece by piece") << CutStrategy::PieceByPiece << 5 << true << false;
    QTest::newRow("reload each piece") << CutStrategy::ReloadEachPiece << 5 << true << true;
}

void HalvingTest::piecesByThemselves()
{
    QFETCH(CutStrategy, strategy);
    QFETCH(int, pieces);
    QFETCH(bool, whole);
    QFETCH(bool, reloadNext);
    const Ranges ranges = piecesOfThree(pieces);
    RecordingDocument document(3 * pieces);
    document.isWhole = whole;
    Run run;
    run(document, strategy, ranges);

    verifyAllSavedInOrder(run, document, ranges);
    QStringList expected;
    for (int i = 0; i < pieces; ++i) {
        expected << QStringLiteral("path %1").arg(i)
                 << QStringLiteral("piece %1-%2%3")
                        .arg(ranges[i].first)
                        .arg(ranges[i].second)
                        .arg(reloadNext ? QStringLiteral(" reload next") : QString());
    }
    QCOMPARE(document.log, expected);
}

void HalvingTest::lostMarksReadTheDocumentAgain_data()
{
    QTest::addColumn<int>("pieces");
    QTest::addColumn<QList<int>>("loseAfterSaves");
    QTest::addColumn<int>("reloads");
    QTest::addColumn<QList<int>>("byThemselves"); // pieces saved outside the halving

    // With {0}, marks are lost at the first narrowing, and all seven pieces are saved alone with
    // no reload. {2} reloads once and halves the five left. {5} saves the last two alone without
    // reloading. {3,3} reloads once, loses marks again at once, and saves the five left alone.
    QTest::newRow("lost at the start: every piece by itself") << 7 << QList<int>{0} << 0 << upTo(7);
    QTest::newRow("lost after two of seven: the five left halved again")
        << 7 << QList<int>{2} << 1 << QList<int>{};
    QTest::newRow("lost twice") << 9 << QList<int>{1, 4} << 2 << QList<int>{};
    QTest::newRow("lost with two left: those by themselves")
        << 7 << QList<int>{5} << 0 << QList<int>{5, 6};
    QTest::newRow("lost again at the start after reading again")
        << 8 << QList<int>{3, 3} << 1 << QList<int>{3, 4, 5, 6, 7};
}

void HalvingTest::lostMarksReadTheDocumentAgain()
{
    QFETCH(int, pieces);
    QFETCH(QList<int>, loseAfterSaves);
    QFETCH(int, reloads);
    QFETCH(QList<int>, byThemselves);
    const Ranges ranges = piecesOfThree(pieces);
    RecordingDocument document(3 * pieces);
    document.loseMarksAfterSaves = loseAfterSaves;
    Run run;
    run(document, CutStrategy::Halving, ranges);

    verifyAllSavedInOrder(run, document, ranges);
    QCOMPARE(document.reloads, reloads);
    QList<int> alone;
    for (int i = 0; i < document.saves.size(); ++i) {
        if (!document.saves[i].halved) {
            alone << i;
        }
    }
    QCOMPARE(alone, byThemselves);
    // After each reload the halving starts over from the first piece not yet saved.
    int seen = 0;
    for (int i = 0; i < document.log.size(); ++i) {
        if (document.log[i] == QLatin1String("reload") && i + 1 < document.log.size() &&
            document.log[i + 1].startsWith(QLatin1String("begin"))) {
            // The saves logged before the reload count the finished pieces. The next begin must
            // start at the first page of the next piece: lost after two of seven gives "begin
            // 7-21".
            const int savedBefore = document.log.mid(0, i).filter(QStringLiteral("save ")).size();
            QCOMPARE(document.log[i + 1], QStringLiteral("begin %1-%2")
                                              .arg(ranges[savedBefore].first)
                                              .arg(ranges.back().second));
            ++seen;
        }
    }
    QCOMPARE(seen, reloads);
}

void HalvingTest::failedPieceIsReported_data()
{
    QTest::addColumn<CutStrategy>("strategy");
    QTest::addColumn<int>("pieces");
    QTest::addColumn<int>("failing");

    // Failures at the first, a middle and the last piece of a halving, and in a save of a piece by
    // itself, all end the run.
    QTest::newRow("halving, first piece") << CutStrategy::Halving << 5 << 0;
    QTest::newRow("halving, a middle piece") << CutStrategy::Halving << 5 << 2;
    QTest::newRow("halving, last piece") << CutStrategy::Halving << 5 << 4;
    QTest::newRow("by itself") << CutStrategy::Halving << 2 << 1;
    QTest::newRow("piece by piece") << CutStrategy::PieceByPiece << 4 << 2;
}

void HalvingTest::failedPieceIsReported()
{
    QFETCH(CutStrategy, strategy);
    QFETCH(int, pieces);
    QFETCH(int, failing);
    RecordingDocument document(3 * pieces);
    document.failingPath = QStringLiteral("piece%1").arg(failing);
    Run run;
    try {
        run(document, strategy, piecesOfThree(pieces));
        QFAIL("the failure of a piece was not reported");
    } catch (const MarksLost&) {
        QFAIL("a failed save was taken for lost marks");
    } catch (const AppError& error) {
        QCOMPARE(error.description(), QStringLiteral("Saving piece%1 failed").arg(failing));
    }
    // The pieces before it are saved and told; the failing one was asked for its path only,
    // and nothing after it was tried.
    QCOMPARE(run.saved, upTo(failing));
    QCOMPARE(run.callbacks.last(), QStringLiteral("path %1").arg(failing));
    QCOMPARE(document.log.last(), QStringLiteral("failed"));
    // A failed save must not trigger the reload used for lost marks.
    QCOMPARE(document.reloads, 0);
}

QTEST_GUILESS_MAIN(HalvingTest)
#include "tst_halving.moc"
