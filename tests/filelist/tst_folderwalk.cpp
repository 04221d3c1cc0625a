/*
 * Tests of FolderWalk, FileAttributes and WildcardMatch against real temporary trees made by
 * TreeBuilder. ScriptedDialogs collects any error message so that it can be checked instead of
 * shown. The walk helper seeds a list with the root and lets GetSubDirectories2016 append the
 * sub-folders it finds to that same list. CollectFiles and ListFolderFiles are checked on the
 * files they return. Several tests use POSIX calls directly (fork, setrlimit, mkdirat) to create
 * conditions that plain Qt calls cannot. Examples are a folder the walker cannot read, a full
 * descriptor table and paths past the system limit.
 */
#include "filelist/fileattributes.h"
#include "filelist/folderwalk.h"
#include "filelist/wildcard.h"
#include "support/scripteddialogs.h"
#include "treebuilder.h"

#include <QtTest>

#include <climits>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

class FolderWalkTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void breadthFirstOrder();
    void yieldsOncePerReadNameAndCollectedFolder();
    void wildcard_data();
    void wildcard();
    void listFolderFilesTakesAccessibleFilesSorted();
    void collectSkipsTildeAndDotFiles();
    void hiddenFolderIsWalked();
    void unsafeNames_data();
    void unsafeNames();
    void unsafeSubFoldersAreNotWalked();
    void linkLoopsEnd();
    void vanishedFolderIsDroppedSilently();
    void unreadableFolderIsDroppedSilently();
    void otherFailuresAreReportedAndTheWalkGoesOn();
    void pathsAtThePathLimitAreLeftOut();
    void attributes();

private:
    // The list is both input and output. The root entry stays first, and the folders found are
    // appended after it, each ending in '/'. yield is handed to the walk so a test can count its
    // calls or change the tree mid-walk.
    static QStringList walk(const QString& root, Dialogs& dialogs, std::function<void()> yield = {})
    {
        QStringList folders{root + QLatin1Char('/')};
        FolderWalk(dialogs, std::move(yield)).GetSubDirectories2016(folders, true);
        return folders;
    }
};

void FolderWalkTest::breadthFirstOrder()
{
    TreeBuilder tree;
    // Created out of name order, so that the file system's own order would differ.
    for (const char* file : {"B/D/d.doc", "A/C/c.doc", "B/b.doc", "A/a.doc", "r.doc"}) {
        tree.file(QLatin1String(file));
    }
    ScriptedDialogs dialogs;
    const QString r = tree.root();
    // The expected order is level by level, with names sorted within a level: A and B before A/C
    // and B/D, whatever the creation order was. CollectFiles lists files folder by folder in that
    // same order.
    QCOMPARE(walk(r, dialogs),
             QStringList({r + "/", r + "/A/", r + "/B/", r + "/A/C/", r + "/B/D/"}));
    QCOMPARE(FolderWalk(dialogs).CollectFiles(r, QStringLiteral("*.do*")),
             QStringList({r + "/r.doc", r + "/A/a.doc", r + "/B/b.doc", r + "/A/C/c.doc",
                          r + "/B/D/d.doc"}));
    QVERIFY(dialogs.messages.isEmpty());

    // An entry given without its separator still yields proper sub-folder paths.
    QStringList bare{r + "/B"};
    FolderWalk(dialogs).GetSubDirectories2016(bare, true);
    QCOMPARE(bare, QStringList({r + "/B", r + "/B/D/"}));
}

void FolderWalkTest::yieldsOncePerReadNameAndCollectedFolder()
{
    TreeBuilder tree;
    tree.folder(QStringLiteral("A/C"));
    tree.folder(QStringLiteral("B"));
    ScriptedDialogs dialogs;
    int yields = 0;
    walk(tree.root(), dialogs, [&] { ++yields; });
    // Folders read: R, A, B, C; names: A, B, C; folders collected: C at the level of A and B,
    // then A, B and C at the top, since the deeper levels are appended to the list of the level
    // above before it collects.
    QCOMPARE(yields, 11);
}

