// The command line splitting real documents with a real LibreOffice.
#include "split/fodtwriter.h"
#include "support/testdocuments.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each test runs the built split executable as a child process on .docx fixtures made inside one
// temporary work folder that lasts for the whole test case. It then checks the exit status, the
// piece paths printed one per line on standard output, standard error, and the files left on disk.
class CliSplitTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void splitsIntoOutFolder();
    void splitsBesideSourceAndWalksFolders();
    void badDocumentIsReportedAndNextOneSplits();
    void tooShortDocumentGivesNoPieces();
    void differingPieceIsWarnedAbout_data();
    void differingPieceIsWarnedAbout();

private:
    // The result of one run. If the process does not finish in time, status stays -1 and out and
    // err stay empty, so a hang fails the status checks instead of blocking the test.
    struct Run {
        qint64 pid = 0;
        int status = -1;
        QStringList out;
        QString err;
    };
    // misreadPage: the test-only setting that has the check misread that page of the source.
    Run split(const QStringList& arguments, int misreadPage = 0);
    QString makeDocx(const QString& folder, const QString& name, int pages);
    static QStringList officesStartedBy(qint64 pid);

    // Holds the fixtures, every output folder and the conversion profile; QTemporaryDir removes it
    // with all its contents when the test object is destroyed.
    QTemporaryDir m_work;
    // Profile folder passed to every TestDocuments::convert call; it lies inside m_work, so it
    // goes away with it.
    QString m_profile;
    QString m_threePages; // a 3-page .docx made once
};

// Runs once before all tests, so the three-page fixture is converted only once and later tests
// copy or read it. An empty path means the fixture could not be made, and every later test would
// be meaningless.
void CliSplitTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    m_profile = m_work.filePath(QStringLiteral("convert-profile"));
    m_threePages =
        makeDocx(m_work.filePath(QStringLiteral("fixtures")), QStringLiteral("three"), 3);
    QVERIFY(!m_threePages.isEmpty());
}

// Writes a flat .fodt into the work folder root with one page per number, each reading "Text of
// page N.", then converts it to .docx in folder. It returns an empty string when the .fodt cannot
// be written.
QString CliSplitTest::makeDocx(const QString& folder, const QString& name, int pages)
{
    QDir().mkpath(folder);
    const QString fodt = QDir(m_work.path()).filePath(name + QStringLiteral(".fodt"));
    FodtWriter writer;
    for (int page = 1; page <= pages; ++page) {
        writer.page(QStringLiteral("Text of page %1.").arg(page));
    }
    if (!writer.write(fodt)) {
        return {};
    }
    return TestDocuments::convert(fodt, QStringLiteral("docx"), folder, m_profile);
}

// The offices a program started carry its process id in their pipe name.
QStringList CliSplitTest::officesStartedBy(qint64 pid)
{
    // With -f, pgrep matches against the whole command line, so any process whose arguments
    // contain the pipe name built from pid is listed, one process id per line; no match gives an
    // empty list.
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"),
                {QStringLiteral("-f"), QStringLiteral("pipe,name=quillory-lo-%1-").arg(pid)});
    pgrep.waitForFinished();
    return QString::fromLocal8Bit(pgrep.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CliSplitTest::Run CliSplitTest::split(const QStringList& arguments, int misreadPage)
{
    Run run;
    QProcess process;
    // The variable is set only for a positive page; with 0 the child inherits the test's
    // environment untouched.
    if (misreadPage > 0) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QUILLORY_TEST_MISREAD_PAGE"),
                           QString::number(misreadPage));
        process.setProcessEnvironment(environment);
    }
    // QUILLORY_BUILD_DIR must be set by the test runner; if it is unset, the path becomes
    // "/quillory-split", the start fails and waitForFinished returns false.
    process.start(qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/quillory-split"),
                  arguments);
    // Recorded right after start, so officesStartedBy can search for leftovers by this id after
    // the child has exited.
    run.pid = process.processId();
    // A five-minute limit, because each run converts documents; on timeout the child is killed and
    // the Run keeps status -1.
    if (!process.waitForFinished(300000)) {
        process.kill();
        return run;
    }
    run.status = process.exitCode();
    // SkipEmptyParts drops the empty item after the final newline, so out holds exactly one path
    // per printed line.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput())
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

void CliSplitTest::splitsIntoOutFolder()
{
    const QString out = m_work.filePath(QStringLiteral("out-1"));
    QVERIFY(QDir().mkpath(out));

    // -n 2 on three pages gives "Page 1-2" and a shorter last piece; a single-page piece is named
    // "(Page 3)" with no range.
    const Run run =
        split({QStringLiteral("-n"), QStringLiteral("2"), QStringLiteral("-o"), out, m_threePages});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QStringList expected = {QDir(out).filePath(QStringLiteral("three (Page 1-2).docx")),
                                  QDir(out).filePath(QStringLiteral("three (Page 3).docx"))};
    QCOMPARE(run.out, expected);
    for (const QString& piece : expected) {
        QVERIFY2(QFileInfo::exists(piece), qPrintable(piece));
    }
    // Nothing but the pieces is left in the output folder, and no office keeps running.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 2);
    QVERIFY(run.pid > 0);
    // The process has already exited here, so any office still carrying its id in the pipe name
    // would show up as a leftover.
    QCOMPARE(officesStartedBy(run.pid), QStringList());
}

