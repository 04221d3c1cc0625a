// The split job that the window and the command line both drive, against a scripted engine (no
// office): the events it tells, what it counts, the status it gives, where pieces go, and
// stopping.
#include "shell/apperror.h"
#include "split/splitjob.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {
// What the scripted engine does with a document: anything a real one would tell its feedback.
using Script = std::function<void(const QString& source, SplitFeedback& feedback)>;

// An engine that runs no office: each worker's splitter records the pages per piece it was asked
// for, then plays the script for the source, if any.
class ScriptedEngine : public SplitEngine {
public:
    std::map<QString, Script> scripts; // by source; a source without one saves nothing
    // Every splitter captures this engine, so all workers share one scripts map and one requests
    // list. Scripts are only looked up while a run is under way, so tests set them before calling
    // run.
    Splitter splitterForWorker() override
    {
        return [this](const QString& source, const SplitRequest& request, SplitFeedback& feedback) {
            {
                // Only the append is locked, since with several jobs more than one worker may
                // record a request at the same time.
                std::lock_guard lock(m_mutex);
                requests.append(request.layout.pagesPerPiece);
            }
            // A source with no script returns without telling anything, so the job sees a document
            // that saved no pieces.
            const auto found = scripts.find(source);
            if (found != scripts.end()) {
                found->second(source, feedback);
            }
        };
    }
    // Its order is the order in which workers reach the lock. Tests read it only after the run
    // returns.
    QList<int> requests; // the pages per piece asked, one per document handed over

private:
    std::mutex m_mutex;
};

// Saves a piece of pages first..last of source in the save folder, as the engine tells it.
void savePiece(const QString& source, SplitFeedback& feedback, int first, int last)
{
    // Tells the events in the order a piece goes through: started, saved, then done with a plan
    // whose third field is empty. For "/in/a.doc" with pages 1 to 4 and the folder beside the
    // source, the path is "/in/" plus "p1-4", that is "/in/p1-4".
    feedback.pieceStarted(first);
    const QString path =
        feedback.saveFolder(source) + QStringLiteral("p%1-%2").arg(first).arg(last);
    feedback.pieceSaved(path);
    feedback.pieceDone(PieceOutcome::Saved, PiecePlan{first, last, QString()}, path);
}

Script saves(int pieces)
{
    // A script that saves one-page pieces for pages 1 to pieces. saves(2) on "/in/two.doc" gives
    // "/in/p1-1" and "/in/p2-2".
    return [pieces](const QString& source, SplitFeedback& feedback) {
        for (int i = 1; i <= pieces; ++i) {
            savePiece(source, feedback, i, i);
        }
    };
}

// One line per event, enough to tell them apart.
QString lineOf(const JobEvent& event)
{
    using Kind = JobEvent::Kind;
    // Each kind keeps only the fields the tests compare. A message without a statement number
    // shows line -1, as the expected lines below show.
    switch (event.kind) {
    case Kind::DocumentStarted:
        return QStringLiteral("start %1 %2/%3").arg(event.source).arg(event.index).arg(event.count);
    case Kind::PieceStarted:
        return QStringLiteral("page %1").arg(event.first);
    case Kind::PieceSaved:
        return QStringLiteral("saved %1 %2-%3").arg(event.path).arg(event.first).arg(event.last);
    case Kind::PiecePlanned:
        return QStringLiteral("planned %1").arg(event.path);
    case Kind::PieceSkipped:
        return QStringLiteral("skipped %1").arg(event.path);
    case Kind::PieceDiffers:
        return QStringLiteral("differs %1: %2").arg(event.path, event.text);
    case Kind::Message:
        // The three-argument arg fills %1 to %3 at once, and the last arg fills %4 with the line.
        return QStringLiteral("%1 %2 (%3) line %4")
            .arg(event.level == JobEvent::Level::Error ? "error" : "warning", event.text,
                 event.source)
            .arg(event.line);
    case Kind::DocumentDone:
        return QStringLiteral("done %1 pieces %2 skipped %3 warnings %4 %5")
            .arg(event.source)
            .arg(event.pieces)
            .arg(event.skipped)
            .arg(event.warnings)
            .arg(event.ok ? "ok" : "failed");
    }
    // Reached only for a kind that the switch does not list.
    return QString();
}

