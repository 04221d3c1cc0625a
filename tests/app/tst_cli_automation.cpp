// The command line's options for scripts with a real LibreOffice: pieces cut from page ranges and
// named by templates, JSON lines, dry runs, the overwrite policy and document lists.
#include "split/fodtwriter.h"
#include "support/splitprogram.h"
#include "support/testdocuments.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

namespace {
// Everything about a folder a run could change: its entries with their bytes, inodes and times,
// and the folder's own time (changed by any file made and removed in it).
QStringList folderState(const QString& folder)
{
    // Each entry becomes "name inode time base64-bytes", plus one line for the folder's own time,
    // so a rewrite, a replacement or a new time each give a different string.
    QStringList state;
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0) {
        state << QStringLiteral(". %1.%2").arg(st.st_mtim.tv_sec).arg(st.st_mtim.tv_nsec);
    }
    // Hidden and System are included so dotfiles and sockets are compared too; the walk does not
    // go into subfolders.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        ::lstat(QFile::encodeName(path).constData(), &st);
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        state << QStringLiteral("%1 %2 %3.%4 %5")
                     .arg(it.fileName())
                     .arg(st.st_ino)
                     .arg(st.st_mtim.tv_sec)
                     .arg(st.st_mtim.tv_nsec)
                     .arg(QString::fromLatin1(bytes.toBase64()));
    }
    // Sorted because the iterator's order is not fixed; two states are equal only when they hold
    // the same entries.
    state.sort();
    return state;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns an empty list at the first line that is not a JSON object, so a caller comparing its
// size with the number of lines notices any stray output.
QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> events;
    for (const QByteArray& line : out.split('\n')) {
        if (line.isEmpty()) {
            continue;
        }
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qWarning("not a JSON object: %s", line.constData());
            return {};
        }
        events << document.object();
    }
    return events;
}
} // namespace

class CliAutomationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void piecesHoldTheAskedPages_data();
    void piecesHoldTheAskedPages();
    void rangePastTheEndFailsThatDocumentOnly();
    void jsonLinesTellEveryPieceAndDocument();
    void dryRunWritesNothing_data();
    void dryRunWritesNothing();
    void overwriteNeverKeepsEarlierFiles();
    void nulSeparatedListFromStandardInput();

private:
    using Run = SplitProgram::Result;
    Run split(const QStringList& arguments, const QByteArray& input = QByteArray());
    QString makeDocx(const QString& name, int pages)
    {
        return SplitProgram::makeDocx(m_work.filePath(QStringLiteral("fixtures")), name, pages,
                                      m_work.filePath(QStringLiteral("convert-profile")));
    }
    QString caseFolder(const QString& name);
    // The page numbers of the six-page fixture that each piece holds, "name: 1 2 3".
    QStringList pagesIn(const QString& folder, const QStringList& pieces);

    QTemporaryDir m_work;
    QString m_cache;
    QString m_six;
    QString m_three;
};

void CliAutomationTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    m_cache = m_work.filePath(QStringLiteral("cache"));
    m_six = makeDocx(QStringLiteral("six"), 6);
    m_three = makeDocx(QStringLiteral("three"), 3);
    QVERIFY(!m_six.isEmpty() && !m_three.isEmpty());
}

QString CliAutomationTest::caseFolder(const QString& name)
{
    // Shared across all tests, so each call gets a new folder even for a repeated name, such as
    // "case-1-pages" and then "case-2-pages".
    static int n = 0;
    const QString folder = m_work.filePath(QStringLiteral("case-%1-%2").arg(++n).arg(name));
    QDir().mkpath(folder);
    return folder;
}

CliAutomationTest::Run CliAutomationTest::split(const QStringList& arguments,
                                                const QByteArray& input)
{
    // The input is written and the channel closed, so a program reading a list from standard input
    // sees its end; with no input it sees an empty stream at once.
    QProcess* process = SplitProgram::start(arguments, m_cache, this);
    process->write(input);
    process->closeWriteChannel();
    return SplitProgram::finish(process);
}

