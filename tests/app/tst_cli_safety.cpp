// The command line under hostile names and conditions: nothing of the user's is lost, nothing of
// the program's is left, and every shortfall ends in a failing exit status with a true word.
#include "split/fodtwriter.h"
#include "support/splitprogram.h"
#include "support/testdocuments.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
struct FileState {
    ino_t inode = 0;
    qint64 mtimeNs = 0;
    nlink_t links = 0;
    QByteArray bytes;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const QString& path)
{
    FileState state;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        state.inode = st.st_ino;
        state.mtimeNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        state.links = st.st_nlink;
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        state.bytes = file.readAll();
    }
    return state;
}

QStringList filesIn(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    names.sort();
    return names;
}
} // namespace

class CliSafetyTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wildcardNamesLeaveSourceAndUserFilesAlone_data();
    void wildcardNamesLeaveSourceAndUserFilesAlone();
    void sameNamesFromTwoFoldersKeepBothSets();
    void fullDiskNamesTheMissingPages();
    void unreadableSourcesAreNamedBeforeAnyOffice_data();
    void unreadableSourcesAreNamedBeforeAnyOffice();
    void killedRunLeavesNothingThatIsSplitOrKept();
    void killedOfficeLeavesNothing();
    void signalStopsTheRunAndSaysHowManyPieces_data();
    void signalStopsTheRunAndSaysHowManyPieces();
    void nullSeparatedOutputKeepsNewlineNames();
    void linkedPicturesAreNeverFetched();
    void tooLargeDocumentFailsAloneWithinTheMemoryLimit();

private:
    using Run = SplitProgram::Result;
    QProcess* startSplit(const QStringList& arguments, const QString& workingFolder = {})
    {
        return SplitProgram::start(arguments, m_cache, this, workingFolder);
    }
    static Run finish(QProcess* process) { return SplitProgram::finish(process); }
    Run split(const QStringList& arguments) { return finish(startSplit(arguments)); }
    QString makeDocx(const QString& name, int pages)
    {
        return SplitProgram::makeDocx(m_work.filePath(QStringLiteral("fixtures")), name, pages,
                                      m_work.filePath(QStringLiteral("convert-profile")));
    }
    QString caseFolder(const QString& name);
    QStringList ownOfficePipes(qint64 pid) const;
    QStringList runFolders() const;

    QTemporaryDir m_work;
    QString m_cache;
    QString m_twoPages;
    QString m_threePages;
};

void CliSafetyTest::initTestCase()
{
    QVERIFY(m_work.isValid());
    // The program's runs and office profile stay inside the test's own folder.
    m_cache = m_work.filePath(QStringLiteral("cache"));
    m_twoPages = makeDocx(QStringLiteral("two"), 2);
    m_threePages = makeDocx(QStringLiteral("three"), 3);
    QVERIFY(!m_twoPages.isEmpty() && !m_threePages.isEmpty());
}

QString CliSafetyTest::caseFolder(const QString& name)
{
    static int n = 0;
    const QString folder = m_work.filePath(QStringLiteral("case-%1-%2").arg(++n).arg(name));
    QDir().mkpath(folder);
    return folder;
}

// The pipe files of the offices a program started carry its process id in their name.
QStringList CliSafetyTest::ownOfficePipes(qint64 pid) const
{
    return QDir(QStringLiteral("/tmp"))
        .entryList({QStringLiteral("OSL_PIPE_*_quillory-lo-%1-*").arg(pid)}, QDir::System);
}

QStringList CliSafetyTest::runFolders() const
{
    return QDir(m_cache + QStringLiteral("/quillory/runs"))
        .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

void CliSafetyTest::wildcardNamesLeaveSourceAndUserFilesAlone_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("intoOut");
    QTest::newRow("question/out") << "s"
                                  << "notes?.docx" << true;
    QTest::newRow("question/beside") << "s"
                                     << "notes?.docx" << false;
    QTest::newRow("star/out") << "s"
                              << "a*.docx" << true;
    QTest::newRow("star/beside") << "s"
                                 << "*.docx" << false;
    QTest::newRow("bracket/beside") << "[s]"
                                    << "[a-z].docx" << false;
    QTest::newRow("backslash/out") << "s\\x"
                                   << "a\\b.docx" << true;
    QTest::newRow("wildcard-folder/beside") << "s?*["
                                            << "c.docx" << false;
}

