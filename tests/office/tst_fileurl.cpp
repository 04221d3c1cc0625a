// The one conversion between local paths and the office's file URLs, with the names that break
// naive ones.
#include "office/fileurl.h"
#include "shell/apperror.h"

#include <QDir>
#include <QtTest>

class FileUrlTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void convertsBothWays_data();
    void convertsBothWays();
    void relativePathsStartFromTheCurrentFolder();
    void urlsOfNoLocalPathAreRefused_data();
    void urlsOfNoLocalPathAreRefused();
};

void FileUrlTest::convertsBothWays_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("url");

    // Spaces, '#', '%', '?' and '"' are percent-encoded, while '(', ')', '-' and '\'' stay as they
    // are. Non-ASCII characters become their UTF-8 bytes in percent form.
    QTest::newRow("plain") << QStringLiteral("/tmp/a.docx") << QStringLiteral("file:///tmp/a.docx");
    QTest::newRow("spaces") << QStringLiteral("/tmp/my report (Page 1-3).doc")
                            << QStringLiteral("file:///tmp/my%20report%20(Page%201-3).doc");
    QTest::newRow("hash") << QStringLiteral("/tmp/#1.odt")
                          << QStringLiteral("file:///tmp/%231.odt");
    QTest::newRow("percent") << QStringLiteral("/tmp/100%.odt")
                             << QStringLiteral("file:///tmp/100%25.odt");
    QTest::newRow("question mark")
        << QStringLiteral("/tmp/why?.rtf") << QStringLiteral("file:///tmp/why%3F.rtf");
    QTest::newRow("quotes") << QStringLiteral("/tmp/\"q\" 'r'.doc")
                            << QStringLiteral("file:///tmp/%22q%22%20'r'.doc");
    QTest::newRow("non-ascii") << QStringLiteral("/tmp/B\u00fccher/\u65e5\u672c.docx")
                               << QStringLiteral("file:///tmp/B%C3%BCcher/%E6%97%A5%E6%9C%AC.docx");
}

void FileUrlTest::convertsBothWays()
{
    QFETCH(QString, path);
    QFETCH(QString, url);
    QCOMPARE(FileUrl::fromPath(path), url);
    // Each row is checked in both directions, so toPath must restore the exact path, including a
    // literal "%".
    QCOMPARE(FileUrl::toPath(url), path);
}

void FileUrlTest::relativePathsStartFromTheCurrentFolder()
{
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    // The relative path is made absolute against the current folder at the moment fromPath runs.
    // The folder is restored before toPath, so the URL itself must already hold the absolute path.
    const QString url = FileUrl::fromPath(QStringLiteral("piece 1.odt"));
    QDir::setCurrent(current);
    QCOMPARE(FileUrl::toPath(url), QDir(QDir::tempPath()).absoluteFilePath("piece 1.odt"));
}

void FileUrlTest::urlsOfNoLocalPathAreRefused_data()
{
    QTest::addColumn<QString>("url");
    // A scheme other than file, a file URL with a host and an empty string must all throw instead
    // of yielding a path.
    QTest::newRow("web") << QStringLiteral("http://example.org/a.docx");
    QTest::newRow("other host") << QStringLiteral("file://server/share/a.docx");
    QTest::newRow("empty") << QString();
}

void FileUrlTest::urlsOfNoLocalPathAreRefused()
{
    QFETCH(QString, url);
    try {
        FileUrl::toPath(url);
        QFAIL("the URL was taken for a local path");
    } catch (const AppError& error) {
        // The description quotes the URL exactly as given, so the empty row expects a pair of
        // empty quotes.
        QCOMPARE(error.description(),
                 QStringLiteral("The file URL \"%1\" names no local path.").arg(url));
    }
}

QTEST_GUILESS_MAIN(FileUrlTest)
#include "tst_fileurl.moc"