// Returns one "piece: pages" line per piece, in the order given, where the pages are those whose
// marker sentence occurs in that piece's text.
QStringList CliAutomationTest::pagesIn(const QString& folder, const QStringList& pieces)
{
    // One conversion of all pieces to text, by an office of the test's own.
    const QString text = QDir(folder).filePath(QStringLiteral("text"));
    QProcess soffice;
    soffice.start(
        QStringLiteral("soffice"),
        QStringList{
            QStringLiteral("-env:UserInstallation=") +
                QUrl::fromLocalFile(m_work.filePath(QStringLiteral("convert-profile"))).toString(),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"),
            QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), text} +
            [&] {
                QStringList paths;
                for (const QString& piece : pieces) {
                    paths << QDir(folder).filePath(piece);
                }
                return paths;
            }());
    // An office that does not finish within 180 seconds is killed, and the empty result fails the
    // caller's comparison.
    if (!soffice.waitForFinished(180000)) {
        soffice.kill();
        return {};
    }
    QStringList result;
    for (const QString& piece : pieces) {
        const QString content = QString::fromUtf8(
            readFile(QDir(text).filePath(QFileInfo(piece).completeBaseName() + ".txt")));
        QStringList pages;
        for (int page = 1; page <= 6; ++page) {
            if (content.contains(QStringLiteral("Text of page %1 of six.").arg(page))) {
                pages << QString::number(page);
            }
        }
        result << piece + QStringLiteral(": ") + pages.join(QLatin1Char(' '));
    }
    return result;
}

void CliAutomationTest::piecesHoldTheAskedPages_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("expected"); // "piece: pages", in the order printed

    // "5-" runs to the last page, so on six pages it becomes 5-6.
    QTest::newRow("ranges with an open end")
        << QStringList{"--ranges", "1-2,4,5-"}
        << QStringList{"six (Page 1-2).docx: 1 2", "six (Page 4).docx: 4",
                       "six (Page 5-6).docx: 5 6"};
    // Overlapping and backwards: cut one at a time from the whole document.
    QTest::newRow("overlapping, out of order")
        << QStringList{"-r", "4-6,1-4"}
        << QStringList{"six (Page 4-6).docx: 4 5 6", "six (Page 1-4).docx: 1 2 3 4"};
    // The odd pages of six are 1, 3 and 5, one piece each; {first:02} pads the first page to two
    // digits, giving six-01.docx.
    QTest::newRow("odd pages under a template")
        << QStringList{"-r", "odd", "-t", "{stem}-{first:02}{ext}"}
        << QStringList{"six-01.docx: 1", "six-03.docx: 3", "six-05.docx: 5"};
    // -n 4 cuts six pages into 1-4 and 5-6, so count is 2 and index takes the values 1 and 2.
    QTest::newRow("every N under a template")
        << QStringList{"-n", "4", "--name", "{index}of{count}-{stem}{ext}"}
        << QStringList{"1of2-six.docx: 1 2 3 4", "2of2-six.docx: 5 6"};
}

void CliAutomationTest::piecesHoldTheAskedPages()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, expected);
    const QString out = caseFolder(QStringLiteral("pages"));
    const Run run = split(options + QStringList{QStringLiteral("-o"), out, m_six});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QStringList pieces;
    for (const QString& line : expected) {
        pieces << line.section(QStringLiteral(": "), 0, 0);
    }
    QStringList printed;
    for (const QString& piece : pieces) {
        printed << QDir(out).filePath(piece);
    }
    // Printed paths must follow the order of the ranges, while the folder listing is compared
    // sorted, since its order means nothing.
    QCOMPARE(run.lines(), printed);
    // Hidden files are listed too, so a temporary file left beside the pieces would make the
    // listing differ.
    QStringList files = QDir(out).entryList(QDir::Files | QDir::Hidden);
    QStringList sortedPieces = pieces;
    files.sort();
    sortedPieces.sort();
    QCOMPARE(files, sortedPieces);
    QCOMPARE(pagesIn(out, pieces), expected);
}

