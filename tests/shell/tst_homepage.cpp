/*
 * Checks the home-page lottery. Draw turns a number in [0, 1) into a draw k. OpenHomePageAtRandom
 * takes one number from the source it is given and opens the site only when k is 7.
 * RandomFromTimeOfDay supplies such numbers.
 */
#include "shell/homepage.h"

#include "support/scripteddialogs.h"

#include <QtTest>

class HomePageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void draw_data();
    void draw();
    void opensOnlyOnSeven_data();
    void opensOnlyOnSeven();
    void timeOfDayRandomIsInRange();
};

void HomePageTest::draw_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<int>("k");
    // The rows sit on either side of a hundredth: 0.06000001 and 0.0699999 both give 7, while
    // 0.07000001 gives 8. The ends of the range give 1 and 100.
    QTest::newRow("lowest") << 0.0 << 1;
    QTest::newRow("seven-low") << 0.06000001 << 7;
    QTest::newRow("seven-high") << 0.0699999 << 7;
    QTest::newRow("eight") << 0.07000001 << 8;
    QTest::newRow("highest") << 0.9999999 << 100;
}

void HomePageTest::draw()
{
    QFETCH(double, r);
    QFETCH(int, k);
    QCOMPARE(HomePage::Draw(r), k);
}

void HomePageTest::opensOnlyOnSeven_data()
{
    QTest::addColumn<double>("r");
    QTest::addColumn<bool>("opens");
    QTest::newRow("k=7") << 0.065 << true;
    QTest::newRow("k=8") << 0.075 << false;
    QTest::newRow("k=6") << 0.055 << false;
    QTest::newRow("k=1") << 0.0 << false;
}

void HomePageTest::opensOnlyOnSeven()
{
    QFETCH(double, r);
    QFETCH(bool, opens);
    ScriptedDialogs dialogs;
    int draws = 0;
    // Counting the calls proves that each attempt reads the source exactly once, whatever the draw
    // is.
    HomePage::OpenHomePageAtRandom(dialogs, [&] {
        ++draws;
        return r;
    });
    QCOMPARE(draws, 1);
    if (opens) {
        QCOMPARE(dialogs.openedUrls, QList<QUrl>({QUrl("https://www.marvetta.example/")}));
    } else {
        QVERIFY(dialogs.openedUrls.isEmpty());
    }
    QVERIFY(dialogs.messages.isEmpty());
}

void HomePageTest::timeOfDayRandomIsInRange()
{
    for (int i = 0; i < 20; ++i) {
        const double r = HomePage::RandomFromTimeOfDay();
        QVERIFY(r >= 0.0 && r < 1.0);
    }
}

QTEST_GUILESS_MAIN(HomePageTest)
#include "tst_homepage.moc"