// Bundles an engine, settings and the lines told. The callback appends under the mutex, so events
// told from different threads never write to the list together.
struct Run {
    ScriptedEngine engine;
    SplitJobSettings settings;
    QStringList lines;
    std::mutex mutex;
    // Builds a new SplitJob on each call. The settings and scripts must already be set when run is
    // called.
    SplitJobResult run(const QStringList& documents)
    {
        SplitJob job(settings, engine, [this](const JobEvent& event) {
            std::lock_guard lock(mutex);
            lines << lineOf(event);
        });
        return job.run(documents);
    }
};
} // namespace

class SplitJobTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void eventsOfADocument();
    void outcomes_data();
    void outcomes();
    void saveFolderRule_data();
    void saveFolderRule();
    void chosenFolderIsAskedAtEveryUse();
    void stopStartsNoFurtherDocument();
    void documentsAreReadWhenTheirTurnComes();
    void workersTellDocumentsInListOrder();

private:
    // The cache folder the job is pointed at. It lives as long as the test object, so it is
    // removed after the last test.
    QTemporaryDir m_cache;
};

void SplitJobTest::initTestCase()
{
    // The job clears what killed runs left in the cache: here, in a cache of the test's own.
    qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
}

void SplitJobTest::eventsOfADocument()
{
    // One document with 4 pages per piece. The script saves pages 1-4, sends a message, and
    // reports pages 5-8 as skipped to "/in/kept".
    Run r;
    r.settings.request.layout.pagesPerPiece = 4;
    r.engine.scripts["/in/a.doc"] = [](const QString& source, SplitFeedback& feedback) {
        savePiece(source, feedback, 1, 4);
        feedback.message(QStringLiteral("renamed"));
        feedback.pieceDone(PieceOutcome::Skipped, PiecePlan{5, 8, QString()}, "/in/kept");
    };

    const SplitJobResult result = r.run({"/in/a.doc"});

    // The message becomes a warning about the source. Done counts 1 saved, 1 skipped and 1
    // warning, and is still ok because a piece was saved.
    QCOMPARE(r.lines, (QStringList{"start /in/a.doc 1/1", "page 1", "saved /in/p1-4 1-4",
                                   "warning renamed (/in/a.doc) line -1", "skipped /in/kept",
                                   "done /in/a.doc pieces 1 skipped 1 warnings 1 ok"}));
    // The layout's pages per piece reaches the splitter once, for the one document handed over.
    QCOMPARE(r.engine.requests, QList<int>{4});
    QCOMPARE(result.piecesSaved, 1);
    QCOMPARE(result.status(), 0);
}

void SplitJobTest::outcomes_data()
{
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<QStringList>("messages"); // the lines of messages and differing pieces
    QTest::addColumn<int>("failed");
    // The expected value of result.status(). The rows give 0 when all documents split, 1 when any
    // failed or there were none, and 3 when a piece differed but nothing failed.
    QTest::addColumn<int>("status");

    QTest::newRow("all split") << QStringList{"/in/two.doc", "/in/one.doc"} << QStringList{} << 0
                               << 0;
    // With no documents the job tells one error with an empty source and gives status 1, yet
    // counts 0 failed documents.
    QTest::newRow("no documents") << QStringList{}
                                  << QStringList{"error No documents found to split. () line -1"}
                                  << 0 << 1;
    QTest::newRow("failure goes on to the next")
        << QStringList{"/in/broken.doc", "/in/one.doc"}
        << QStringList{"error Cannot open (/in/broken.doc) line 306"} << 1 << 1;
    QTest::newRow("failure without a statement number")
        << QStringList{"/in/odd.doc"} << QStringList{"error bad_alloc (/in/odd.doc) line -1"} << 1
        << 1;
    // A document that saves nothing counts as failed, even though it told only a warning.
    QTest::newRow("too short gives nothing: failed")
        << QStringList{"/in/short.doc"} << QStringList{"warning too short (/in/short.doc) line -1"}
        << 1 << 1;
    QTest::newRow("a piece differs") << QStringList{"/in/differs.doc", "/in/one.doc"}
                                     << QStringList{"differs /in/p1-1: has 2 pages"} << 0 << 3;
    // When one document fails and another has a differing piece, the status is 1, not 3.
    QTest::newRow("failure outweighs a differing piece")
        << QStringList{"/in/differs.doc", "/in/broken.doc"}
        << QStringList{"differs /in/p1-1: has 2 pages",
                       "error Cannot open (/in/broken.doc) line 306"}
        << 1 << 1;
}