// three.docx has only 3 pages, so 2-4 fails for it alone; six.docx, named after it, still gets its
// piece, and the exit status is 1.
void CliAutomationTest::rangePastTheEndFailsThatDocumentOnly()
{
    const QString out = caseFolder(QStringLiteral("past-end"));
    const Run run = split(
        {QStringLiteral("-r"), QStringLiteral("2-4"), QStringLiteral("-o"), out, m_three, m_six});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("The range \"2-4\" runs past the last page: the "
                                             "document has 3 page(s) (document 'three.docx')")),
             qPrintable(run.err));
    QCOMPARE(run.lines(), QStringList{QDir(out).filePath(QStringLiteral("six (Page 2-4).docx"))});
    QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("six (Page 2-4).docx")});
}

void CliAutomationTest::jsonLinesTellEveryPieceAndDocument()
{
    const QString out = caseFolder(QStringLiteral("json"));
    const QString missing = m_work.filePath(QStringLiteral("missing.docx"));
    const Run run = split({QStringLiteral("--json"), QStringLiteral("-r"), QStringLiteral("1-2,6"),
                           QStringLiteral("-o"), out, m_six, missing, m_three});
    QCOMPARE(run.status, 1);
    // Every line is one JSON object, and nothing else is printed.
    const QList<QJsonObject> events = jsonLines(run.out);
    // Since jsonLines is empty after any bad line, equal counts mean every newline-ended line is
    // one object, and endsWith rules out a last line without a newline.
    QCOMPARE(events.size(), run.out.count('\n'));
    QVERIFY(run.out.endsWith('\n'));

    QStringList seen;
    for (const QJsonObject& event : events) {
        const QString kind = event.value(QStringLiteral("event")).toString();
        const QString source =
            QFileInfo(event.value(QStringLiteral("source")).toString()).fileName();
        // Each event is reduced to one comparable string; any other kind becomes "unexpected ...",
        // which fails the comparison below.
        if (kind == QLatin1String("saved")) {
            const QString path = event.value(QStringLiteral("path")).toString();
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
            seen << QStringLiteral("saved %1 %2-%3 %4")
                        .arg(source)
                        .arg(event.value(QStringLiteral("first")).toInt())
                        .arg(event.value(QStringLiteral("last")).toInt())
                        .arg(QDir(out).relativeFilePath(path));
        } else if (kind == QLatin1String("message")) {
            seen << QStringLiteral("message %1 %2: %3")
                        .arg(event.value(QStringLiteral("level")).toString(), source,
                             event.value(QStringLiteral("text")).toString());
        } else if (kind == QLatin1String("document")) {
            // toInt(-1) makes a missing count show as -1 instead of passing as 0.
            seen << QStringLiteral("document %1 pieces=%2 skipped=%3 warnings=%4 ok=%5")
                        .arg(source)
                        .arg(event.value(QStringLiteral("pieces")).toInt(-1))
                        .arg(event.value(QStringLiteral("skipped")).toInt(-1))
                        .arg(event.value(QStringLiteral("warnings")).toInt(-1))
                        .arg(event.value(QStringLiteral("ok")).toBool() ? "true" : "false");
        } else {
            seen << QStringLiteral("unexpected ") + kind;
        }
    }
    // The list fixes each document's events together, documents in command-line order; the single
    // page 6 is reported as 6-6, and three.docx fails on page 6 having saved nothing, so its
    // pieces are 0.
    QCOMPARE(seen,
             (QStringList{
                 "saved six.docx 1-2 six (Page 1-2).docx",
                 "saved six.docx 6-6 six (Page 6).docx",
                 "document six.docx pieces=2 skipped=0 warnings=0 ok=true",
                 QStringLiteral("message error missing.docx: \"%1\" cannot be split: not found.")
                     .arg(missing),
                 "document missing.docx pieces=0 skipped=0 warnings=0 ok=false",
                 "message error three.docx: Page 6 is not in the document: the document has 3 "
                 "page(s) (document 'three.docx')",
                 "document three.docx pieces=0 skipped=0 warnings=0 ok=false",
             }));
}

