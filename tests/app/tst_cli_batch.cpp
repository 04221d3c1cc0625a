// Batches on the command line with real offices: an office that dies under a batch, a document
// that brings its office down twice, and two workers splitting documents of the same name at once.
#include "office/officeprofiles.h"
#include "split/fodtwriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <csignal>

namespace {
QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class CliBatchTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void officeKilledMidBatchIsReplacedAndTheBatchGoesOn();
    void documentThatDownsItsOfficeTwiceFailsAlone();
    void twoWorkersNeverWriteTheSameFile();

private:
    // A split run watched while it works: its lines so far and the offices it has run.
    struct Run {
        QProcess* process = nullptr;
        qint64 pid = 0;
        QStringList out;
        QString err;
        int status = -1;
        QSet<int> officeNumbers; // the start numbers of the offices seen
        int mostOfficesAtOnce = 0;
        QList<OfficeProfiles::RunningOffice> offices; // at the last look
    };
    Run start(const QStringList& arguments);
    // Reads the run's output and looks at its offices until until() holds or the run has ended;
    // each look also calls onLook. Returns whether until() held.
    bool watch(Run& run, const std::function<bool()>& until,
               const std::function<void()>& onLook = {});
    void finish(Run& run);
    static QList<OfficeProfiles::RunningOffice> officesOf(qint64 pid);
    static int kill(const QList<OfficeProfiles::RunningOffice>& offices);
    QString makeDocument(const QString& folder, const QString& name, int pages, const QString& tag);

    QTemporaryDir m_work;
    QString m_cache;
};

void CliBatchTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    // The program's runs and office profiles stay inside the test's own folder.
    m_cache = m_work.filePath(QStringLiteral("cache"));
}

QString CliBatchTest::makeDocument(const QString& folder, const QString& name, int pages,
                                   const QString& tag)
{
    QDir().mkpath(folder);
    FodtWriter writer;
    for (int page = 1; page <= pages; ++page) {
        writer.page(QStringLiteral("Text of page %1 of %2.").arg(page).arg(tag));
    }
    const QString path = QDir(folder).filePath(name);
    return writer.write(path) ? path : QString();
}

CliBatchTest::Run CliBatchTest::start(const QStringList& arguments)
{
    Run run;
    run.process = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_cache);
    run.process->setProcessEnvironment(environment);
    run.process->start(
        qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/quillory-split"), arguments);
    run.process->waitForStarted();
    run.pid = run.process->processId();
    return run;
}

QList<OfficeProfiles::RunningOffice> CliBatchTest::officesOf(qint64 pid)
{
    // The offices a program starts carry its process id in their pipe name.
    const QString prefix = QStringLiteral("quillory-lo-%1-").arg(pid);
    QList<OfficeProfiles::RunningOffice> offices;
    for (const OfficeProfiles::RunningOffice& office : OfficeProfiles::runningOffices()) {
        if (office.pipeName.startsWith(prefix)) {
            offices.append(office);
        }
    }
    return offices;
}

int CliBatchTest::kill(const QList<OfficeProfiles::RunningOffice>& offices)
{
    int killed = 0;
    for (const OfficeProfiles::RunningOffice& office : offices) {
        killed += ::kill(pid_t(office.pid), SIGKILL) == 0 ? 1 : 0;
    }
    return killed;
}

bool CliBatchTest::watch(Run& run, const std::function<bool()>& until,
                         const std::function<void()>& onLook)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray pending;
    const QString prefix = QStringLiteral("quillory-lo-%1-").arg(run.pid);
    while (timer.elapsed() < 300000) {
        run.process->waitForReadyRead(20);
        // The offices are looked at before the output is read: an office seen here was started
        // before the lines read next were printed.
        run.offices = officesOf(run.pid);
        pending += run.process->readAllStandardOutput();
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            run.out << QString::fromLocal8Bit(pending.left(end));
            pending.remove(0, end + 1);
        }
        run.err += QString::fromLocal8Bit(run.process->readAllStandardError());
        run.mostOfficesAtOnce = std::max(run.mostOfficesAtOnce, int(run.offices.size()));
        for (const OfficeProfiles::RunningOffice& office : run.offices) {
            run.officeNumbers.insert(
                office.pipeName.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toInt());
        }
        if (until()) {
            return true;
        }
        if (onLook) {
            onLook();
        }
        if (run.process->state() == QProcess::NotRunning && run.process->bytesAvailable() == 0) {
            return until();
        }
    }
    return false;
}