void SplitJobTest::outcomes()
{
    QFETCH(QStringList, documents);
    QFETCH(QStringList, messages);
    QFETCH(int, failed);
    QFETCH(int, status);

    Run r;
    r.engine.scripts["/in/one.doc"] = saves(1);
    r.engine.scripts["/in/two.doc"] = saves(2);
    r.engine.scripts["/in/broken.doc"] = [](const QString&, SplitFeedback&) {
        // The last argument comes back as the message's line, 306. The error text is told and the
        // run goes on to the next document.
        throw AppError(QStringLiteral("Cannot open"), 5151, 306);
    };
    r.engine.scripts["/in/odd.doc"] = [](const QString&, SplitFeedback&) {
        // A plain standard exception is told as an error with its what() text and line -1.
        throw std::runtime_error("bad_alloc");
    };
    r.engine.scripts["/in/short.doc"] = [](const QString&, SplitFeedback& feedback) {
        feedback.message(QStringLiteral("too short"));
    };
    r.engine.scripts["/in/differs.doc"] = [](const QString& source, SplitFeedback& feedback) {
        savePiece(source, feedback, 1, 1);
        feedback.pieceDiffers(QStringLiteral("/in/p1-1"), QStringLiteral("has 2 pages"));
    };

    const SplitJobResult result = r.run(documents);

    // Keeps only the error, warning and differs lines, in the order they were told.
    QStringList told;
    for (const QString& line : std::as_const(r.lines)) {
        if (line.startsWith("error") || line.startsWith("warning") || line.startsWith("differs")) {
            told << line;
        }
    }
    QCOMPARE(told, messages);
    QCOMPARE(result.documents, documents.size());
    QCOMPARE(result.failed, failed);
    QCOMPARE(result.status(), status);
    // Every document is started and done, failed or not.
    for (const QString& document : documents) {
        // Each document has exactly one start line and one done line. The path is escaped because
        // it holds dots, and the trailing space stops a longer name that begins the same way from
        // matching.
        QCOMPARE(r.lines
                     .filter(QRegularExpression("^(start|done) " +
                                                QRegularExpression::escape(document) + " "))
                     .size(),
                 2);
    }
}

void SplitJobTest::saveFolderRule_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("chosenFolder");
    QTest::addColumn<QString>("folder");

    // With no chosen folder, pieces go beside the source: its folder with a trailing slash, "./"
    // for a bare name, and relative paths stay relative.
    QTest::newRow("beside/absolute") << "/in/sub dir/a.doc" << false << ""
                                     << "/in/sub dir/";
    QTest::newRow("beside/bare name is the current folder") << "a.doc" << false << ""
                                                            << "./";
    QTest::newRow("beside/relative") << "in/a.doc" << false << ""
                                     << "in/";
    // A chosen folder is used exactly as given, even when it is empty.
    QTest::newRow("chosen/as given") << "/in/a.doc" << true << "/out/"
                                     << "/out/";
    QTest::newRow("chosen/empty stays empty") << "/in/a.doc" << true << ""
                                              << "";
}

void SplitJobTest::saveFolderRule()
{
    QFETCH(QString, source);
    QFETCH(bool, chosen);
    QFETCH(QString, chosenFolder);
    QFETCH(QString, folder);
    // Passes nullopt when the row has no chosen folder, and otherwise passes the row's folder.
    QCOMPARE(SaveFolderFor(source, chosen ? std::optional<QString>(chosenFolder) : std::nullopt),
             folder);
}

void SplitJobTest::chosenFolderIsAskedAtEveryUse()
{
    ScriptedEngine engine;
    std::optional<QString> chosen = QStringLiteral("/out/");
    engine.scripts["/in/a.doc"] = [&](const QString& source, SplitFeedback& feedback) {
        savePiece(source, feedback, 1, 1);
        chosen.reset(); // the window's save option changes between two pieces
        savePiece(source, feedback, 2, 2);
    };
    QStringList saved;
    SplitJob job(SplitJobSettings{}, engine, [&](const JobEvent& event) {
        if (event.kind == JobEvent::Kind::PieceSaved) {
            saved << event.path;
        }
    });
    // Captures chosen by reference, so the reset made inside the script is seen on the next call.
    job.setChosenFolder([&] { return chosen; });
    job.run({"/in/a.doc"});
    QCOMPARE(saved, (QStringList{"/out/p1-1", "/in/p2-2"}));
}