void CliAutomationTest::dryRunWritesNothing_data()
{
    // intoOut adds -o with a folder of its own; otherwise the pieces would go beside the source,
    // so out and folder are the same.
    QTest::addColumn<bool>("intoOut");
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("keepExisting");
    QTest::newRow("into an output folder") << true << false << false;
    // Beside the source, where a split keeps its temporary files while it works.
    QTest::newRow("beside the source, as JSON") << false << true << false;
    // The piece whose file is there would be skipped: only the other one is printed.
    QTest::newRow("keeping existing files") << true << false << true;
}

void CliAutomationTest::dryRunWritesNothing()
{
    QFETCH(bool, intoOut);
    QFETCH(bool, json);
    QFETCH(bool, keepExisting);
    const QString folder = caseFolder(QStringLiteral("dry"));
    const QString source = QDir(folder).filePath(QStringLiteral("six.docx"));
    QVERIFY(QFile::copy(m_six, source));
    // A piece of an earlier run and a file of the user's lie where the pieces would go.
    const QString out = intoOut ? caseFolder(QStringLiteral("dry-out")) : folder;
    // This file has the name the first piece would get, which the keepExisting row relies on.
    QVERIFY(TestDocuments::writeFile(QDir(out).filePath(QStringLiteral("six (Page 1-3).docx")),
                                     "an earlier piece"));
    QVERIFY(TestDocuments::writeFile(QDir(out).filePath(QStringLiteral("notes.txt")), "notes"));
    QTest::qWait(20); // any change would show in the times
    // Both states are taken after the wait, so only the run itself can make them differ.
    const QStringList before = folderState(out);
    const QStringList sourceBefore = folderState(folder);

    QStringList arguments{QStringLiteral("--dry-run"), QStringLiteral("-n"), QStringLiteral("3")};
    if (intoOut) {
        arguments << QStringLiteral("-o") << out;
    }
    if (json) {
        arguments << QStringLiteral("--json");
    }
    if (keepExisting) {
        arguments << QStringLiteral("--overwrite=never");
    }
    // -n 3 on six pages plans the pieces 1-3 and 4-6.
    const Run run = split(arguments + QStringList{source});
    QVERIFY2(run.status == 0, qPrintable(run.err));

    QCOMPARE(folderState(out), before);
    QCOMPARE(folderState(folder), sourceBefore);
    const QStringList planned = {QDir(out).filePath(QStringLiteral("six (Page 1-3).docx")),
                                 QDir(out).filePath(QStringLiteral("six (Page 4-6).docx"))};
    if (keepExisting) {
        // planned[0] is already there, so only the 4-6 piece is printed and the 1-3 one is
        // reported on standard error.
        QCOMPARE(run.lines(), planned.mid(1));
        QVERIFY2(run.err.contains(
                     QStringLiteral("\"%1\" is there already and was kept").arg(planned[0])),
                 qPrintable(run.err));
        return;
    }
    if (!json) {
        QCOMPARE(run.lines(), planned);
        return;
    }
    // Two planned events and then the document event: i = 0 covers pages 1-3 and i = 1 pages 4-6.
    const QList<QJsonObject> events = jsonLines(run.out);
    QCOMPARE(events.size(), 3);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(events[i].value(QStringLiteral("event")).toString(), QStringLiteral("planned"));
        QCOMPARE(events[i].value(QStringLiteral("path")).toString(), planned[i]);
        QCOMPARE(events[i].value(QStringLiteral("first")).toInt(), 1 + 3 * i);
        QCOMPARE(events[i].value(QStringLiteral("last")).toInt(), 3 + 3 * i);
    }
    QCOMPARE(events[2].value(QStringLiteral("event")).toString(), QStringLiteral("document"));
    QCOMPARE(events[2].value(QStringLiteral("pieces")).toInt(), 2);
    QCOMPARE(events[2].value(QStringLiteral("ok")).toBool(), true);
}