// A source named with wildcard characters, in a folder named with them too: its pieces come out
// under its own name, the source keeps its inode, time and bytes, and a file of the user's that
// carries the source's name in the output folder is left as it was.
void CliSafetyTest::wildcardNamesLeaveSourceAndUserFilesAlone()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(bool, intoOut);
    const QString root = caseFolder(QStringLiteral("wild"));
    const QString sourceFolder = root + QLatin1Char('/') + folder;
    QVERIFY(QDir().mkpath(sourceFolder));
    const QString source = sourceFolder + QLatin1Char('/') + name;
    QVERIFY(QFile::copy(m_twoPages, source));
    // A hard link shows whether the source was replaced rather than left alone.
    QCOMPARE(::link(QFile::encodeName(source).constData(),
                    QFile::encodeName(root + QStringLiteral("/link.docx")).constData()),
             0);
    const QString out = root + QStringLiteral("/o");
    QVERIFY(QDir().mkpath(out));
    QVERIFY(TestDocuments::writeFile(out + QLatin1Char('/') + name, "mine"));
    const FileState sourceBefore = stateOf(source);

    QStringList arguments{QStringLiteral("-n"), QStringLiteral("1"), source};
    if (intoOut) {
        arguments << QStringLiteral("--out") << out;
    }
    const Run run = split(arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    QCOMPARE(stateOf(source), sourceBefore);
    QCOMPARE(stateOf(out + QLatin1Char('/') + name).bytes, QByteArray("mine"));
    const QString stem = name.left(name.lastIndexOf(QLatin1Char('.')));
    const QString pieceFolder = intoOut ? out : sourceFolder;
    const QStringList pieces = {stem + QStringLiteral(" (Page 1).docx"),
                                stem + QStringLiteral(" (Page 2).docx")};
    QCOMPARE(run.lines(), (QStringList{pieceFolder + QLatin1Char('/') + pieces[0],
                                       pieceFolder + QLatin1Char('/') + pieces[1]}));
    QStringList expectedOut = intoOut ? pieces + QStringList{name} : QStringList{name};
    expectedOut.sort();
    QCOMPARE(filesIn(out), expectedOut);
    QStringList expectedBeside = intoOut ? QStringList{name} : pieces + QStringList{name};
    expectedBeside.sort();
    QCOMPARE(filesIn(sourceFolder), expectedBeside);
}

