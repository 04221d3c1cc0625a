/*
 * Checks the FileOps helpers against real files in a fresh QTemporaryDir per test: reserving a
 * temporary name next to a user's file, copying with checks, and deleting quietly. Each test
 * writes its inputs with writeFile, calls one helper, then reads back content, permissions or stat
 * data to judge the result. The tests call POSIX stat and link directly, so they assume a POSIX
 * file system.
 */
#include "split/fileops.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// A failing QVERIFY here returns from this helper only, so the test records the failure but goes
// on; the QFile closes and flushes when it leaves scope, before any later read.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing file never equals
    // non-empty expected content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class FileOpsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reserveLeavesUserFilesAlone();
    void copyReplacesAndKeepsReadOnly();
    void copyRefusesMissingFolderOrSource();
    void copyTakesWildcardNamesLiterally_data();
    void copyTakesWildcardNamesLiterally();
    void copyNeverWritesItsSource();
    void deleteRemovesReadOnlyAndIgnoresMissing();
};

void FileOpsTest::reserveLeavesUserFilesAlone()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("tmpa.doc"), "user's own file");
    const QString first = FileOps::ReserveTemporaryFile(dir.path(), "tmp", "a.doc");
    QVERIFY(!first.isEmpty());
    // The user's tmpa.doc is taken, so the reservation must pick another name and leave that
    // file's content untouched.
    QVERIFY(first != dir.filePath("tmpa.doc"));
    QCOMPARE(readFile(dir.filePath("tmpa.doc")), QByteArray("user's own file"));
    // The reserved file is created on disk, which is what stops the next call from handing out the
    // same name.
    QVERIFY(QFile::exists(first));

    // A second reservation never hands out the same name.
    const QString second = FileOps::ReserveTemporaryFile(dir.path(), "tmp", "a.doc");
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);

    // A free name is the plain one.
    QCOMPARE(FileOps::ReserveTemporaryFile(dir.path(), "tmp1", "a.doc"), dir.filePath("tmp1a.doc"));
    // A folder that does not exist yields an empty path; the folder is not created.
    QVERIFY(FileOps::ReserveTemporaryFile(dir.filePath("missing"), "tmp", "a.doc").isEmpty());
}

void FileOpsTest::copyReplacesAndKeepsReadOnly()
{
    QTemporaryDir dir;
    // Space, hash and a non-ASCII letter in the name check that the path reaches the file system
    // intact.
    const QString source = dir.filePath("src #1 ä.doc");
    const QString target = dir.filePath("tmp1src.doc");
    writeFile(source, "new content");
    writeFile(target, "old");
    // Only read bits are set, so the owner write bit on the source is off.
    QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadUser);
    QVERIFY(FileOps::CopyFileChecked(source, target));
    QCOMPARE(readFile(target), QByteArray("new content"));
    // The copy of a read-only file is read-only too, and is still replaced by the next copy.
    QVERIFY(!(QFile::permissions(target) & QFile::WriteOwner));
    // The target's write bit is now off, yet this second copy must still overwrite it.
    QVERIFY(FileOps::CopyFileChecked(source, target));
    QCOMPARE(readFile(target), QByteArray("new content"));
}

void FileOpsTest::copyRefusesMissingFolderOrSource()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.doc"), "x");
    // A missing destination folder is refused, not created.
    QVERIFY(!FileOps::CopyFileChecked(dir.filePath("a.doc"), dir.filePath("nofolder/b.doc")));
    QVERIFY(!FileOps::CopyFileChecked(dir.filePath("missing.doc"), dir.filePath("b.doc")));
    QVERIFY(!FileOps::CopyFileChecked("   ", dir.filePath("b.doc")));
    QVERIFY(!FileOps::CopyFileChecked(dir.filePath("a.doc"), ""));
    // None of the refused calls may leave a partial b.doc behind.
    QVERIFY(!QFile::exists(dir.filePath("b.doc")));
}