void FolderWalkTest::wildcard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matches");

    // Across the rows, matching ignores case, including for non-ASCII letters. '*' may span dots
    // and may match nothing ("h.do"). "*.*" also takes names with no dot at all. '?' needs exactly
    // one character. Brackets are literal, not a class.
    QTest::newRow("do*/doc") << "a.doc"
                             << "*.do*" << true;
    QTest::newRow("do*/docx-upper") << "B.DOCX"
                                    << "*.do*" << true;
    QTest::newRow("do*/dotm") << "c.dotm"
                              << "*.do*" << true;
    QTest::newRow("do*/bare-do") << "h.do"
                                 << "*.do*" << true;
    QTest::newRow("do*/txt") << "e.txt"
                             << "*.do*" << false;
    QTest::newRow("do*/star-spans-dots") << "g.doc.bak"
                                         << "*.do*" << true;
    // "doc" fails "*.do*" because the pattern needs a literal dot, which this name lacks.
    QTest::newRow("do*/no-dot") << "doc"
                                << "*.do*" << false;
    QTest::newRow("all/no-dot") << "README"
                                << "*.*" << true;
    QTest::newRow("all/dot-file") << ".hidden"
                                  << "*.*" << true;
    QTest::newRow("star/no-dot") << "README"
                                 << "*" << true;
    QTest::newRow("txt/match") << "notes.TXT"
                               << "*.txt" << true;
    QTest::newRow("txt/longer-extension") << "notes.txts"
                                          << "*.txt" << false;
    QTest::newRow("question/one") << "a1.doc"
                                  << "a?.doc" << true;
    QTest::newRow("question/none") << "a.doc"
                                   << "a?.doc" << false;
    QTest::newRow("brackets-literal") << "[x].doc"
                                      << "[x].doc" << true;
    QTest::newRow("brackets-not-a-class") << "x.doc"
                                          << "[x].doc" << false;
    // The first '*' must give back characters when the rest fails to fit, so "a.b.c.doc" still
    // matches "*.*.doc".
    QTest::newRow("backtracking") << "a.b.c.doc"
                                  << "*.*.doc" << true;
    QTest::newRow("non-ascii-case") << "ÉTÉ.doc"
                                    << "été.*" << true;
}

void FolderWalkTest::wildcard()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, matches);
    QCOMPARE(WildcardMatch(name, pattern), matches);
}

void FolderWalkTest::listFolderFilesTakesAccessibleFilesSorted()
{
    TreeBuilder tree;
    for (const char* file : {"b.doc", "a.docx", "Z.doc", "e.txt", ".h.doc", "~t.doc"}) {
        tree.file(QLatin1String(file));
    }
    tree.folder(QStringLiteral("folder.doc"));
    tree.link(QStringLiteral("link.doc"), tree.path(QStringLiteral("b.doc")));
    tree.link(QStringLiteral("dangling.doc"), tree.path(QStringLiteral("gone.doc")));
    QVERIFY(tree.rawFile("bad\xff.doc"));
    ScriptedDialogs dialogs;
    FolderWalk walk(dialogs);

    // Byte order puts upper case first; folders, dangling links and names that do not survive
    // the trip through text are left out; dot-files and "~" names are the scan's business.
    const QStringList expected{".h.doc", "Z.doc", "a.docx", "b.doc", "link.doc", "~t.doc"};
    QCOMPARE(walk.ListFolderFiles(tree.root(), QStringLiteral("*.do*")), expected);
    // A folder given with a trailing separator yields the same names, so callers may pass either
    // form.
    QCOMPARE(walk.ListFolderFiles(tree.root() + "/", QStringLiteral("*.do*")), expected);
    QCOMPARE(walk.ListFolderFiles(tree.root(), QStringLiteral("*.txt")), QStringList{"e.txt"});
    // "*.*" takes the six names above plus e.txt, which makes seven. The folder, the dangling link
    // and the name that is not valid text are still left out.
    QCOMPARE(walk.ListFolderFiles(tree.root(), QStringLiteral("*.*")).size(), 7);
    QVERIFY(walk.ListFolderFiles(tree.root(), QStringLiteral("*.pdf")).isEmpty());
    // A folder that does not exist yields an empty list.
    QVERIFY(
        walk.ListFolderFiles(tree.path(QStringLiteral("missing")), QStringLiteral("*")).isEmpty());
}

