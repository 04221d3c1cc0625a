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

namespace {
// An engine without an office: each worker's splitter does nothing, and is told apart by its
// address, as each worker's office would be.
class FakeEngine : public SplitEngine {
public:
    // Holds the count from the last prepareWorkers call; it stays 0 when the pool never calls it,
    // which the test expects for a one-worker run.
    std::atomic<int> prepared{0};
    void prepareWorkers(int workers) override { prepared = workers; }
    // The returned splitter captures nothing and does nothing, so workers can only be told apart
    // by the address of the Splitter reference each work call receives.
    Splitter splitterForWorker() override
    {
        return [](const QString&, const SplitRequest&, SplitFeedback&) {};
    }
};

// The source is the document index as text, so events can be traced back to their document.
JobEvent saved(int document, const QString& path)
{
    JobEvent event;
    event.kind = JobEvent::Kind::PieceSaved;
    event.source = QString::number(document);
    event.path = path;
    return event;
}

// Kind is left at its default, so lineOf prints this event as a message and not as a saved piece.
JobEvent note(int document, const QString& text)
{
    JobEvent event;
    event.source = QString::number(document);
    event.text = text;
    return event;
}

// "out P" for a piece saved, "err T" for a message.
QString lineOf(const JobEvent& event)
{
    return event.kind == JobEvent::Kind::PieceSaved ? QStringLiteral("out ") + event.path
                                                    : QStringLiteral("err ") + event.text;
}
} // namespace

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

// The rows show the rule: cores, a cap of 4 and available memory each limit the count, and the
// result is never below 1. For example, 8 cores with 7 GiB gives 3, so memory is the limit there;
// 1 GiB allows none and still gives 1. A value of 0 means unknown: unknown cores give 1, while
// unknown memory sets no limit, so 2 cores give 2.
void SplitWorkersTest::jobCount_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<quint64>("available");
    QTest::addColumn<int>("jobs");
    // GiB is a quint64, so products such as 22 * GiB are computed in 64 bits and do not overflow
    // int.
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
    // All three "r.docx" entries share one task, even from different folders. "R.docx" gets a task
    // of its own, so case counts. Tasks are listed in the order of their first document.
    const QList<QList<int>> expected = {{0, 2, 4}, {1}, {3}, {5}};
    QCOMPARE(WorkerTasks(documents), expected);
}

void SplitWorkersTest::everyDocumentOnceWithSessionsApart()
{
    QStringList documents;
    // There are 24 documents with names doc0 to doc8 repeating, so index i shares its name with i
    // % 9. For example, indices 2, 11 and 20 are all doc2.
    for (int i = 0; i < 24; ++i) {
        documents << QStringLiteral("/d%1/doc%2.docx").arg(i).arg(i % 9);
    }
    for (const int jobs : {1, 3}) {
        std::mutex mutex;
        std::map<int, const SplitEngine::Splitter*> sessionOf;
        std::map<int, std::thread::id> threadOf;
        std::atomic<int> running{0};
        std::atomic<int> mostAtOnce{0};
        bool twice = false;
        FakeEngine engine;
        RunWorkers(documents, jobs, engine,
                   [&](int index, const QString& document, const SplitEngine::Splitter& splitter) {
                       // Each worker's splitter is identified by its address.
                       const SplitEngine::Splitter* session = &splitter;
                       // This also flags a call whose document does not match its index.
                       twice = twice || document != documents.at(index);
                       // This is a lock-free maximum. On failure, compare_exchange_weak reloads
                       // most, and the loop stops once the stored maximum is at least now.
                       const int now = ++running;
                       int most = mostAtOnce.load();
                       while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
                       }
                       // The sleep keeps calls overlapping, so mostAtOnce can actually reach the
                       // worker count.
                       std::this_thread::sleep_for(std::chrono::milliseconds(20));
                       {
                           std::lock_guard lock(mutex);
                           // A second call for the same index marks the run as having split a
                           // document twice.
                           twice = twice || sessionOf.count(index) != 0;
                           sessionOf[index] = session;
                           threadOf[index] = std::this_thread::get_id();
                       }
                       --running;
                       return true;
                   });
        QVERIFY2(!twice, "a document was split twice, or under another index");
        QCOMPARE(int(sessionOf.size()), documents.size());
        // This checks both that the pool never runs more than jobs at once and that it does reach
        // jobs, given nine name groups and 20 ms per call.
        QCOMPARE(mostAtOnce.load(), jobs);
        QSet<const SplitEngine::Splitter*> sessions;
        for (const auto& [index, session] : sessionOf) {
            sessions.insert(session);
            // Documents of one name are split by one worker, with its office.
            const int first = index % 9;
            QCOMPARE(session, sessionOf[first]);
            QCOMPARE(threadOf[index], threadOf[first]);
        }
        QCOMPARE(int(sessions.size()), jobs);
        // The engine hears once of workers that start at once, never of a single one.
        QCOMPARE(engine.prepared.load(), jobs == 1 ? 0 : jobs);
        // A one-worker run is expected to happen on the calling thread itself.
        if (jobs == 1) {
            QCOMPARE(threadOf[0], std::this_thread::get_id());
        }
    }
}

