// The command line's answers to bad and informative usage: no document is touched.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each data row runs the built executable once and checks its exit code plus a substring of
// standard output and of standard error; an empty substring skips the check for that stream.
class CliUsageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void usage_data();
    void usage();

private:
    // The same build-folder path the split tests use; QUILLORY_BUILD_DIR must be set by the test
    // runner.
    QString program() const
    {
        return qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/quillory-split");
    }
};

void CliUsageTest::usage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("stdoutHas");
    QTest::addColumn<QString>("stderrHas");

    // Rows with status 0 are informative and print to standard output; status 2 rows are usage
    // errors reported on standard error. Several rows pass --help alone to check separate parts of
    // the same help text.
    QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: quillory-split"
                          << "";
    QTest::newRow("help/short") << QStringList{"-h"} << 0 << "--pages N"
                                << "";
    QTest::newRow("help/no-verify") << QStringList{"--help"} << 0 << "--no-verify"
                                    << "";
    QTest::newRow("help/exit-3") << QStringList{"--help"} << 0 << "3 every document was split"
                                 << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "quillory-split 1."
                             << "";
    QTest::newRow("no-paths") << QStringList{} << 2 << ""
                              << "Name at least one document or folder";
    // Accepted page counts are whole numbers from 1 to 32767; zero, negatives, fractions, text and
    // 40000 are all rejected, with the bad value echoed in quotes.
    QTest::newRow("pages/zero") << QStringList{"-n", "0", "a.docx"} << 2 << ""
                                << "whole number from 1 to 32767, not \"0\"";
    QTest::newRow("pages/negative") << QStringList{"--pages", "-3", "a.docx"} << 2 << ""
                                    << "not \"-3\"";
    QTest::newRow("pages/not-a-number") << QStringList{"--pages", "abc", "a.docx"} << 2 << ""
                                        << "not \"abc\"";
    QTest::newRow("pages/fraction") << QStringList{"--pages", "2.5", "a.docx"} << 2 << ""
                                    << "not \"2.5\"";
    QTest::newRow("pages/too-big") << QStringList{"--pages", "40000", "a.docx"} << 2 << ""
                                   << "not \"40000\"";
    QTest::newRow("pages/missing-value") << QStringList{"--pages"} << 2 << ""
                                         << "Missing value after '--pages'";
    // a.docx is never created by this test, so these errors come from argument checking alone.
    QTest::newRow("out/missing-folder")
        << QStringList{"--out", "/nonexistent/quillory-out", "a.docx"} << 2 << ""
        << "The output folder \"/nonexistent/quillory-out\" does not exist.";
    QTest::newRow("unknown-option") << QStringList{"--frobnicate", "a.docx"} << 2 << ""
                                    << "Unknown option 'frobnicate'";
    QTest::newRow("help/jobs") << QStringList{"--help"} << 0 << "[-j N | --jobs N]"
                               << "";
    // Jobs are limited to whole numbers from 1 to 8; both --jobs and -j are checked.
    QTest::newRow("jobs/zero") << QStringList{"--jobs", "0", "a.docx"} << 2 << ""
                               << "Jobs must be a whole number from 1 to 8, not \"0\"";
    QTest::newRow("jobs/short-too-many") << QStringList{"-j", "9", "a.docx"} << 2 << ""
                                         << "not \"9\"";
    QTest::newRow("jobs/not-a-number") << QStringList{"-j", "all", "a.docx"} << 2 << ""
                                       << "not \"all\"";
    QTest::newRow("ext/empty") << QStringList{"--ext", "", "a.docx"} << 2 << ""
                               << "extension pattern must not be empty";
}

void CliUsageTest::usage()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, stdoutHas);
    QFETCH(QString, stderrHas);

    QProcess process;
    process.start(program(), arguments);
    // A 30-second limit; none of these runs converts a document.
    QVERIFY(process.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(process.readAllStandardError());
    // Requiring a normal exit keeps a crash from passing as an exit code.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), status);
    if (!stdoutHas.isEmpty()) {
        QVERIFY2(out.contains(stdoutHas), qPrintable(out));
    }
    if (!stderrHas.isEmpty()) {
        QVERIFY2(err.contains(stderrHas), qPrintable(err));
    }
    // Usage errors must leave standard output empty, so anything reading piece paths from it gets
    // none.
    if (status == 2) {
        QVERIFY2(out.isEmpty(), "usage errors print nothing on standard output");
    }
}

QTEST_GUILESS_MAIN(CliUsageTest)
#include "tst_cli_usage.moc"