void FolderWalkTest::collectSkipsTildeAndDotFiles()
{
    TreeBuilder tree;
    // Unlike ListFolderFiles, CollectFiles drops names starting with "~" and plain dot-files. It
    // does so in sub-folders as well as at the top (sub/~b.doc).
    for (const char* file : {"a.doc", "~$lock.doc", ".dot.doc", "sub/~b.doc", "sub/b.doc"}) {
        tree.file(QLatin1String(file));
    }
    // A dot-named link to a file is hidden without being a plain archive (34): it stays.
    tree.link(QStringLiteral(".link.doc"), tree.path(QStringLiteral("a.doc")));
    ScriptedDialogs dialogs;
    const QString r = tree.root();
    QCOMPARE(FolderWalk(dialogs).CollectFiles(r, QStringLiteral("*.doc")),
             QStringList({r + "/.link.doc", r + "/a.doc", r + "/sub/b.doc"}));
}

void FolderWalkTest::hiddenFolderIsWalked()
{
    TreeBuilder tree;
    tree.file(QStringLiteral(".hidden/inner.doc"));
    ScriptedDialogs dialogs;
    // A dot-named folder is still walked, and its files are collected.
    QCOMPARE(FolderWalk(dialogs).CollectFiles(tree.root(), QStringLiteral("*.doc")),
             QStringList{tree.path(QStringLiteral(".hidden/inner.doc"))});
}

void FolderWalkTest::unsafeNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("unsafe");

    // The rows mark as unsafe bytes below 32, 127, the code points 128 to 159 (as two UTF-8
    // bytes), '?' and any byte sequence that is not valid UTF-8, overlong forms included. An empty
    // name and 160 are safe.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("plain") << QByteArray("Reports 2021") << false;
    QTest::newRow("accented") << QByteArray("\xc3\xa9t\xc3\xa9") << false;
    QTest::newRow("cjk") << QByteArray("\xe6\x97\xa5\xe6\x9c\xac") << false;
    QTest::newRow("below-32/tab") << QByteArray("a\tb") << true;
    QTest::newRow("below-32/31") << QByteArray("a\x1f") << true;
    QTest::newRow("127") << QByteArray("a\x7f") << true;
    QTest::newRow("128") << QByteArray("a\xc2\x80") << true;
    QTest::newRow("159") << QByteArray("a\xc2\x9f") << true;
    QTest::newRow("160-safe") << QByteArray("a\xc2\xa0") << false;
    QTest::newRow("question-mark") << QByteArray("what?") << true;
    QTest::newRow("invalid-utf8") << QByteArray("bad\xff") << true;
    QTest::newRow("truncated-utf8") << QByteArray("bad\xc3") << true;
    QTest::newRow("overlong-utf8") << QByteArray("\xc0\xaf") << true;
}

void FolderWalkTest::unsafeNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, unsafe);
    QCOMPARE(FolderWalk::HasUnsafeNameChars(name), unsafe);
}

void FolderWalkTest::unsafeSubFoldersAreNotWalked()
{
    TreeBuilder tree;
    // The raw calls take byte names, so names that are not valid UTF-8 can be created. Each one is
    // verified because the file system may refuse it.
    QVERIFY(tree.rawFolder("bad\xff"));
    QVERIFY(tree.rawFile("bad\xff/in.doc"));
    QVERIFY(tree.rawFolder("ctl\x01"));
    QVERIFY(tree.rawFile("ctl\x01/in.doc"));
    tree.file(QStringLiteral("wh?t/in.doc"));
    tree.file(QStringLiteral("ok/in.doc"));
    ScriptedDialogs dialogs;
    const QString r = tree.root();
    // Folders with unsafe names are not added, so nothing inside them is walked, and no message is
    // shown for them.
    QCOMPARE(walk(r, dialogs), QStringList({r + "/", r + "/ok/"}));
    QVERIFY(dialogs.messages.isEmpty());
}

