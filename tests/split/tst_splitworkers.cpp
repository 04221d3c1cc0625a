// The worker pool of the command line: how many workers, which documents go together, what they
// share, and the order in which their lines come out. No office is started here.
#include "split/piecenames.h"
#include "split/splitworkers.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

class SplitWorkersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jobCount_data();
    void jobCount();
    void sameNamesShareATask();
    void everyDocumentOnceWithSessionsApart();
    void failureOutsideDocumentsEndsTheRun();
    void linesComeTogetherInListOrder();
    void headDocumentReportsAsItGoes();
    void concurrentClaimsNeverShareAName();
};

void SplitWorkersTest::jobCount_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<quint64>("available");
    QTest::addColumn<int>("jobs");
    constexpr quint64 GiB = quint64(1) << 30;
    QTest::newRow("two cores, plenty") << 2 << 22 * GiB << 2;
    QTest::newRow("many cores capped at 4") << 16 << 64 * GiB << 4;
    QTest::newRow("memory for 3") << 8 << 7 * GiB << 3;
    QTest::newRow("memory for none still 1") << 4 << GiB << 1;
    QTest::newRow("cores unknown") << 0 << 8 * GiB << 1;
    QTest::newRow("memory unknown") << 2 << quint64(0) << 2;
}

void SplitWorkersTest::jobCount()
{
    QFETCH(int, cores);
    QFETCH(quint64, available);
    QFETCH(int, jobs);
    QCOMPARE(JobCountFor(cores, available), jobs);
}

void SplitWorkersTest::sameNamesShareATask()
{
    const QStringList documents = {"/a/r.docx", "/a/s.docx", "/b/r.docx",
                                   "/c/t.odt",  "/c/r.docx", "/d/R.docx"};
    const QList<QList<int>> expected = {{0, 2, 4}, {1}, {3}, {5}};
    QCOMPARE(WorkerTasks(documents), expected);
}

void SplitWorkersTest::everyDocumentOnceWithSessionsApart()
{
    QStringList documents;
    for (int i = 0; i < 24; ++i) {
        documents << QStringLiteral("/d%1/doc%2.docx").arg(i).arg(i % 9);
    }
    for (const int jobs : {1, 3}) {
        std::mutex mutex;
        std::map<int, OfficeSession*> sessionOf;
        std::map<int, std::thread::id> threadOf;
        std::atomic<int> running{0};
        std::atomic<int> mostAtOnce{0};
        bool twice = false;
        RunWorkers(documents, jobs, [&](int index, OfficeSession& session) {
            const int now = ++running;
            int most = mostAtOnce.load();
            while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            {
                std::lock_guard lock(mutex);
                twice = twice || sessionOf.count(index) != 0;
                sessionOf[index] = &session;
                threadOf[index] = std::this_thread::get_id();
            }
            --running;
        });
        QVERIFY2(!twice, "a document was split twice");
        QCOMPARE(int(sessionOf.size()), documents.size());
        QCOMPARE(mostAtOnce.load(), jobs);
        QSet<OfficeSession*> sessions;
        for (const auto& [index, session] : sessionOf) {
            sessions.insert(session);
            // Documents of one name are split by one worker, with its office.
            const int first = index % 9;
            QCOMPARE(session, sessionOf[first]);
            QCOMPARE(threadOf[index], threadOf[first]);
        }
        QCOMPARE(int(sessions.size()), jobs);
        if (jobs == 1) {
            QCOMPARE(threadOf[0], std::this_thread::get_id());
        }
    }
}

void SplitWorkersTest::failureOutsideDocumentsEndsTheRun()
{
    const QStringList documents = {"/a.docx", "/b.docx", "/c.docx", "/d.docx", "/e.docx"};
    std::atomic<int> done{0};
    const auto work = [&](int index, OfficeSession&) {
        if (index == 0) {
            throw std::runtime_error("out of memory");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++done;
    };
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, RunWorkers(documents, 2, work));
    QVERIFY(done.load() < documents.size() - 1);
}

