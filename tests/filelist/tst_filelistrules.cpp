/*
 * Table-driven tests for three file-list rules. FileDialogResult packs picked paths into one
 * string and splits that string back into paths. The same class has a buffer limit.
 * ReorderScroll::target gives a scroll target for a pointer position during a reorder, and
 * StartPaths turns command-line arguments into absolute paths. Each `_data` slot fills rows that
 * the slot of the same name fetches and compares.
 */
#include "filelist/filedialogresult.h"
#include "filelist/reorderscroll.h"
#include "filelist/startpaths.h"
#include "shell/apperror.h"

#include <QtTest>

class FileListRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dialogResult_data();
    void dialogResult();
    void dialogBufferLimit();
    void reorderScroll_data();
    void reorderScroll();
    void startPaths_data();
    void startPaths();
};

void FileListRulesTest::dialogResult_data()
{
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("entries");

    // When more than one path is picked, the result is the shared folder followed by each
    // remaining name, each name after a NUL. A single pick comes back as the path alone, unchanged
    // even when it holds a doubled separator.
    const QChar nul(u'\0');
    QTest::newRow("cancel") << QStringList() << QString() << QStringList();
    QTest::newRow("one-file") << QStringList{"/in/sub/a.doc"} << "/in/sub/a.doc"
                              << QStringList{"/in/sub/a.doc"};
    QTest::newRow("one-file-kept-as-is")
        << QStringList{"/in//odd.doc"} << "/in//odd.doc" << QStringList{"/in//odd.doc"};
    QTest::newRow("several") << QStringList{"/in/a.doc", "/in/b.docx"}
                             << QString("/in") + nul + "a.doc" + nul + "b.docx"
                             << QStringList{"/in/a.doc", "/in/b.docx"};
    QTest::newRow("root") << QStringList{"/a.doc", "/b.doc", "/c.doc"}
                          << QString("/") + nul + "a.doc" + nul + "b.doc" + nul + "c.doc"
                          << QStringList{"/a.doc", "/b.doc", "/c.doc"};
    QTest::newRow("same-file-twice")
        << QStringList{"/in/a.doc", "/in/a.doc"} << QString("/in") + nul + "a.doc" + nul + "a.doc"
        << QStringList{"/in/a.doc", "/in/a.doc"};
    // Names in different sub-folders share the folder "/in", and each entry keeps the rest of its
    // path ("x/a.doc"). entries() must rebuild the full paths from that.
    QTest::newRow("typed-name-elsewhere") << QStringList{"/in/x/a.doc", "/in/y/b.doc"}
                                          << QString("/in") + nul + "x/a.doc" + nul + "y/b.doc"
                                          << QStringList{"/in/x/a.doc", "/in/y/b.doc"};
}

void FileListRulesTest::dialogResult()
{
    QFETCH(QStringList, picked);
    QFETCH(QString, result);
    QFETCH(QStringList, entries);
    // Both directions are checked on one row, so fromPaths followed by entries must reproduce the
    // picked list exactly, duplicates and order included.
    QCOMPARE(FileDialogResult::fromPaths(picked), result);
    QCOMPARE(FileDialogResult::entries(result), entries);
}

void FileListRulesTest::dialogBufferLimit()
{
    // "/in" and 2,999 names of 9 characters, each after a NUL: 3 + 2,999 * 10 = 29,993.
    QStringList picked;
    for (int i = 0; i < 2999; ++i) {
        // Zero-padding to five digits keeps every name at exactly 9 characters, whatever i is, so
        // the running total stays exact.
        picked.append(QStringLiteral("/in/%1.doc").arg(i, 5, 10, QLatin1Char('0')));
    }
    picked.append(QStringLiteral("/in/abc.do")); // 7 more: exactly 30,000
    // The size equals BufferLimit here, which ties that constant to 30,000 characters: a result of
    // exactly the limit is still accepted.
    QCOMPARE(FileDialogResult::fromPaths(picked).size(), FileDialogResult::BufferLimit);

    // One character longer brings the total to 30,001. fromPaths must then throw AppError number
    // 20476 instead of returning a string.
    picked.last() = QStringLiteral("/in/abcd.do");
    try {
        FileDialogResult::fromPaths(picked);
        QFAIL("30,001 characters were taken");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), 20476);
    }
}