void FolderWalkTest::linkLoopsEnd()
{
    TreeBuilder tree;
    tree.file(QStringLiteral("A/a.doc"));
    tree.file(QStringLiteral("B/b.doc"));
    tree.link(QStringLiteral("A/up"), tree.root());             // back to the top
    tree.link(QStringLiteral("A/self"), QStringLiteral("."));   // onto itself
    tree.link(QStringLiteral("B/toA"), QStringLiteral("../A")); // a folder already walked
    QDir().mkpath(tree.tempPath() + QStringLiteral("/outside"));
    QFile outside(tree.tempPath() + QStringLiteral("/outside/o.doc"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    tree.link(QStringLiteral("L"), tree.tempPath() + QStringLiteral("/outside"));
    ScriptedDialogs dialogs;
    const QString r = tree.root();
    // L points to a folder outside the tree and is walked like any folder. The links back to the
    // top, to A itself and to the already walked A add no entries, so the walk ends.
    QCOMPARE(walk(r, dialogs), QStringList({r + "/", r + "/A/", r + "/B/", r + "/L/"}));
    QCOMPARE(FolderWalk(dialogs).CollectFiles(r, QStringLiteral("*.doc")),
             QStringList({r + "/A/a.doc", r + "/B/b.doc", r + "/L/o.doc"}));
    QVERIFY(dialogs.messages.isEmpty());
}

void FolderWalkTest::vanishedFolderIsDroppedSilently()
{
    TreeBuilder tree;
    tree.file(QStringLiteral("A/C/c.doc"));
    tree.file(QStringLiteral("B/b.doc"));
    ScriptedDialogs dialogs;
    // The sixth yield comes just before B's sub-folders are read (R, names A and B, A, name C,
    // then B): B vanishes after the walk has taken it and before it reads it.
    int yields = 0;
    const QString r = tree.root();
    const QStringList folders = walk(r, dialogs, [&] {
        if (++yields == 6) {
            QVERIFY(QDir(r + "/B").removeRecursively());
        }
    });
    // B is dropped from the result with nothing under it, and no message appears, even though the
    // walk had already listed its name.
    QCOMPARE(folders, QStringList({r + "/", r + "/A/", r + "/A/C/"}));
    QVERIFY(dialogs.messages.isEmpty());
}

void FolderWalkTest::unreadableFolderIsDroppedSilently()
{
    // Root may read every folder, so the walk runs in a child process that has given up root.
    TreeBuilder tree;
    tree.file(QStringLiteral("A/a.doc"));
    tree.file(QStringLiteral("B/b.doc"));
    tree.file(QStringLiteral("B/deeper/d.doc"));
    tree.file(QStringLiteral("C/c.doc"));
    // The temporary folder is opened to others so that the unprivileged child can reach the tree.
    // Mode 0 on B leaves only that folder unreadable.
    QVERIFY(::chmod(QFile::encodeName(tree.tempPath()).constData(), 0755) == 0);
    QVERIFY(::chmod(QFile::encodeName(tree.path(QStringLiteral("B"))).constData(), 0) == 0);

    int channel[2];
    QVERIFY(::pipe(channel) == 0);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        ::close(channel[0]);
        // The group is changed first, because after setuid a non-root process may no longer change
        // its group. Exit code 3 tells the parent to skip the test.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(3);
        }
        ScriptedDialogs dialogs;
        const QStringList files = FolderWalk(dialogs).CollectFiles(tree.root(), "*.doc");
        const QByteArray out = files.join(QLatin1Char('\n')).toUtf8() + "\n#messages " +
                               QByteArray::number(dialogs.messages.size());
        // _exit ends the child without running destructors or exit handlers, so the child's copies
        // of the test objects do no teardown.
        const bool written = ::write(channel[1], out.constData(), out.size()) == out.size();
        ::_exit(written ? 0 : 4);
    }
    ::close(channel[1]);
    QByteArray out;
    char buffer[4096];
    // Reads until end of file, which comes once the child exits. The parent closed its own write
    // end just before, or this read would never see end of file.
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, got);
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::chmod(QFile::encodeName(tree.path(QStringLiteral("B"))).constData(), 0755);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        QSKIP("this root may not give up its rights, so no folder is unreadable to it");
    }
    QVERIFY2(WIFEXITED(status) && WEXITSTATUS(status) == 0, "the child walk did not finish");

    const QString r = tree.root();
    // B and B/deeper are left out without any message, while A and C on either side are still
    // collected.
    QCOMPARE(QString::fromUtf8(out), r + "/A/a.doc\n" + r + "/C/c.doc\n#messages 0");
}