void SplitWorkersTest::failureOutsideDocumentsEndsTheRun()
{
    const QStringList documents = {"/a.docx", "/b.docx", "/c.docx", "/d.docx", "/e.docx"};
    std::atomic<int> done{0};
    const auto work = [&](int index, const QString&, const SplitEngine::Splitter&) {
        if (index == 0) {
            // A failure that belongs to no document, thrown from the first document, must
            // propagate out of RunWorkers.
            throw std::runtime_error("out of memory");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ++done;
        return true;
    };
    FakeEngine engine;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, RunWorkers(documents, 2, engine, work));
    // If every other document had still run, done would reach 4. Fewer shows that the throw ended
    // the run early.
    QVERIFY(done.load() < documents.size() - 1);
}

void SplitWorkersTest::linesComeTogetherInListOrder()
{
    QStringList lines;
    constexpr int documents = 6;
    OrderedEvents ordered([&](const JobEvent& event) { lines << lineOf(event); }, documents);
    // Documents finish in reverse order, each from a thread of its own, their lines interleaved.
    std::vector<std::thread> threads;
    // turn starts at the last index, so documentDone is called for 5, then 4, and so on down to 0,
    // the reverse of list order.
    std::atomic<int> turn{documents - 1};
    for (int d = 0; d < documents; ++d) {
        threads.emplace_back([&, d] {
            for (int piece = 1; piece <= 3; ++piece) {
                ordered.report(d, saved(d, QStringLiteral("%1-%2").arg(d).arg(piece)));
                std::this_thread::yield();
            }
            ordered.report(d, note(d, QStringLiteral("note %1").arg(d)));
            // Each thread reports all its lines first and only then waits for its turn, so lines
            // of all documents arrive interleaved before any document is done.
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
    // Despite interleaving and the reverse finishing order, the output is grouped per document in
    // index order, with each document's own lines in the order they were reported.
    QCOMPARE(lines, expected);
}

// Only the head document, the lowest one not yet done, passes its events through at once; the
// others are held. Here documentDone(2) releases nothing because 0 and 1 are pending.
// documentDone(0) releases b1 and makes 1 the head, so b2 passes at once. documentDone(1) then
// releases c1, since 2 is already done.
void SplitWorkersTest::headDocumentReportsAsItGoes()
{
    QStringList lines;
    OrderedEvents ordered([&](const JobEvent& event) { lines << event.path; }, 3);
    ordered.report(0, saved(0, QStringLiteral("a1")));
    ordered.report(2, saved(2, QStringLiteral("c1")));
    ordered.report(1, saved(1, QStringLiteral("b1")));
    QCOMPARE(lines, QStringList{"a1"}); // at once: a one-worker run streams as before
    ordered.documentDone(2);
    QCOMPARE(lines, QStringList{"a1"});
    ordered.documentDone(0);
    QCOMPARE(lines, (QStringList{"a1", "b1"}));
    ordered.report(1, saved(1, QStringLiteral("b2")));
    QCOMPARE(lines, (QStringList{"a1", "b1", "b2"}));
    ordered.documentDone(1);
    QCOMPARE(lines, (QStringList{"a1", "b1", "b2", "c1"}));
}

void SplitWorkersTest::concurrentClaimsNeverShareAName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Eight sources, each named r.docx in its own folder, all claim the same 1500 planned names,
    // so every name is contested eightfold.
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
            // This is a start barrier: no thread claims until all eight are running, which makes
            // the claims overlap as much as possible.
            ++ready;
            while (ready.load() < sources) {
                std::this_thread::yield();
            }
            for (int p = 1; p <= pieces; ++p) {
                // claim takes the planned output path and the source, and returns the name this
                // source gets.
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
            // The same name handed out twice, across any sources, fails here and is printed.
            QVERIFY2(!all.contains(name), qPrintable(name));
            all.insert(name);
        }
    }
    // Every source got one name per piece, the planned one or a numbered one beside it.
    QCOMPARE(all.size(), sources * pieces);
    // With eight sources wanting "r (Page 7).docx", the numbered names beside it are expected to
    // reach (8).
    QVERIFY(all.contains(dir.filePath(QStringLiteral("out/r (Page 7) (8).docx"))));
}

QTEST_GUILESS_MAIN(SplitWorkersTest)
#include "tst_splitworkers.moc"
