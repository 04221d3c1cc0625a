#include "split/fileops.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {
void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class FileOpsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reserveLeavesUserFilesAlone();
    void copyReplacesAndKeepsReadOnly();
    void copyRefusesMissingFolderOrSource();
    void deleteRemovesReadOnlyAndIgnoresMissing();
};

void FileOpsTest::reserveLeavesUserFilesAlone()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("tmpa.doc"), "user's own file");
    const QString first = FileOps::ReserveTemporaryFile(dir.path(), "tmp", "a.doc");
    QVERIFY(!first.isEmpty());
    QVERIFY(first != dir.filePath("tmpa.doc"));
    QCOMPARE(readFile(dir.filePath("tmpa.doc")), QByteArray("user's own file"));
    QVERIFY(QFile::exists(first));

    // A second reservation never hands out the same name.
    const QString second = FileOps::ReserveTemporaryFile(dir.path(), "tmp", "a.doc");
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);

    // A free name is the plain one.
    QCOMPARE(FileOps::ReserveTemporaryFile(dir.path(), "tmp1", "a.doc"), dir.filePath("tmp1a.doc"));
    QVERIFY(FileOps::ReserveTemporaryFile(dir.filePath("missing"), "tmp", "a.doc").isEmpty());
}

void FileOpsTest::copyReplacesAndKeepsReadOnly()
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src #1 ä.doc");
    const QString target = dir.filePath("tmp1src.doc");
    writeFile(source, "new content");
    writeFile(target, "old");
    QFile::setPermissions(source, QFile::ReadOwner | QFile::ReadUser);
    QVERIFY(FileOps::CopyFileChecked(source, target));
    QCOMPARE(readFile(target), QByteArray("new content"));
    // The copy of a read-only file is read-only too, and is still replaced by the next copy.
    QVERIFY(!(QFile::permissions(target) & QFile::WriteOwner));
    QVERIFY(FileOps::CopyFileChecked(source, target));
    QCOMPARE(readFile(target), QByteArray("new content"));
}

void FileOpsTest::copyRefusesMissingFolderOrSource()
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.doc"), "x");
    QVERIFY(!FileOps::CopyFileChecked(dir.filePath("a.doc"), dir.filePath("nofolder/b.doc")));
    QVERIFY(!FileOps::CopyFileChecked(dir.filePath("missing.doc"), dir.filePath("b.doc")));
    QVERIFY(!FileOps::CopyFileChecked("   ", dir.filePath("b.doc")));
    QVERIFY(!FileOps::CopyFileChecked(dir.filePath("a.doc"), ""));
    QVERIFY(!QFile::exists(dir.filePath("b.doc")));
}

void FileOpsTest::deleteRemovesReadOnlyAndIgnoresMissing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("tmp1a.doc");
    writeFile(path, "x");
    QFile::setPermissions(path, QFile::ReadOwner);
    int yields = 0;
    FileOps::DeleteFileQuietly(path, [&] { ++yields; });
    QVERIFY(!QFile::exists(path));
    FileOps::DeleteFileQuietly(path, [&] { ++yields; });
    QCOMPARE(yields, 2);
}

QTEST_APPLESS_MAIN(FileOpsTest)
#include "tst_fileops.moc"