// Rows put ?, *, [ ] and backslash in the file name, then in the folder name; the last row mixes
// several in both; on POSIX a backslash is an ordinary name character.
void FileOpsTest::copyTakesWildcardNamesLiterally_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::newRow("question/file") << "in"
                                   << "notes?.odt";
    QTest::newRow("star/file") << "in"
                               << "a*.docx";
    QTest::newRow("bracket/file") << "in"
                                  << "[draft] a.doc";
    QTest::newRow("backslash/file") << "in"
                                    << "a\\b.doc";
    QTest::newRow("question/folder") << "in?"
                                     << "a.doc";
    QTest::newRow("star/folder") << "in*[x]\\"
                                 << "b?*.doc";
}

// A source whose name holds wildcard characters is copied to the destination named, never onto
// a file of the source's name in the destination's folder, and the source stays as it was.
void FileOpsTest::copyTakesWildcardNamesLiterally()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(folder)));
    QVERIFY(QDir().mkpath(dir.filePath("out")));
    const QString source = dir.filePath(folder + "/" + name);
    writeFile(source, "the source");
    // A decoy with the source's own name in the destination folder must keep its content "mine".
    const QString usersFile = dir.filePath("out/" + name);
    writeFile(usersFile, "mine");
    // The inode and modification time taken here are compared after the copies: a changed inode
    // would mean the source was replaced, a changed time that it was rewritten.
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(source).constData(), &before), 0);

    const QString target = dir.filePath("out/tmp1" + name);
    QVERIFY(FileOps::CopyFileChecked(source, target));
    QCOMPARE(readFile(target), QByteArray("the source"));
    QCOMPARE(readFile(usersFile), QByteArray("mine"));

    // Beside the source: the copy goes to its own name, and the source is not rewritten.
    const QString beside = dir.filePath(folder + "/tmp1" + name);
    QVERIFY(FileOps::CopyFileChecked(source, beside));
    QCOMPARE(readFile(beside), QByteArray("the source"));
    struct stat after {};
    QCOMPARE(::stat(QFile::encodeName(source).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    QCOMPARE(readFile(source), QByteArray("the source"));
}

void FileOpsTest::copyNeverWritesItsSource()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("a.doc");
    writeFile(source, "keep me");
    const QString link = dir.filePath("hard link.doc");
    // A hard link shares the source's inode under another name, so copying onto it must be refused
    // even though the paths differ.
    QCOMPARE(::link(QFile::encodeName(source).constData(), QFile::encodeName(link).constData()), 0);
    QVERIFY(!FileOps::CopyFileChecked(source, source));
    QVERIFY(!FileOps::CopyFileChecked(source, link));
    // The doubled slash spells the source's own path differently; it must still be seen as the
    // same file.
    QVERIFY(!FileOps::CopyFileChecked(source, dir.path() + "//a.doc"));
    QCOMPARE(readFile(source), QByteArray("keep me"));
    // Nor through a symbolic link put where the copy should go.
    const QString symlink = dir.filePath("tmp1a.doc");
    // The link dangles towards other.doc; a refused copy that never follows it leaves other.doc
    // uncreated.
    QVERIFY(QFile::link(dir.filePath("other.doc"), symlink));
    QVERIFY(!FileOps::CopyFileChecked(source, symlink));
    QVERIFY(!QFile::exists(dir.filePath("other.doc")));
}

void FileOpsTest::deleteRemovesReadOnlyAndIgnoresMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tmp1a.doc");
    writeFile(path, "x");
    QFile::setPermissions(path, QFile::ReadOwner);
    // Counts calls of the callback; across the two deletions, one of a read-only file and one of a
    // missing file, it must run exactly twice.
    int yields = 0;
    FileOps::DeleteFileQuietly(path, [&] { ++yields; });
    QVERIFY(!QFile::exists(path));
    FileOps::DeleteFileQuietly(path, [&] { ++yields; });
    QCOMPARE(yields, 2);
}

// Runs the tests without creating any application object.
QTEST_APPLESS_MAIN(FileOpsTest)
#include "tst_fileops.moc"
