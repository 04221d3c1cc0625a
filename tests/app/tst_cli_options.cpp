// The command line's options for scripts (--ranges, --name, --json, --dry-run, --overwrite,
// --files-from, --null-data) where no office is needed: usage errors, told before anything is
// read, and lists of documents that are all missing, which are named without an office.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>

// Each test starts quillory-split from the folder named by QUILLORY_BUILD_DIR through run(), then
// checks only its exit status, standard output and standard error; no case here lets the program
// get as far as starting an office.
class CliOptionsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void helpNamesEveryOption();
    void usageErrors_data();
    void usageErrors();
    void filesFromLists_data();
    void filesFromLists();
    void jsonMessagesWithoutAnOffice();
    void walkFailuresInItsOwnWords();

private:
    // Outcome of one program run; status stays -1 when the run timed out or did not exit normally,
    // and out is kept as raw bytes so help text and JSON lines can be checked byte for byte.
    struct Run {
        int status = -1;
        QByteArray out;
        QString err;
    };
    // openFiles: when given, the run may hold no more files open at once than this.
    Run run(const QStringList& arguments, const QByteArray& input = QByteArray(),
            int openFiles = 0) const;

    // Working folder of every run and home of the list files and the folder tree; a QTemporaryDir
    // removes it when the test object goes.
    QTemporaryDir m_work;
};

void CliOptionsTest::initTestCase()
{
    QVERIFY(m_work.isValid());
}

// Starts the program, feeds it input, waits up to 30 seconds and collects both streams; on timeout
// or crash the streams are not read and the default Run is returned.
CliOptionsTest::Run CliOptionsTest::run(const QStringList& arguments, const QByteArray& input,
                                        int openFiles) const
{
    QProcess process;
    process.setWorkingDirectory(m_work.path());
    if (openFiles > 0) {
        // The modifier runs in the child between fork and exec, so only the program is limited,
        // never the test process; soft and hard limits are both set, so the program cannot raise
        // its own limit back.
        process.setChildProcessModifier([openFiles] {
            const rlimit limit{rlim_t(openFiles), rlim_t(openFiles)};
            ::setrlimit(RLIMIT_NOFILE, &limit);
        });
    }
    process.start(qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/quillory-split"),
                  arguments);
    // Input is written and the channel closed at once, so a program reading a list from "-"
    // reaches end of input; with no input it sees end of input straight away.
    process.write(input);
    process.closeWriteChannel();
    Run result;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        return result;
    }
    result.status = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = QString::fromLocal8Bit(process.readAllStandardError());
    return result;
}