void FolderWalkTest::otherFailuresAreReportedAndTheWalkGoesOn()
{
    TreeBuilder tree;
    tree.folder(QStringLiteral("one/sub"));
    tree.folder(QStringLiteral("two/sub"));
    ScriptedDialogs dialogs;
    QStringList folders{tree.path(QStringLiteral("one/")), tree.path(QStringLiteral("two/"))};

    // Use up every file descriptor, so that reading a folder fails with "too many open files".
    const int source = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(source >= 0);
    rlimit saved{};
    QVERIFY(::getrlimit(RLIMIT_NOFILE, &saved) == 0);
    // /proc/self/fd lists the descriptors open now. The soft limit is then set one above the
    // highest, so dup can only fill the free slots below it before failing.
    int highest = 0;
    for (const QString& entry :
         QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System)) {
        highest = std::max(highest, entry.toInt());
    }
    rlimit tight = saved;
    tight.rlim_cur = static_cast<rlim_t>(highest) + 1;
    QVERIFY(::setrlimit(RLIMIT_NOFILE, &tight) == 0);
    QList<int> fillers;
    for (int fd; (fd = ::dup(source)) >= 0;) {
        fillers.append(fd);
    }
    // Every folder read now fails for lack of a descriptor, which is an error other than a missing
    // or unreadable folder.
    FolderWalk(dialogs).GetSubDirectories2016(folders, true);
    // The descriptors and the limit are restored before any check, because a failing QCOMPARE
    // returns at once and would leave the process unable to open files.
    for (int fd : fillers) {
        ::close(fd);
    }
    ::close(source);
    ::setrlimit(RLIMIT_NOFILE, &saved);

    // Nothing is appended, but both starting entries stay, and there is one message per folder, in
    // list order.
    QCOMPARE(folders, QStringList({tree.path("one/"), tree.path("two/")}));
    QCOMPARE(dialogs.messages.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const QString folder = folders.at(i);
        // The full message is compared character by character: the error text and folder, then
        // fixed location and contact text, joined by "\r\n" and "\r\r". The flags and the title
        // are fixed values too.
        QCOMPARE(dialogs.messages.at(i).text,
                 "Too many open files: " + folder +
                     "\r\nin Tolvane2021/08/31.AddFolder.GetSubDirectories2016 at line 112\r\r"
                     "Please email screenshot of this message to support@marvetta.example");
        QCOMPARE(dialogs.messages.at(i).flags, 48);
        QCOMPARE(dialogs.messages.at(i).title, QStringLiteral("Application Error"));
    }
}