void CliSafetyTest::sameNamesFromTwoFoldersKeepBothSets()
{
    const QString root = caseFolder(QStringLiteral("same"));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/a")));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/b")));
    const QString first = root + QStringLiteral("/a/r.docx");
    const QString second = root + QStringLiteral("/b/r.docx");
    QVERIFY(QFile::copy(m_twoPages, first));
    QVERIFY(QFile::copy(m_threePages, second));
    const QString out = root + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));

    const Run run = split(
        {QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-o"), out, first, second});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QStringList expected = {
        out + QStringLiteral("/r (Page 1).docx"), out + QStringLiteral("/r (Page 2).docx"),
        out + QStringLiteral("/r (Page 1) (2).docx"), out + QStringLiteral("/r (Page 2) (2).docx"),
        out + QStringLiteral("/r (Page 3).docx")};
    QCOMPARE(run.lines(), expected);
    QCOMPARE(filesIn(out).size(), 5);
    // Each piece holds its own source's page: the second source's are not lost.
    QVERIFY(run.err.contains(QStringLiteral("r (Page 1).docx -> r (Page 1) (2).docx")));

    // The same document listed twice replaces its own pieces, as a second run would.
    const QString again = root + QStringLiteral("/again");
    QVERIFY(QDir().mkpath(again));
    const Run twice = split(
        {QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-o"), again, first, first});
    QVERIFY2(twice.status == 0, qPrintable(twice.err));
    QCOMPARE(twice.lines().size(), 4);
    QCOMPARE(filesIn(again), (QStringList{"r (Page 1).docx", "r (Page 2).docx"}));
}

// A disk that fills up after the first pieces: the run fails, says why and which pages are
// missing, and leaves no temporary file on the full disk.
void CliSafetyTest::fullDiskNamesTheMissingPages()
{
    const QString disk = caseFolder(QStringLiteral("disk"));
    if (::geteuid() != 0 ||
        ::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=256k") != 0) {
        QSKIP("A small disk of its own needs the right to mount one.");
    }
    struct Unmount {
        QString path;
        ~Unmount() { ::umount2(QFile::encodeName(path).constData(), MNT_DETACH); }
    } unmount{disk};
    const QString source = makeDocx(QStringLiteral("six"), 6);
    const qint64 pieceSize = QFileInfo(source).size();
    // Room for the template copy and about two pieces.
    QFile filler(disk + QStringLiteral("/filler"));
    QVERIFY(filler.open(QIODevice::WriteOnly));
    QVERIFY(filler.write(QByteArray(256 * 1024 - 3 * pieceSize - 12 * 1024, 'x')) > 0);
    filler.close();

    const Run run =
        split({QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-o"), disk, source});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("No space left on device")), qPrintable(run.err));
    const int saved = int(run.lines().size());
    QVERIFY2(saved >= 1 && saved < 6, qPrintable(run.err));
    const QString missing =
        QStringLiteral("Pages %1-6 of 'six.docx' were not saved").arg(saved + 1);
    QVERIFY2(run.err.contains(missing), qPrintable(run.err));
    QStringList expected{QStringLiteral("filler")};
    for (int page = 1; page <= saved; ++page) {
        expected << QStringLiteral("six (Page %1).docx").arg(page);
    }
    expected.sort();
    QCOMPARE(filesIn(disk), expected);
}

void CliSafetyTest::unreadableSourcesAreNamedBeforeAnyOffice_data()
{
    QTest::addColumn<QByteArray>("name"); // the file's name as bytes, "" for none made
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << "missing.docx"
                             << "missing.docx\" cannot be split: not found";
    QTest::newRow("missing-folder") << QByteArray() << "nofolder/x.docx"
                                    << "nofolder/x.docx\" cannot be split: not found";
    QTest::newRow("not-utf8") << QByteArray("bad\xff.docx") << "$(printf 'bad\\377.docx')"
                              << "cannot be split: its name is not valid UTF-8";
    QTest::newRow("unreadable") << QByteArray("locked.docx") << "locked.docx"
                                << "locked.docx\" cannot be split: permission denied";
    QTest::newRow("password") << QByteArray("secret.docx") << "secret.docx"
                              << "password-protected";
}

// A source that cannot be read is named with the reason, the documents after it are split, and
// the run fails.
void CliSafetyTest::unreadableSourcesAreNamedBeforeAnyOffice()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, argument);
    QFETCH(QString, reason);
    const QString folder = caseFolder(QStringLiteral("unreadable"));
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    if (QTest::currentDataTag() == QLatin1String("unreadable")) {
        if (::geteuid() == 0) {
            QSKIP("Every file is readable to root.");
        }
        QVERIFY(QFile::copy(m_twoPages, QFile::decodeName(path)));
        QVERIFY(QFile::setPermissions(QFile::decodeName(path), QFileDevice::Permissions{}));
    } else if (QTest::currentDataTag() == QLatin1String("password")) {
        const QString encrypted = qEnvironmentVariable("QUILLORY_SOURCE_DIR") +
                                  QStringLiteral("/../shared/corpus/bad/"
                                                 "bug53475-password-is-pass.docx");
        if (!QFile::exists(encrypted)) {
            QSKIP("The shared corpus is not beside the checkout.");
        }
        QVERIFY(QFile::copy(encrypted, QFile::decodeName(path)));
    } else if (!name.isEmpty()) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
    }
    const QString good = folder + QStringLiteral("/good.docx");
    QVERIFY(QFile::copy(m_twoPages, good));

    // Through a shell, so that a name's bytes reach the program as they are.
    QProcess* process = startSplit({}, folder);
    process->close();
    process->setProgram(QStringLiteral("/bin/sh"));
    process->setArguments(
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" -n 2 %1 good.docx").arg(argument),
         qEnvironmentVariable("QUILLORY_BUILD_DIR") + QStringLiteral("/quillory-split")});
    process->start();
    const Run run = finish(process);
    if (!name.isEmpty()) {
        ::unlink(path.constData()); // a name Qt cannot remove by itself
    }
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QVERIFY2(!run.err.contains(QStringLiteral("type detection")), qPrintable(run.err));
    QCOMPARE(run.lines(), QStringList{QStringLiteral("./good (Page 1-2).docx")});
}