// The help must carry every script option in the layout shown, with leading spaces and a trailing
// space or line end.
void CliOptionsTest::helpNamesEveryOption()
{
    const Run help = run({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // Each on a line of its own, as help2man and the completion read them.
    for (const char* option :
         {"  -r, --ranges SPEC ", "  -t, --name TEMPLATE ", "      --json ", "      --dry-run ",
          "      --overwrite=always|never\n", "  -T, --files-from FILE ", "  -0, --null-data "}) {
        QVERIFY2(help.out.contains(option), option);
    }
}

// Each row gives arguments and the exact first line of standard error after the "quillory-split: "
// prefix.
void CliOptionsTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // the whole first line on standard error

    // a.docx need not exist: every row's error must be told before any document is read.
    const QString doc = QStringLiteral("a.docx");
    QTest::newRow("ranges/empty item")
        << QStringList{"--ranges", "1-3,,5", doc} << "--ranges: \"1-3,,5\" holds an empty item.";
    QTest::newRow("ranges/backwards")
        << QStringList{"-r", "9-3", doc} << "--ranges: the range \"9-3\" ends before it starts.";
    QTest::newRow("ranges/not a range")
        << QStringList{"-r", "1-3,all", doc}
        << "--ranges: \"all\" is not a page, a range of pages (\"4-6\", \"8-\"), \"odd\" or "
           "\"even\".";
    QTest::newRow("ranges/empty") << QStringList{"--ranges=", doc}
                                  << "--ranges: the page list is empty.";
    // Only the repeated item 1-3 is named, not the single page 5 between them.
    QTest::newRow("ranges/given twice")
        << QStringList{"-r", "1-3,5,1-3", doc} << "--ranges: pages 1-3 are asked for twice.";
    QTest::newRow("ranges/with pages") << QStringList{"-n", "2", "-r", "1-3", doc}
                                       << "--ranges and --pages cannot be used together.";
    QTest::newRow("ranges/missing value")
        << QStringList{"--ranges"} << "Missing value after '--ranges'.";
    // With pieces of three pages, pages 1-3 and 4-6 both become "report.docx"; the message uses
    // the sample name report.docx, not the a.docx given.
    QTest::newRow("name/collision every N")
        << QStringList{"-n", "3", "--name", "{stem}{ext}", doc}
        << "--name: \"{stem}{ext}\" gives pages 1-3 and pages 4-6 the same name "
           "(\"report.docx\" for \"report.docx\"); add {first}, {last} or {index}.";
    QTest::newRow("name/collision ranges")
        << QStringList{"-r", "1-3,1-5", "-t", "{stem}-{first}{ext}", doc}
        << "--name: \"{stem}-{first}{ext}\" gives pages 1-3 and pages 1-5 the same name "
           "(\"report-1.docx\" for \"report.docx\"); add {first}, {last} or {index}.";
    QTest::newRow("name/path separator")
        << QStringList{"-t", "out/{stem}-{first}{ext}", doc}
        << "--name: a piece name cannot hold a path separator '/'.";
    QTest::newRow("name/unknown field")
        << QStringList{"-t", "{name}-{first}", doc}
        << "--name: unknown field {name} (the fields are {stem}, {ext}, {first}, {last}, "
           "{index} and {count}).";
    QTest::newRow("name/bad width") << QStringList{"-t", "{first:x}", doc}
                                    << "--name: the width in {first:x} must be a number from 1 "
                                       "to 20.";
    QTest::newRow("name/empty") << QStringList{"--name", "", doc}
                                << "--name: the template is empty.";
    QTest::newRow("overwrite/unknown")
        << QStringList{"--overwrite=sometimes", doc}
        << "--overwrite must be \"always\" or \"never\", not \"sometimes\".";
    QTest::newRow("overwrite/missing value")
        << QStringList{"--overwrite"} << "Missing value after '--overwrite'.";
    QTest::newRow("files-from/missing file")
        << QStringList{"--files-from", "/nonexistent/list.txt"}
        << "--files-from: cannot read \"/nonexistent/list.txt\": No such file or directory.";
    QTest::newRow("files-from/folder")
        << QStringList{"-T", "/"} << "--files-from: cannot read \"/\": Is a directory.";
    // The first list, /dev/null, reads as empty and is accepted; only the second list's failure is
    // the reported line.
    QTest::newRow("files-from/second list missing")
        << QStringList{"-T", "/dev/null", "-T", "/nonexistent/second"}
        << "--files-from: cannot read \"/nonexistent/second\": No such file or directory.";
    QTest::newRow("null-data/without files-from")
        << QStringList{"-0", doc} << "--null-data only tells how --files-from lists are separated.";
    QTest::newRow("json/with null")
        << QStringList{"--json", "-z", doc} << "--json and --null cannot be used together.";
}

// Usage errors exit with status 2, print the exact first line plus a hint to --help, and print
// nothing on standard output.
void CliOptionsTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    const Run result = run(arguments);
    QCOMPARE(result.status, 2);
    QCOMPARE(result.err.section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("quillory-split: ") + error);
    QVERIFY2(result.err.contains(QStringLiteral("Try 'quillory-split --help'.")),
             qPrintable(result.err));
    QVERIFY2(result.out.isEmpty(), result.out.constData());
}

