/*
 * Checks PageWords, which splits a line into words, and PageCheck::difference, which compares a
 * source's pages with those read from a saved piece. Rows write each page as "first line|last
 * line", and pagesOf turns them into PageEnds. The expected difference is empty for a match,
 * otherwise the one sentence the check reports.
 */
#include "split/pagecheck.h"

#include <QtTest>

namespace {
// Pages written as "first line | last line", one string a page.
QList<PageEnds> pagesOf(const QStringList& pages)
{
    QList<PageEnds> result;
    for (const QString& page : pages) {
        // Text before the first bar is the first line, everything after it the last line; a bare
        // "|" gives two empty lines, a blank page.
        result.append({page.section(QLatin1Char('|'), 0, 0), page.section(QLatin1Char('|'), 1)});
    }
    return result;
}
} // namespace

class PageCheckTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void words_data();
    void words();
    void difference_data();
    void difference();
};

void PageCheckTest::words_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("plain") << "The quick fox." << QStringList{"The", "quick", "fox"};
    // Em dash, bullet and ellipsis are not word characters, so the line holds no word.
    QTest::newRow("punctuation only") << " — • … " << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    // Digits count as word characters while the dots split, giving three number words.
    QTest::newRow("digits and letters") << "4.3.2 Scope" << QStringList{"4", "3", "2", "Scope"};
    QTest::newRow("soft hyphen inside a word")
        << QString::fromUtf8("inter\u00ADnational") << QStringList{"international"};
    // Zero-width space and word joiner are dropped without splitting, joining "ab"+"cd" and
    // "e"+"f".
    QTest::newRow("zero-width space and joiner")
        << QString::fromUtf8("ab\u200Bcd e\u2060f") << QStringList{"abcd", "ef"};
    QTest::newRow("combining accent stays in its word")
        << QString::fromUtf8("cafe\u0301 ok") << QStringList{QString::fromUtf8("cafe\u0301"), "ok"};
    // Each Han ideograph stands alone as a word, while the Latin run stays whole and the fullwidth
    // comma only separates.
    QTest::newRow("ideographs are words of their own")
        << QString::fromUtf8("中文ABC，日本") << QStringList{"中", "文", "ABC", "日", "本"};
    QTest::newRow("kana") << QString::fromUtf8("ひらカタ") << QStringList{"ひ", "ら", "カ", "タ"};
    QTest::newRow("hangul keeps its words")
        << QString::fromUtf8("한국어 문서") << QStringList{"한국어", "문서"};
    // The character outside the basic plane, two UTF-16 units, stays whole and joins the letter
    // after it.
    QTest::newRow("outside the basic plane")
        << QString::fromUtf8("\U0001D400x y") << QStringList{QString::fromUtf8("\U0001D400x"), "y"};
}

void PageCheckTest::words()
{
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(PageWords::wordsOf(line), words);
    // holdsWord must agree with wordsOf finding at least one word.
    QCOMPARE(PageWords::holdsWord(line), !words.isEmpty());
}

void PageCheckTest::difference_data()
{
    QTest::addColumn<QStringList>("expected"); // source pages firstPage.. as "first|last"
    QTest::addColumn<int>("firstPage");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("difference");

    // With firstPage 4, found page n is held against source page n+3 in the reports.
    const QStringList three = {"Alpha begins.|ends here one", "Beta two|ends two",
                               "Gamma three|last three."};
    QTest::newRow("same") << three << 4 << three << "";
    QTest::newRow("one page more")
        << three << 4 << (three + QStringList{"extra|page"}) << "it has 4 pages, not 3";
    QTest::newRow("one page fewer") << three << 4 << three.mid(0, 2) << "it has 2 pages, not 3";
    QTest::newRow("single page lost")
        << QStringList{"a|b"} << 1 << QStringList{} << "it has 0 pages, not 1";
    // "one" moved to page 2, so found page 1 ends with "here" against source page 4 (4+0); page
    // 2's new first word goes unreported, as only the first difference appears.
    QTest::newRow("reflowed by a line: last word moved on")
        << three << 4
        << QStringList{"Alpha begins.|ends here", "one Beta two|ends two",
                       "Gamma three|last three."}
        << "its page 1 ends with \"here\" where page 4 of the source ends with \"one\"";
    QTest::newRow("second page begins elsewhere")
        << three << 4
        << QStringList{"Alpha begins.|ends here one", "two|ends two", "Gamma three|last three."}
        << "its page 2 begins with \"two\" where page 5 of the source begins with \"Beta\"";
    QTest::newRow("case, punctuation and spacing do not count")
        << three << 4
        << QStringList{"  ALPHA, begins|ENDS HERE One!", "«beta» two|ends TWO…", "gamma|three"}
        << "";
    QTest::newRow("ligature and width forms are the same word")
        << QStringList{QString::fromUtf8("ﬁrst line|ＡＢＣ")} << 1 << QStringList{"first|abc"}
        << "";
    QTest::newRow("soft hyphen does not count")
        << QStringList{"international|x"} << 1
        << QStringList{QString::fromUtf8("inter\u00ADnational|x")} << "";
    QTest::newRow("blank page matches a blank page")
        << QStringList{"a|b", "|", "c|d"} << 2 << QStringList{"a|b", "|", "c|d"} << "";
    QTest::newRow("blank page where text was")
        << QStringList{"a|b", "c|d"} << 7 << QStringList{"a|b", "|"}
        << "its page 2 holds no text where page 8 of the source begins with \"c\"";
    QTest::newRow("text where a blank page was")
        << QStringList{"|", "c|d"} << 1 << QStringList{"c|d", "e|f"}
        << "its page 1 begins with \"c\" where page 1 of the source holds no text";
    QTest::newRow("same first word, different last word on the last page")
        << three << 1 << QStringList{three[0], three[1], "Gamma three|last"}
        << "its page 3 ends with \"last\" where page 3 of the source ends with \"three\"";
}

void PageCheckTest::difference()
{
    QFETCH(QStringList, expected);
    QFETCH(int, firstPage);
    QFETCH(QStringList, found);
    QFETCH(QString, difference);
    // difference takes the source pages, the source number of the first of them, and the pages
    // found in the piece.
    QCOMPARE(PageCheck::difference(pagesOf(expected), firstPage, pagesOf(found)), difference);
}

QTEST_APPLESS_MAIN(PageCheckTest)
#include "tst_pagecheck.moc"
