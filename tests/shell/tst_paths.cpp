/*
 * Checks the path helpers, both as pure text functions and against a real temporary folder.
 * NormalizePath is tried in two styles. The Windows style treats backslash as the separator and
 * keeps a leading pair for network paths, while the native style uses slash and keeps one leading
 * slash. FileNameOf and FolderOf split a path at its last separator. The file checks run on a
 * file, a symbolic link, an unreadable copy and the folder itself. The desktop test redirects the
 * home folder through the environment before it asks.
 */
#include "shell/paths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using Paths::Style;

class PathsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalizePath_data();
    void normalizePath();
    void fileNameAndFolder_data();
    void fileNameAndFolder();
    void fileChecks();
    void desktopFolderEndsWithSeparator();
};

void PathsTest::normalizePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("expected");

    // Inside a path, a run of two separators collapses to one and a run of three or more collapses
    // to two, so four backslashes give two, not one.
    QTest::newRow("windows/empty") << "" << true << "";
    QTest::newRow("windows/plain") << R"(C:\in\a.doc)" << true << R"(C:\in\a.doc)";
    QTest::newRow("windows/two-become-one") << R"(C:\in\\a.doc)" << true << R"(C:\in\a.doc)";
    QTest::newRow("windows/three-become-two") << R"(C:\in\\\a.doc)" << true << R"(C:\in\\a.doc)";
    QTest::newRow("windows/four-become-two") << R"(C:\in\\\\a.doc)" << true << R"(C:\in\\a.doc)";
    QTest::newRow("windows/drive-root-join") << R"(C:\\a.doc)" << true << R"(C:\a.doc)";
    // The leading pair is the network prefix and is kept, while the doubled separator after the
    // share still collapses.
    QTest::newRow("windows/network-kept")
        << R"(\\server\share\\a.doc)" << true << R"(\\server\share\a.doc)";
    // In Windows style every leading run, whether one or five long, becomes exactly the
    // two-separator prefix; the only-separators row shows this also holds when nothing follows.
    QTest::newRow("windows/leading-one-becomes-two")
        << R"(\server\a.doc)" << true << R"(\\server\a.doc)";
    QTest::newRow("windows/leading-five-become-two")
        << R"(\\\\\server\a.doc)" << true << R"(\\server\a.doc)";
    QTest::newRow("windows/only-separators") << R"(\\\)" << true << R"(\\)";

    QTest::newRow("linux/empty") << "" << false << "";
    QTest::newRow("linux/plain") << "/in/a.doc" << false << "/in/a.doc";
    QTest::newRow("linux/two-become-one") << "/in//a.doc" << false << "/in/a.doc";
    QTest::newRow("linux/three-become-two") << "/in///a.doc" << false << "/in//a.doc";
    QTest::newRow("linux/four-become-two") << "/in////a.doc" << false << "/in//a.doc";
    QTest::newRow("linux/root-join") << "//a.doc" << false << "/a.doc";
    // In native style a leading run becomes a single slash instead, and backslashes are ordinary
    // name characters left untouched.
    QTest::newRow("linux/leading-run-becomes-one") << "////srv/a" << false << "/srv/a";
    QTest::newRow("linux/relative") << "in//a.doc" << false << "in/a.doc";
    QTest::newRow("linux/backslash-is-a-name-character")
        << R"(/in/a\\b.doc)" << false << R"(/in/a\\b.doc)";
}

void PathsTest::normalizePath()
{
    QFETCH(QString, path);
    QFETCH(bool, windows);
    QFETCH(QString, expected);
    QCOMPARE(Paths::NormalizePath(path, windows ? Style::Windows : Style::Native), expected);
}

void PathsTest::fileNameAndFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("windows");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");

    // The folder keeps its trailing separator, so folder plus name gives the path back. Without
    // any separator the whole text is the name and the folder is empty.
    QTest::newRow("windows/file") << R"(C:\in\a.doc)" << true << "a.doc"
                                  << R"(C:\in\)";
    QTest::newRow("windows/no-separator") << "a.doc" << true << "a.doc"
                                          << "";
    QTest::newRow("windows/empty") << "" << true << ""
                                   << "";
    QTest::newRow("windows/trailing") << R"(C:\in\)" << true << ""
                                      << R"(C:\in\)";
    QTest::newRow("linux/file") << "/in/a.doc" << false << "a.doc"
                                << "/in/";
    QTest::newRow("linux/root-file") << "/a.doc" << false << "a.doc"
                                     << "/";
    QTest::newRow("linux/no-separator") << "a.doc" << false << "a.doc"
                                        << "";
    QTest::newRow("linux/empty") << "" << false << ""
                                 << "";
    QTest::newRow("linux/spaces-and-unicode")
        << "/in/my report é.docx" << false << "my report é.docx"
        << "/in/";
}

void PathsTest::fileNameAndFolder()
{
    QFETCH(QString, path);
    QFETCH(bool, windows);
    QFETCH(QString, name);
    QFETCH(QString, folder);
    const Style style = windows ? Style::Windows : Style::Native;
    QCOMPARE(Paths::FileNameOf(path, style), name);
    QCOMPARE(Paths::FolderOf(path, style), folder);
}

void PathsTest::fileChecks()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a file.doc"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QString link = dir.filePath(QStringLiteral("link.doc"));
    QVERIFY(QFile::link(file, link));
    const QString locked = dir.filePath(QStringLiteral("locked.doc"));
    QVERIFY(QFile::copy(file, locked));
    // An empty permission set strips every right from the copy, which is the case the
    // accessibility check below must still accept.
    QVERIFY(QFile::setPermissions(locked, QFileDevice::Permissions()));

    QVERIFY(Paths::FileExists(file));
    // FileExists is true for folders too, while IsFileAccessible below rejects them.
    QVERIFY(Paths::FileExists(dir.path()));
    QVERIFY(!Paths::FileExists(dir.filePath(QStringLiteral("missing.doc"))));
    QVERIFY(!Paths::FileExists(QString()));

    QVERIFY(Paths::IsFolder(dir.path()));
    QVERIFY(!Paths::IsFolder(file));
    QVERIFY(!Paths::IsFolder(QString()));
    QVERIFY(!Paths::IsFolder(dir.filePath(QStringLiteral("missing"))));

    QVERIFY(Paths::IsFileAccessible(file));
    QVERIFY(Paths::IsFileAccessible(link));
    QVERIFY2(Paths::IsFileAccessible(locked), "a file without read rights is still accessible");
    QVERIFY(!Paths::IsFileAccessible(dir.path()));
    QVERIFY(!Paths::IsFileAccessible(dir.filePath(QStringLiteral("missing.doc"))));
    QVERIFY(!Paths::IsFileAccessible(QString()));
}

void PathsTest::desktopFolderEndsWithSeparator()
{
    QTemporaryDir home;
    // HOME points at an empty temporary folder, the desktop variable is removed and the config
    // location is moved inside it, so the answer depends only on this folder.
    qputenv("HOME", home.path().toUtf8());
    qunsetenv("XDG_DESKTOP_DIR");
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    // No desktop folder: the home folder stands in.
    QCOMPARE(Paths::GetDesktopFolder(), home.path() + QLatin1Char('/'));
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Desktop")));
    QCOMPARE(Paths::GetDesktopFolder(),
             home.filePath(QStringLiteral("Desktop")) + QLatin1Char('/'));
    // Asked for this id, the helper returns empty text.
    QCOMPARE(Paths::GetSpecialFolderPath(5), QString());
}

QTEST_APPLESS_MAIN(PathsTest)
#include "tst_paths.moc"