void CliOptionsTest::filesFromLists_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The word LIST among the arguments is swapped for the path of a written list file; otherwise
    // the bytes go to standard input.
    QTest::addColumn<QByteArray>("list"); // written to the list file, or to standard input for "-"
    QTest::addColumn<QStringList>("named"); // the documents, in the order they are reported

    // The empty line between the two names adds no document.
    QTest::newRow("lines from a file")
        << QStringList{"-T", "LIST"} << QByteArray("missing one.docx\n\nmissing two.docx\n")
        << QStringList{"missing one.docx", "missing two.docx"};
    QTest::newRow("last line without its end")
        << QStringList{"-T", "LIST"} << QByteArray("a.docx\nb.docx")
        << QStringList{"a.docx", "b.docx"};
    // The name on the command line is reported before the names read from standard input.
    QTest::newRow("lines from standard input after the arguments")
        << QStringList{"first.docx", "--files-from", "-"} << QByteArray("second.docx\n")
        << QStringList{"first.docx", "second.docx"};
    // The byte count is passed because the literal holds NUL bytes, where a QByteArray built from
    // a bare C string would stop at the first one: 16 + 17 + 16 bytes make 49.
    QTest::newRow("NUL-separated names hold newlines and spaces")
        << QStringList{"--files-from=-", "--null-data"}
        << QByteArray("line\nbreak.docx\0 lead space.docx\0trail\\back.docx\0", 49)
        << QStringList{"line\nbreak.docx", " lead space.docx", "trail\\back.docx"};
    // 13 bytes: "x.docx", a NUL, then "y.docx" with no NUL after it, so a last name without its
    // separator still counts.
    QTest::newRow("NUL-separated, short options together")
        << QStringList{"-0T", "-"} << QByteArray("x.docx\0y.docx", 13)
        << QStringList{"x.docx", "y.docx"};
}

void CliOptionsTest::filesFromLists()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, list);
    QFETCH(QStringList, named);

    const QString listFile = m_work.filePath(QStringLiteral("list.txt"));
    QByteArray input;
    // The same list.txt is reused by each row; Truncate drops the previous row's names.
    if (arguments.contains(QStringLiteral("LIST"))) {
        QFile file(listFile);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list);
        arguments.replace(arguments.indexOf(QStringLiteral("LIST")), listFile);
    } else {
        input = list;
    }
    // None of the documents is there: each is named, in order, before any office starts.
    const Run result = run(QStringList{QStringLiteral("--json")} + arguments, input);
    QCOMPARE(result.status, 1);
    QStringList reported;
    // Every non-empty line must parse as an object; only "message" events are gathered, so
    // "document" events and others are skipped here.
    for (const QByteArray& line : result.out.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        const QJsonObject event = QJsonDocument::fromJson(line).object();
        QVERIFY2(!event.isEmpty(), line.constData());
        if (event.value(QStringLiteral("event")) == QStringLiteral("message")) {
            QCOMPARE(event.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
            const QString source = event.value(QStringLiteral("source")).toString();
            QVERIFY2(event.value(QStringLiteral("text"))
                         .toString()
                         .contains(QStringLiteral("\"%1\" cannot be split: not found").arg(source)),
                     line.constData());
            reported << source;
        }
    }
    // Order counts: the documents must be reported in list order.
    QCOMPARE(reported, named);
}