void CliBatchTest::finish(Run& run)
{
    watch(run, [] { return false; });
    if (!run.process->waitForFinished(1000)) {
        run.process->kill();
        run.process->waitForFinished();
    }
    run.status = run.process->exitStatus() == QProcess::NormalExit ? run.process->exitCode() : -1;
    run.process->deleteLater();
    run.process = nullptr;
}

// The office killed while the second of four documents is cut: that document is read again by a
// fresh office and split whole, the others are split by that same office, and none is left.
void CliBatchTest::officeKilledMidBatchIsReplacedAndTheBatchGoesOn()
{
    const QString folder = m_work.filePath(QStringLiteral("killed/in"));
    const QString out = m_work.filePath(QStringLiteral("killed/out"));
    QVERIFY(QDir().mkpath(out));
    QStringList arguments{QStringLiteral("-n"), QStringLiteral("1"),  QStringLiteral("--jobs"),
                          QStringLiteral("1"),  QStringLiteral("-o"), out};
    QStringList expected;
    const QStringList names{"a", "b", "c", "d"};
    for (const QString& name : names) {
        const QString path = makeDocument(folder, name + QStringLiteral(".fodt"), 6, name);
        QVERIFY(!path.isEmpty());
        arguments << path;
        for (int page = 1; page <= 6; ++page) {
            expected << QStringLiteral("%1/%2 (Page %3).fodt").arg(out, name).arg(page);
        }
    }

    Run run = start(arguments);
    QVERIFY2(watch(run, [&] { return run.out.size() > 6; }), qPrintable(run.err));
    QVERIFY(kill(officesOf(run.pid)) > 0);
    finish(run);

    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, expected);
    QCOMPARE(filesIn(out).size(), expected.size());
    for (int page = 1; page <= 6; ++page) {
        QVERIFY(contentOf(QStringLiteral("%1/b (Page %2).fodt").arg(out).arg(page))
                    .contains(QStringLiteral("Text of page %1 of b.").arg(page).toUtf8()));
    }
    // One office for the batch, and one after the kill: not one per document.
    QCOMPARE(run.officeNumbers, (QSet<int>{1, 2}));
    QCOMPARE(officesOf(run.pid).size(), 0);
    QCOMPARE(filesIn(folder).size(), names.size());
}