void FolderWalkTest::pathsAtThePathLimitAreLeftOut()
{
    TreeBuilder tree;
    // Folders of 200-byte names, made one inside the other with relative calls, until the path
    // passes the system's limit.
    const QByteArray name(200, 'n');
    // The nesting is built with calls relative to an open folder, because absolute paths past
    // PATH_MAX would be refused.
    int dirFd = ::open(QFile::encodeName(tree.root()).constData(), O_DIRECTORY);
    QVERIFY(dirFd >= 0);
    int depth = 0;
    // Each level adds 201 bytes (name plus separator). With a 4096-byte limit and a 30-byte root,
    // the loop stops at 23 levels, once the length reaches 4496.
    for (qsizetype length = tree.root().size(); length < PATH_MAX + 400; length += 201) {
        QVERIFY(::mkdirat(dirFd, name.constData(), 0755) == 0);
        const int next = ::openat(dirFd, name.constData(), O_DIRECTORY);
        ::close(dirFd);
        dirFd = next;
        ++depth;
    }
    ::close(dirFd);
    ScriptedDialogs dialogs;
    const QStringList folders = walk(tree.root(), dialogs);
    QVERIFY(dialogs.messages.isEmpty());
    // More than ten folders are found but fewer than all of them, so the deep ones are left out
    // silently. Every path kept stays below PATH_MAX when encoded.
    QVERIFY(folders.size() > 10 && folders.size() < depth + 1);
    for (const QString& folder : folders) {
        QVERIFY(QFile::encodeName(folder).size() < PATH_MAX);
    }
    // Tidy up with relative calls too: the temporary folder cannot remove what it cannot name.
    QString deepest = tree.root();
    QByteArray chain;
    for (int i = 0; i < depth; ++i) {
        chain += "/" + name;
    }
    // The deepest folder goes first. Each pass opens its way down from the root to the parent of
    // the last name in chain and removes that name, then chops the name off chain.
    while (!chain.isEmpty()) {
        const int parent = ::open(QFile::encodeName(tree.root()).constData(), O_DIRECTORY);
        int at = parent;
        const QList<QByteArray> parts = chain.mid(1).split('/');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            const int next = ::openat(at, parts.at(i).constData(), O_DIRECTORY);
            ::close(at);
            at = next;
        }
        ::unlinkat(at, parts.last().constData(), AT_REMOVEDIR);
        ::close(at);
        chain.chop(name.size() + 1);
    }
}

void FolderWalkTest::attributes()
{
    TreeBuilder tree;
    tree.file(QStringLiteral("plain.doc"));
    tree.file(QStringLiteral(".dot.doc"));
    tree.folder(QStringLiteral(".hidden"));
    tree.link(QStringLiteral("filelink"), tree.path(QStringLiteral("plain.doc")));
    tree.link(QStringLiteral("dirlink"), tree.path(QStringLiteral(".hidden")));
    using namespace FileAttributes;
    // of returns flag sums. A dot-name adds Hidden, and a trailing separator gives the same result
    // as without one. A link adds ReparsePoint to its target's kind, a missing path gives -1, and
    // "/" gets ReadOnly only when this process cannot write to it.
    QCOMPARE(of(tree.path(QStringLiteral("plain.doc"))), Archive);
    QCOMPARE(of(tree.path(QStringLiteral(".dot.doc"))), HiddenArchive);
    QCOMPARE(of(tree.path(QStringLiteral(".hidden"))), Directory + Hidden);
    QCOMPARE(of(tree.path(QStringLiteral(".hidden/"))), Directory + Hidden);
    QCOMPARE(of(tree.path(QStringLiteral("filelink"))), ReparsePoint + Archive);
    QCOMPARE(of(tree.path(QStringLiteral("dirlink/"))), ReparsePoint + Directory);
    QCOMPARE(of(tree.path(QStringLiteral("missing"))), -1);
    QCOMPARE(of(QStringLiteral("/")), Directory + (::access("/", W_OK) == 0 ? 0 : ReadOnly));
}

// The GUI-less main still creates a core application, unlike the appless one used for the rule
// tests.
QTEST_GUILESS_MAIN(FolderWalkTest)
#include "tst_folderwalk.moc"