void CliOptionsTest::jsonMessagesWithoutAnOffice()
{
    const QString empty = m_work.filePath(QStringLiteral("empty-list"));
    // Opening for writing creates the empty file; the temporary QFile closes it at the end of the
    // statement.
    QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
    // An empty list is no usage error: there is nothing to split, which a run says as always.
    const Run none = run({QStringLiteral("--json"), QStringLiteral("-T"), empty});
    // Nothing to split still ends with status 1, and with --json the message goes to standard
    // output, leaving standard error empty.
    QCOMPARE(none.status, 1);
    QVERIFY2(none.err.isEmpty(), qPrintable(none.err));
    const QJsonObject message = QJsonDocument::fromJson(none.out.trimmed()).object();
    QCOMPARE(message.value(QStringLiteral("event")).toString(), QStringLiteral("message"));
    QCOMPARE(message.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
    QCOMPARE(message.value(QStringLiteral("text")).toString(),
             QStringLiteral("No documents found to split."));
    QVERIFY(message.value(QStringLiteral("source")).isNull());
    // Exactly one line: the message alone, with no event for any document.
    QCOMPARE(none.out.count('\n'), 1);

    // A missing document: its message, then the document done without pieces.
    const Run missing = run({QStringLiteral("--json"), QStringLiteral("-r"), QStringLiteral("1"),
                             QStringLiteral("quote\"back\\slash.docx")});
    QCOMPARE(missing.status, 1);
    const QList<QByteArray> lines = missing.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    const QJsonObject error = QJsonDocument::fromJson(lines[0]).object();
    QCOMPARE(error.value(QStringLiteral("source")).toString(),
             QStringLiteral("quote\"back\\slash.docx"));
    const QJsonObject done = QJsonDocument::fromJson(lines[1]).object();
    QCOMPARE(done.value(QStringLiteral("event")).toString(), QStringLiteral("document"));
    QCOMPARE(done.value(QStringLiteral("source")).toString(),
             QStringLiteral("quote\"back\\slash.docx"));
    // The defaults -1 and true make a missing key fail the comparison instead of passing by
    // chance.
    QCOMPARE(done.value(QStringLiteral("pieces")).toInt(-1), 0);
    QCOMPARE(done.value(QStringLiteral("ok")).toBool(true), false);
}

void CliOptionsTest::walkFailuresInItsOwnWords()
{
    // A folder walk that fails to read a folder (here: no file descriptor is left) goes on and
    // says so in the command line's words: never the window's failure message.
    const QString tree = m_work.filePath(QStringLiteral("tree"));
    QVERIFY(QDir().mkpath(tree + QStringLiteral("/sub/deeper")));
    const QString said = QStringLiteral("While searching the folders: Too many open files: ");
    // The fewest files the program needs to start differs between systems: the limit is raised
    // until the program starts and the walk is what fails.
    int limit = 3;
    Run text;
    for (; limit <= 16; ++limit) {
        text = run({QStringLiteral("--ext"), QStringLiteral("doc"), tree}, {}, limit);
        if (text.err.contains(said)) {
            break;
        }
    }
    QVERIFY2(limit <= 16, qPrintable(text.err));
    QCOMPARE(text.status, 1);
    // The first non-empty line of standard error is the walk message, naming the unreadable folder
    // with a trailing slash.
    QCOMPARE(text.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).first(),
             QStringLiteral("quillory-split: ") + said + tree + QLatin1Char('/'));
    // The failure text must not carry the window's wording, such as a screenshot hint or a source
    // line.
    QVERIFY2(!text.err.contains(QLatin1String("screenshot")) &&
                 !text.err.contains(QLatin1String("at line")),
             qPrintable(text.err));

    // The limit that made the text run fail in its walk is reused, so the JSON run fails at the
    // same point.
    const Run json =
        run({QStringLiteral("--json"), QStringLiteral("--ext"), QStringLiteral("doc"), tree}, {},
            limit);
    QCOMPARE(json.status, 1);
    const QList<QByteArray> lines = json.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 2); // the walk's message, then "No documents found to split."
    const QJsonObject message = QJsonDocument::fromJson(lines.first()).object();
    QCOMPARE(message.value(QStringLiteral("event")).toString(), QStringLiteral("message"));
    // The walk failure is a warning, not an error: the walk goes on, and only the empty result
    // gives the second line.
    QCOMPARE(message.value(QStringLiteral("level")).toString(), QStringLiteral("warning"));
    QCOMPARE(message.value(QStringLiteral("text")).toString(), said + tree + QLatin1Char('/'));
    QVERIFY(message.value(QStringLiteral("source")).isNull());
}

QTEST_GUILESS_MAIN(CliOptionsTest)
#include "tst_cli_options.moc"
