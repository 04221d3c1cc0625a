/*
 * Checks how AppTitle::shortened trims a title by dropping blank-separated words from the end, and
 * that SetApplicationTitle sets both the stored title and the Qt application name.
 */
#include "shell/apptitle.h"

#include <QCoreApplication>
#include <QtTest>

class AppTitleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void shortened_data();
    void shortened();
    void setApplicationTitle();
};

void AppTitleTest::shortened_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    // One word is dropped whenever there is a blank, and more are dropped while the result is over
    // 40 characters. A title with no blank comes back whole whatever its length, and a trailing
    // blank loses only the empty last word.
    QTest::newRow("product") << "Quillory Suite"
                             << "Quillory";
    QTest::newRow("short-still-cut-once") << "A B C"
                                          << "A B";
    QTest::newRow("no-blank-kept-whole") << "Quillory"
                                         << "Quillory";
    // 51 characters; one cut leaves 45, a second 39.
    QTest::newRow("long-loses-words") << "Quillory Suite Professional Edition For Small Teams"
                                      << "Quillory Suite Professional Edition For";
    // This title has 46 characters; one cut leaves exactly 40, which is within the limit, so no
    // second cut follows.
    QTest::newRow("exactly-40-after-one-cut") << "Quillory Suite Professional Edition Plus Extra"
                                              << "Quillory Suite Professional Edition Plus";
    QTest::newRow("trailing-blank") << "Quillory Suite "
                                    << "Quillory Suite";
    QTest::newRow("long-word-without-blank") << QString(50, 'q') << QString(50, 'q');
}

void AppTitleTest::shortened()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    QCOMPARE(AppTitle::shortened(title), expected);
    // Every row's result must be at most 40 characters, unless it has no blank left to cut at.
    QVERIFY(expected.size() <= 40 || !expected.contains(' '));
}

void AppTitleTest::setApplicationTitle()
{
    // Storing a different name first shows that SetApplicationTitle overwrites it rather than
    // leaving the earlier value in place.
    AppTitle::setApplication("something else");
    SetApplicationTitle();
    QCOMPARE(AppTitle::application(), QString("Quillory"));
    QCOMPARE(QCoreApplication::applicationName(), QString("Quillory"));
}

QTEST_GUILESS_MAIN(AppTitleTest)
#include "tst_apptitle.moc"