// A run killed in the middle leaves its working copies; while it runs, another run walking that
// folder does not take them for documents, and the next run removes them, and only them.
void CliSafetyTest::killedRunLeavesNothingThatIsSplitOrKept()
{
    const QString root = caseFolder(QStringLiteral("killed"));
    QVERIFY(QFile::copy(makeDocx(QStringLiteral("long"), 30), root + QStringLiteral("/long.docx")));
    const QString work = root + QStringLiteral("/work");
    QVERIFY(QDir().mkpath(work));
    // Files of the user's that look like the program's own.
    QVERIFY(QFile::copy(m_twoPages, work + QStringLiteral("/tmp1other.docx")));
    QVERIFY(TestDocuments::writeFile(work + QStringLiteral("/tmplong.docx.txt"), "notes"));

    QProcess* first = startSplit({QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-o"),
                                  work, root + QStringLiteral("/long.docx")});
    const qint64 pid = first->processId();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(work + QStringLiteral("/long (Page 2).docx")),
                             120000);
    // Held still, so that it is surely at work while the second run walks its folder.
    ::kill(pid_t(pid), SIGSTOP);
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/tmp1long.docx")));

    const QString out = root + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    const Run walker = split({QStringLiteral("-n"), QStringLiteral("500"), QStringLiteral("--ext"),
                              QStringLiteral("docx"), QStringLiteral("-o"), out, work});
    QVERIFY2(walker.err.contains(QStringLiteral("tmp1other.docx")), qPrintable(walker.err));
    QVERIFY2(!walker.err.contains(QStringLiteral("tmp1long")) &&
                 !walker.err.contains(QStringLiteral("'tmplong")),
             qPrintable(walker.err));

    QCOMPARE(first->state(), QProcess::Running);
    ::kill(pid_t(pid), SIGKILL);
    finish(first);
    // The office goes with its program; what the program made stays until a run cleans up.
    QVERIFY(QFileInfo::exists(work + QStringLiteral("/tmp1long.docx")));

    const Run next = split({QStringLiteral("-n"), QStringLiteral("5"), m_twoPages});
    QCOMPARE(next.status, 1); // too short: only the clean-up is of interest
    const QStringList left = filesIn(work);
    QVERIFY2(!left.contains(QStringLiteral("tmp1long.docx")) &&
                 !left.contains(QStringLiteral("tmplong.docx")),
             qPrintable(left.join(QLatin1Char(','))));
    QVERIFY(left.contains(QStringLiteral("tmp1other.docx")));
    QVERIFY(left.contains(QStringLiteral("tmplong.docx.txt")));
    QCOMPARE(ownOfficePipes(pid), QStringList());
    QCOMPARE(runFolders(), QStringList());
}

// The office killed under a run: the run goes on with a fresh one, and at its end neither the
// killed office's pipe nor any temporary folder of the run is left.
void CliSafetyTest::killedOfficeLeavesNothing()
{
    const QString root = caseFolder(QStringLiteral("office-killed"));
    const QString source = root + QStringLiteral("/forty.docx");
    QVERIFY(QFile::copy(makeDocx(QStringLiteral("forty"), 40), source));
    const QString out = root + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    QProcess* process =
        startSplit({QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-o"), out, source});
    const qint64 pid = process->processId();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out + QStringLiteral("/forty (Page 1).docx")),
                             120000);
    QProcess::execute(QStringLiteral("pkill"),
                      {QStringLiteral("-KILL"), QStringLiteral("-f"),
                       QStringLiteral("pipe,name=quillory-lo-%1-").arg(pid)});
    const Run run = finish(process);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(filesIn(out).size(), 40);
    QCOMPARE(ownOfficePipes(pid), QStringList());
    QCOMPARE(runFolders(), QStringList());
}

void CliSafetyTest::signalStopsTheRunAndSaysHowManyPieces_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
}

// Ctrl+C or a SIGTERM in the middle of a run: the program ends by that signal (a shell sees
// 130 or 143) at once, its office with it, the pieces made stay, nothing else does, and it says
// how many pieces were made.
void CliSafetyTest::signalStopsTheRunAndSaysHowManyPieces()
{
    QFETCH(int, signal);
    const QString root = caseFolder(QStringLiteral("signal"));
    const QString source = root + QStringLiteral("/forty.docx");
    QVERIFY(QFile::copy(makeDocx(QStringLiteral("forty"), 40), source));
    const QString out = root + QStringLiteral("/out");
    QVERIFY(QDir().mkpath(out));
    QProcess* process =
        startSplit({QStringLiteral("-n"), QStringLiteral("1"), QStringLiteral("-o"), out, source});
    const qint64 pid = process->processId();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out + QStringLiteral("/forty (Page 2).docx")),
                             120000);
    ::kill(pid_t(pid), signal);
    const Run run = finish(process);
    QCOMPARE(run.status, -1); // ended by the signal
    const QStringList pieces = filesIn(out);
    for (const QString& piece : pieces) {
        QVERIFY2(piece.startsWith(QStringLiteral("forty (Page ")), qPrintable(piece));
    }
    QVERIFY(pieces.size() < 40);
    QVERIFY2(
        run.err.contains(
            QStringLiteral("quillory-split: stopped; %1 piece(s) were made.").arg(pieces.size())),
        qPrintable(run.err));
    QTRY_COMPARE_WITH_TIMEOUT(ownOfficePipes(pid), QStringList(), 5000);
    QProcess pgrep;
    pgrep.start(QStringLiteral("pgrep"),
                {QStringLiteral("-f"), QStringLiteral("pipe,name=quillory-lo-%1-").arg(pid)});
    pgrep.waitForFinished();
    QCOMPARE(pgrep.readAllStandardOutput(), QByteArray());
    QCOMPARE(runFolders(), QStringList());
}