void SplitWorkersTest::linesComeTogetherInListOrder()
{
    QStringList lines;
    SplitJobReporter target;
    target.pieceSaved = [&](const QString& path) { lines << QStringLiteral("out ") + path; };
    target.message = [&](const QString& text) { lines << QStringLiteral("err ") + text; };
    constexpr int documents = 6;
    OrderedReporter ordered(target, documents);
    // Documents finish in reverse order, each from a thread of its own, their lines interleaved.
    std::vector<std::thread> threads;
    std::atomic<int> turn{documents - 1};
    for (int d = 0; d < documents; ++d) {
        threads.emplace_back([&, d] {
            const SplitJobReporter reporter = ordered.forDocument(d);
            for (int piece = 1; piece <= 3; ++piece) {
                reporter.pieceSaved(QStringLiteral("%1-%2").arg(d).arg(piece));
                std::this_thread::yield();
            }
            reporter.message(QStringLiteral("note %1").arg(d));
            while (turn.load() != d) {
                std::this_thread::yield();
            }
            ordered.documentDone(d);
            --turn;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    QStringList expected;
    for (int d = 0; d < documents; ++d) {
        for (int piece = 1; piece <= 3; ++piece) {
            expected << QStringLiteral("out %1-%2").arg(d).arg(piece);
        }
        expected << QStringLiteral("err note %1").arg(d);
    }
    QCOMPARE(lines, expected);
}

void SplitWorkersTest::headDocumentReportsAsItGoes()
{
    QStringList lines;
    SplitJobReporter target;
    target.pieceSaved = [&](const QString& path) { lines << path; };
    OrderedReporter ordered(target, 3);
    const SplitJobReporter first = ordered.forDocument(0);
    const SplitJobReporter second = ordered.forDocument(1);
    const SplitJobReporter third = ordered.forDocument(2);
    first.pieceSaved(QStringLiteral("a1"));
    third.pieceSaved(QStringLiteral("c1"));
    second.pieceSaved(QStringLiteral("b1"));
    QCOMPARE(lines, QStringList{"a1"}); // at once: a one-worker run streams as before
    ordered.documentDone(2);
    QCOMPARE(lines, QStringList{"a1"});
    ordered.documentDone(0);
    QCOMPARE(lines, (QStringList{"a1", "b1"}));
    second.pieceSaved(QStringLiteral("b2"));
    QCOMPARE(lines, (QStringList{"a1", "b1", "b2"}));
    ordered.documentDone(1);
    QCOMPARE(lines, (QStringList{"a1", "b1", "b2", "c1"}));
}

void SplitWorkersTest::concurrentClaimsNeverShareAName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    constexpr int sources = 8;
    constexpr int pieces = 1500;
    QStringList sourcePaths;
    for (int s = 0; s < sources; ++s) {
        const QString folder = dir.filePath(QString::number(s));
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + QStringLiteral("/r.docx"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        sourcePaths << file.fileName();
    }
    PieceNames names;
    std::vector<QStringList> claimed(sources);
    std::vector<std::thread> threads;
    std::atomic<int> ready{0};
    for (int s = 0; s < sources; ++s) {
        threads.emplace_back([&, s] {
            ++ready;
            while (ready.load() < sources) {
                std::this_thread::yield();
            }
            for (int p = 1; p <= pieces; ++p) {
                claimed[size_t(s)] << names.claim(
                    dir.filePath(QStringLiteral("out/r (Page %1).docx").arg(p)), sourcePaths[s]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    QSet<QString> all;
    for (const QStringList& list : claimed) {
        QCOMPARE(list.size(), pieces);
        for (const QString& name : list) {
            QVERIFY2(!all.contains(name), qPrintable(name));
            all.insert(name);
        }
    }
    // Every source got one name per piece, the planned one or a numbered one beside it.
    QCOMPARE(all.size(), sources * pieces);
    QVERIFY(all.contains(dir.filePath(QStringLiteral("out/r (Page 7) (8).docx"))));
}

QTEST_GUILESS_MAIN(SplitWorkersTest)
#include "tst_splitworkers.moc"