void SplitJobTest::stopStartsNoFurtherDocument()
{
    ScriptedEngine engine;
    SplitJob* running = nullptr;
    engine.scripts["/in/a.doc"] = saves(1);
    engine.scripts["/in/b.doc"] = [&](const QString& source, SplitFeedback& feedback) {
        savePiece(source, feedback, 1, 1);
        running->stop(); // the user said Yes; the office is ended and the call under way fails
        throw AppError(QStringLiteral("The office has ended"), 440, 340);
    };
    engine.scripts["/in/c.doc"] = saves(1);
    QStringList lines;
    SplitJob job(SplitJobSettings{}, engine,
                 [&](const JobEvent& event) { lines << lineOf(event); });
    running = &job;

    const SplitJobResult result = job.run({"/in/a.doc", "/in/b.doc", "/in/c.doc"});

    QVERIFY(result.stopped);
    QCOMPARE(result.piecesSaved, 2);
    QVERIFY2(lines.filter("error").isEmpty(), qPrintable(lines.join('\n')));
    QVERIFY(lines.filter("/in/c.doc").isEmpty());
    // Two requests, for a and b: c is never handed to a splitter.
    QCOMPARE(engine.requests.size(), 2);

    // The next run of the same job starts afresh.
    engine.scripts["/in/b.doc"] = saves(1);
    // The stopped state is cleared when the same job runs again.
    QVERIFY(!job.run({"/in/b.doc"}).stopped);
}

void SplitJobTest::documentsAreReadWhenTheirTurnComes()
{
    ScriptedEngine engine;
    QStringList order;
    engine.scripts["/in/a.doc"] = [&](const QString&, SplitFeedback&) { order << "split a"; };
    engine.scripts["/in/b.doc"] = [&](const QString&, SplitFeedback&) { order << "split b"; };
    SplitJob job(SplitJobSettings{}, engine, [](const JobEvent&) {});
    const QStringList list{"/in/a.doc", "/in/b.doc"};
    job.run(2, [&](int index) {
        order << QStringLiteral("read %1").arg(index);
        return list.at(index);
    });
    QCOMPARE(order, (QStringList{"read 0", "split a", "read 1", "split b"}));
}

void SplitJobTest::workersTellDocumentsInListOrder()
{
    Run r;
    r.settings.jobs = 3;
    QStringList documents;
    std::mutex mutex;
    // Addresses of the PieceNames each worker's feedback gives. A single address means every
    // worker shares one object.
    QSet<const PieceNames*> names;
    for (int d = 0; d < 6; ++d) {
        const QString source = QStringLiteral("/in/%1.doc").arg(d);
        documents << source;
        // Later documents finish first.
        r.engine.scripts[source] = [&, d](const QString& source, SplitFeedback& feedback) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20 * (6 - d)));
            {
                std::lock_guard lock(mutex);
                names.insert(&feedback.pieceNames());
            }
            savePiece(source, feedback, 1, 1);
            feedback.message(QStringLiteral("note"));
        };
    }

    const SplitJobResult result = r.run(documents);

    QStringList expected;
    for (const QString& source : std::as_const(documents)) {
        expected << "saved /in/p1-1 1-1" << QStringLiteral("warning note (%1) line -1").arg(source)
                 << QStringLiteral("done %1 pieces 1 skipped 0 warnings 1 ok").arg(source);
    }
    QStringList told = r.lines;
    // Only start and page lines are dropped before comparing. Every other line must match list
    // order exactly.
    told.removeIf(
        [](const QString& line) { return line.startsWith("start ") || line.startsWith("page "); });
    QCOMPARE(told, expected);
    // Six saved pieces, one per document, and status 0 because warnings alone do not fail a
    // document that saved a piece.
    QCOMPARE(names.size(), 1); // one set of piece names for the whole job
    QCOMPARE(result.piecesSaved, 6);
    QCOMPARE(result.status(), 0);
}

// Runs the tests with a core application and no GUI, since the job needs no window.
QTEST_GUILESS_MAIN(SplitJobTest)
#include "tst_splitjob.moc"