// A file from before the run is kept and its piece skipped; a piece another document of the
// same run saved is not replaced either, the later piece takes another name.
void CliAutomationTest::overwriteNeverKeepsEarlierFiles()
{
    const QString out = caseFolder(QStringLiteral("never"));
    const QString other = caseFolder(QStringLiteral("never-other"));
    const QString copy = QDir(other).filePath(QStringLiteral("six.docx"));
    QVERIFY(QFile::copy(m_six, copy));
    const QString earlier = QDir(out).filePath(QStringLiteral("six (Page 1-3).docx"));
    QVERIFY(TestDocuments::writeFile(earlier, "an earlier piece"));

    // Both documents are called six.docx, so with -n 3 each cuts 1-3 and 4-6 and their pieces
    // compete for the same names.
    const Run run =
        split({QStringLiteral("-n"), QStringLiteral("3"), QStringLiteral("--overwrite=never"),
               QStringLiteral("-o"), out, m_six, copy});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The first document's 4-6 piece takes the plain name; the second's, not replacing it, gets "
    // (2)" before the extension.
    QCOMPARE(run.lines(),
             (QStringList{QDir(out).filePath(QStringLiteral("six (Page 4-6).docx")),
                          QDir(out).filePath(QStringLiteral("six (Page 4-6) (2).docx"))}));
    QCOMPARE(readFile(earlier), QByteArray("an earlier piece"));
    // Each document's 1-3 piece meets the earlier file, so the message appears exactly twice, and
    // the status stays 0 despite the skips.
    QCOMPARE(run.err.count(QStringLiteral("\"%1\" is there already and was kept "
                                          "(--overwrite=never).")
                               .arg(earlier)),
             2);
    QVERIFY2(readFile(QDir(out).filePath(QStringLiteral("six (Page 4-6) (2).docx"))).size() > 0,
             "the second document's piece is a document");
}

void CliAutomationTest::nulSeparatedListFromStandardInput()
{
    const QString folder = caseFolder(QStringLiteral("nul-list"));
    const QString out = caseFolder(QStringLiteral("nul-out"));
    // A newline inside a name and a leading space would be broken by a list split at newlines or
    // trimmed of spaces; a NUL-separated list carries them whole.
    const QStringList names = {QStringLiteral("new\nline.docx"), QStringLiteral(" lead.docx")};
    QByteArray list;
    for (const QString& name : names) {
        QVERIFY(QFile::copy(m_three, QDir(folder).filePath(name)));
        list += QFile::encodeName(QDir(folder).filePath(name)) + '\0';
    }
    const Run run = split({QStringLiteral("--files-from"), QStringLiteral("-"),
                           QStringLiteral("-0"), QStringLiteral("-n"), QStringLiteral("3"),
                           QStringLiteral("-z"), QStringLiteral("-o"), out},
                          list);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Three pages with -n 3 give one 1-3 piece each, printed in list order, each path ended by a
    // NUL byte and keeping its newline or leading space.
    QCOMPARE(
        run.out,
        QFile::encodeName(QDir(out).filePath(QStringLiteral("new\nline (Page 1-3).docx"))) + '\0' +
            QFile::encodeName(QDir(out).filePath(QStringLiteral(" lead (Page 1-3).docx"))) + '\0');
}

// A test main without a GUI application object, since only processes and files are used.
QTEST_GUILESS_MAIN(CliAutomationTest)
#include "tst_cli_automation.moc"