void CliSplitTest::splitsBesideSourceAndWalksFolders()
{
    const QString tree = m_work.filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/sub")));
    QVERIFY(QFile::copy(m_threePages, tree + QStringLiteral("/a.docx")));
    QVERIFY(QFile::copy(m_threePages, tree + QStringLiteral("/sub/b.docx")));
    QVERIFY(TestDocuments::writeFile(tree + QStringLiteral("/notes.txt"), "not a document"));

    // Given a folder, the program walks it including sub/, skips notes.txt without failing (status
    // 0) and writes each piece beside its source. --pages 3 on three pages gives a single "Page
    // 1-3" piece per document.
    const Run run = split({QStringLiteral("--pages"), QStringLiteral("3"), tree});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.out, (QStringList{tree + QStringLiteral("/a (Page 1-3).docx"),
                                   tree + QStringLiteral("/sub/b (Page 1-3).docx")}));
    QVERIFY(QFileInfo::exists(tree + QStringLiteral("/sub/b (Page 1-3).docx")));
}

void CliSplitTest::badDocumentIsReportedAndNextOneSplits()
{
    const QString folder = m_work.filePath(QStringLiteral("bad"));
    QVERIFY(QDir().mkpath(folder));
    const QString broken = folder + QStringLiteral("/broken.docx");
    // A ZIP local-header signature followed by junk, so the file starts like a .docx container but
    // holds no document.
    QVERIFY(TestDocuments::writeFile(broken, QByteArray("PK\x03\x04") +
                                                 QByteArray(" this is no document")));
    const QString good = folder + QStringLiteral("/good.docx");
    QVERIFY(QFile::copy(m_threePages, good));

    const Run run = split({QStringLiteral("-n"), QStringLiteral("3"), broken, good});
    // Status 1 while the good document still yields its piece: one failure does not stop the
    // remaining documents.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("broken.docx")), qPrintable(run.err));
    QCOMPARE(run.out, QStringList{folder + QStringLiteral("/good (Page 1-3).docx")});
    // Neither document leaves a temporary file behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void CliSplitTest::tooShortDocumentGivesNoPieces()
{
    const QString out = m_work.filePath(QStringLiteral("out-short"));
    QVERIFY(QDir().mkpath(out));
    const Run run =
        split({QStringLiteral("-n"), QStringLiteral("5"), QStringLiteral("-o"), out, m_threePages});
    QCOMPARE(run.status, 1);
    QVERIFY2(
        run.err.contains(QStringLiteral(
            "You want to split by 5 pages, but document 'three.docx' contains only 3 page(s).")),
        qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(QDir(out).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void CliSplitTest::differingPieceIsWarnedAbout_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<bool>("broken"); // a document that cannot be split comes first
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("warned");

    // A checked run with a differing piece exits 3; --no-verify skips the check, giving 0 and no
    // warning; when a document fails, status 1 outranks 3, yet the warning still appears.
    QTest::newRow("checked") << QStringList{} << false << 3 << true;
    QTest::newRow("--no-verify") << QStringList{"--no-verify"} << false << 0 << false;
    QTest::newRow("a failed document outweighs it") << QStringList{} << true << 1 << true;
}

void CliSplitTest::differingPieceIsWarnedAbout()
{
    QFETCH(QStringList, options);
    QFETCH(bool, broken);
    QFETCH(int, status);
    QFETCH(bool, warned);

    // The data tag gives each row its own output folder, so file counts from earlier rows do not
    // mix in.
    const QString out =
        m_work.filePath(QStringLiteral("out-differing-%1").arg(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(out));
    QStringList arguments =
        options + QStringList{QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-o"), out};
    if (broken) {
        // The broken file is written one level above out, not inside it, so the file count of out
        // still covers only the pieces.
        const QString brokenPath = out + QStringLiteral("/../broken-differing.docx");
        QVERIFY(TestDocuments::writeFile(brokenPath, QByteArray("PK\x03\x04 no document")));
        arguments << brokenPath;
    }
    // The broken document is named before the good one, so it is handled first.
    arguments << m_threePages;

    // The check reads page 2 of the source wrong, so its piece differs however it is cut.
    const Run run = split(arguments, 2);
    QCOMPARE(run.status, status);
    // The piece is kept, with the others.
    const QStringList pieces = {QDir(out).filePath(QStringLiteral("three (Page 1).docx")),
                                QDir(out).filePath(QStringLiteral("three (Page 2).docx")),
                                QDir(out).filePath(QStringLiteral("three (Page 3).docx"))};
    QCOMPARE(run.out, pieces);
    // All three pieces stay on disk: a piece that differs is warned about but not removed.
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 3);
    const QString warning =
        QStringLiteral("warning: The piece \"%1\" should hold page 2 of 'three.docx', but its "
                       "page 1 begins with \"Text\" where page 2 of the source begins with "
                       "\"quillorymisread\".")
            .arg(pieces[1]);
    const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Filtering on "warning" requires exactly this one warning line when warned and no warning
    // line otherwise.
    QCOMPARE(lines.filter(QStringLiteral("warning")),
             warned ? QStringList{warning} : QStringList{});
}

QTEST_GUILESS_MAIN(CliSplitTest)
#include "tst_cli_split.moc"