// Every office that works on the second document is killed, as if the document brought it down:
// after a fresh office fell over on it as well, the document is reported with the pages it lacks,
// and the next one is split.
void CliBatchTest::documentThatDownsItsOfficeTwiceFailsAlone()
{
    const QString folder = m_work.filePath(QStringLiteral("crash/in"));
    const QString out = m_work.filePath(QStringLiteral("crash/out"));
    QVERIFY(QDir().mkpath(out));
    const QString first = makeDocument(folder, QStringLiteral("a.fodt"), 2, QStringLiteral("a"));
    const QString bad = makeDocument(folder, QStringLiteral("b.fodt"), 12, QStringLiteral("b"));
    const QString last = makeDocument(folder, QStringLiteral("c.fodt"), 2, QStringLiteral("c"));
    QVERIFY(!first.isEmpty() && !bad.isEmpty() && !last.isEmpty());

    Run run = start({QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-j"),
                     QStringLiteral("1"), QStringLiteral("-o"), out, first, bad, last});
    // From the first piece of b on, every office of the run is killed until b is reported.
    QVERIFY2(watch(run, [&] { return run.out.size() > 2; }), qPrintable(run.err));
    int kills = 0;
    QVERIFY2(watch(
                 run, [&] { return run.err.contains(QLatin1String("'b.fodt'")); },
                 [&] { kills += kill(run.offices); }),
             qPrintable(run.err));
    finish(run);

    QCOMPARE(run.status, 1);
    // The office that had split a, the one b was tried with once more, and a fresh one for c.
    QCOMPARE(kills, 2);
    QCOMPARE(run.officeNumbers, (QSet<int>{1, 2, 3}));
    QVERIFY2(run.err.contains(QLatin1String("of 'b.fodt' were not saved")), qPrintable(run.err));
    QCOMPARE(run.out.mid(0, 2), (QStringList{out + QStringLiteral("/a (Page 1).fodt"),
                                             out + QStringLiteral("/a (Page 2).fodt")}));
    QCOMPARE(run.out.mid(run.out.size() - 2),
             (QStringList{out + QStringLiteral("/c (Page 1).fodt"),
                          out + QStringLiteral("/c (Page 2).fodt")}));
    QVERIFY(contentOf(out + QStringLiteral("/c (Page 2).fodt")).contains("Text of page 2 of c."));
    // Only pieces in the output folder, nothing but the sources beside them, no office left.
    for (const QString& name : filesIn(out)) {
        QVERIFY2(name.contains(QLatin1String(" (Page ")), qPrintable(name));
    }
    QCOMPARE(filesIn(folder), (QStringList{"a.fodt", "b.fodt", "c.fodt"}));
    QCOMPARE(officesOf(run.pid).size(), 0);
}

// Two workers at once, each given documents whose pieces want the same names as the other's
// sources: every piece is a file of its own, holding its own source's page, named as a run of one
// worker names it.
void CliBatchTest::twoWorkersNeverWriteTheSameFile()
{
    const QString root = m_work.filePath(QStringLiteral("workers"));
    const QString out = root + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    struct Source {
        QString folder;
        QString name;
        int pages;
    };
    const QList<Source> sources = {
        {"x", "r", 3}, {"y", "r", 4}, {"x", "s", 2}, {"y", "s", 3}, {"z", "r", 2}};
    QStringList arguments{QStringLiteral("-n"), QStringLiteral("1"),  QStringLiteral("--jobs"),
                          QStringLiteral("2"),  QStringLiteral("-o"), out};
    QStringList expected;
    QHash<QString, QByteArray> pageOf; // piece name -> the text it must hold
    QHash<QString, int> taken;         // "r (Page 1)" -> how many sources made it so far
    for (const Source& source : sources) {
        const QString tag = source.folder + QLatin1Char('-') + source.name;
        const QString path = makeDocument(root + QLatin1Char('/') + source.folder,
                                          source.name + QStringLiteral(".fodt"), source.pages, tag);
        QVERIFY(!path.isEmpty());
        arguments << path;
        for (int page = 1; page <= source.pages; ++page) {
            const QString planned = QStringLiteral("%1 (Page %2)").arg(source.name).arg(page);
            const int n = ++taken[planned];
            const QString name =
                planned + (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + ".fodt";
            expected << out + QLatin1Char('/') + name;
            pageOf.insert(name,
                          QStringLiteral("Text of page %1 of %2.").arg(page).arg(tag).toUtf8());
        }
    }

    Run run = start(arguments);
    finish(run);

    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, expected);
    QCOMPARE(filesIn(out).size(), expected.size());
    for (auto it = pageOf.cbegin(); it != pageOf.cend(); ++it) {
        QVERIFY2(contentOf(out + QLatin1Char('/') + it.key()).contains(it.value()),
                 qPrintable(it.key()));
    }
    // The two workers did work at once, each with an office of its own.
    QCOMPARE(run.mostOfficesAtOnce, 2);
    QCOMPARE(officesOf(run.pid).size(), 0);
}

QTEST_GUILESS_MAIN(CliBatchTest)
#include "tst_cli_batch.moc"