void CliSafetyTest::nullSeparatedOutputKeepsNewlineNames()
{
    const QString root = caseFolder(QStringLiteral("null"));
    const QString source = root + QStringLiteral("/two\nlines.docx");
    QVERIFY(QFile::copy(m_twoPages, source));
    const Run run =
        split({QStringLiteral("--null"), QStringLiteral("-n"), QStringLiteral("1"), source});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QList<QByteArray> names = run.out.split('\0');
    QCOMPARE(names.size(), 3); // two names, each ended by NUL
    QCOMPARE(names.last(), QByteArray());
    QCOMPARE(QFile::decodeName(names[0]), root + QStringLiteral("/two\nlines (Page 1).docx"));
    QCOMPARE(QFile::decodeName(names[1]), root + QStringLiteral("/two\nlines (Page 2).docx"));
    QVERIFY(QFileInfo::exists(QFile::decodeName(names[1])));
}

// A document whose pictures are links to a server here: the server, listening all along, is
// never reached, and the pieces keep the links.
void CliSafetyTest::linkedPicturesAreNeverFetched()
{
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    QVERIFY(server >= 0);
    const int yes = 1;
    ::setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QCOMPARE(::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    QCOMPARE(::getsockname(server, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const QString base = QStringLiteral("http://127.0.0.1:%1/").arg(ntohs(address.sin_port));

    // The fixture is made before the server listens: its conversion may look for the pictures.
    const QString root = caseFolder(QStringLiteral("linked"));
    const QString fodt = root + QStringLiteral("/linked.fodt");
    FodtWriter writer;
    writer.linkedImagePage(QStringLiteral("One"), base + QStringLiteral("a.png"))
        .linkedImagePage(QStringLiteral("Two"), base + QStringLiteral("b.png"));
    QVERIFY(writer.write(fodt));
    const QString profile = m_work.filePath(QStringLiteral("convert-profile"));
    const QString docx = TestDocuments::convert(fodt, QStringLiteral("docx"), root, profile);
    const QString odt = TestDocuments::convert(fodt, QStringLiteral("odt"), root, profile);
    QVERIFY(!docx.isEmpty() && !odt.isEmpty());
    QCOMPARE(::listen(server, 64), 0);

    const Run run = split({QStringLiteral("-n"), QStringLiteral("1"), docx, odt});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.lines().size(), 4);
    int requests = 0;
    while (true) {
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0) {
            break;
        }
        ++requests;
        ::close(client);
    }
    ::close(server);
    QCOMPARE(requests, 0);
    QVERIFY(QFile::exists(root + QStringLiteral("/linked (Page 2).odt")));
}

// A document that needs more memory than the office may take is reported as too large, and the
// next document of the run is split.
void CliSafetyTest::tooLargeDocumentFailsAloneWithinTheMemoryLimit()
{
    const QString root = caseFolder(QStringLiteral("large"));
    const QString big = root + QStringLiteral("/big.fodt");
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document "
                   "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                   "office:version=\"1.3\" office:mimetype=\"application/"
                   "vnd.oasis.opendocument.text\"><office:body><office:text>");
        for (int i = 0; i < 200000; ++i) {
            file.write(QByteArray("<text:p>Paragraph ") + QByteArray::number(i) +
                       " of a very long document.</text:p>");
        }
        file.write("</office:text></office:body></office:document>");
    }
    qputenv("QUILLORY_OFFICE_MEMORY_MB", "1200");
    const Run run = split({QStringLiteral("-n"), QStringLiteral("1000"), big, m_threePages});
    qunsetenv("QUILLORY_OFFICE_MEMORY_MB");
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(QStringLiteral("the document is too large")) &&
                 run.err.contains(QStringLiteral("big.fodt")),
             qPrintable(run.err));
    // The next document is still worked on by a fresh office (too short here, and said so).
    QVERIFY2(run.err.contains(QStringLiteral("document 'three.docx' contains only 3 page(s)")),
             qPrintable(run.err));
}

QTEST_GUILESS_MAIN(CliSafetyTest)
#include "tst_cli_safety.moc"