void FileListRulesTest::reorderScroll_data()
{
    QTest::addColumn<int>("screenY");
    QTest::addColumn<int>("hoverIndex");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("target");

    // The rows fix the band edges in screen coordinates. Up to 304, the target is the row before
    // the hovered one (hover 4 gives 3). From 305 to 364 the target is 0. From 365, it is the row
    // after (hover 4 gives 5). Below the last row (hover 10 of 10) the target is 0, while hover 9
    // far below gives 10.
    QTest::newRow("above/first-row") << 300 << 1 << 10 << 0;
    QTest::newRow("above/row-4") << 300 << 4 << 10 << 3;
    QTest::newRow("above/last-pixel") << 304 << 4 << 10 << 3;
    QTest::newRow("between/upper-edge") << 305 << 4 << 10 << 0;
    QTest::newRow("between/lower-edge") << 364 << 4 << 10 << 0;
    QTest::newRow("below/row-4") << 365 << 4 << 10 << 5;
    QTest::newRow("below/last-row") << 365 << 10 << 10 << 0;
    QTest::newRow("below/far") << 2000 << 9 << 10 << 10;
}

void FileListRulesTest::reorderScroll()
{
    QFETCH(int, screenY);
    QFETCH(int, hoverIndex);
    QFETCH(int, count);
    QFETCH(int, target);
    QCOMPARE(ReorderScroll::target(screenY, hoverIndex, count), target);
}

void FileListRulesTest::startPaths_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program name
    QTest::addColumn<QStringList>("paths");

    // Each row is run with a program path put in front and "/work/here" as the current folder.
    // That is why the relative rows expect paths under it, and ".." climbs to "/work".
    QTest::newRow("none") << QStringList() << QStringList();
    QTest::newRow("absolute/kept") << QStringList{"/docs/a.doc"} << QStringList{"/docs/a.doc"};
    QTest::newRow("relative/against-current")
        << QStringList{"a.doc", "sub/b.odt"}
        << QStringList{"/work/here/a.doc", "/work/here/sub/b.odt"};
    QTest::newRow("dotdot/resolved")
        << QStringList{"../x.rtf", "./y.doc"} << QStringList{"/work/x.rtf", "/work/here/y.doc"};
    // Doubled separators collapse and the trailing one is dropped, so a folder argument comes out
    // in its plain form.
    QTest::newRow("folder/trailing-separator")
        << QStringList{"/docs//in/"} << QStringList{"/docs/in"};
    QTest::newRow("spaces-and-unicode/kept")
        << QStringList{"/d/My Report ✓.docx"} << QStringList{"/d/My Report ✓.docx"};
    // File URLs are percent-decoded, "%23" included, and the scheme is accepted in upper case as
    // well.
    QTest::newRow("file-url/decoded")
        << QStringList{"file:///d/My%20Report%20%E2%9C%93.docx", "FILE:///d/%23.doc"}
        << QStringList{"/d/My Report ✓.docx", "/d/#.doc"};
    // A file URL with a host is dropped, and so is an empty argument, while the arguments after it
    // still come through.
    QTest::newRow("remote-url/left-out")
        << QStringList{"file://server/share/a.doc", "/d/b.doc"} << QStringList{"/d/b.doc"};
    QTest::newRow("empty/left-out") << QStringList{"", "/d/b.doc"} << QStringList{"/d/b.doc"};
    // Duplicates are neither merged nor sorted: the output follows the argument order exactly.
    QTest::newRow("order/kept") << QStringList{"/z.doc", "/a.doc", "/z.doc"}
                                << QStringList{"/z.doc", "/a.doc", "/z.doc"};
}

void FileListRulesTest::startPaths()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, paths);
    QCOMPARE(StartPaths::fromArguments(QStringList{"/usr/bin/quillory"} + arguments, "/work/here"),
             paths);
}

// The appless main creates no application object, so these rules must work without one.
QTEST_APPLESS_MAIN(FileListRulesTest)
#include "tst_filelistrules.moc"
