/*
 * Data-driven checks of the option-text helpers. NumericText::IsNumeric decides which typed
 * strings count as numbers. OptionTexts::ExampleLabelText builds the example label from a typed
 * page count. NumericText::ToInteger16 rounds a value and checks it against the 16-bit range, and
 * OptionTexts::OutputFolderText adds a trailing separator to a chosen folder. Each _data slot
 * fills a table, Qt Test runs the matching slot once per row, and expected failures arrive as
 * AppError exceptions carrying a number.
 */
#include "options/numerictext.h"
#include "options/optiontexts.h"
#include "shell/apperror.h"

#include <QLocale>
#include <QtTest>

class OptionTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void isNumeric_data();
    void isNumeric();
    void exampleLabel_data();
    void exampleLabel();
    void exampleLabelRefusesText();
    void toInteger16_data();
    void toInteger16();
    void decimalPointWhateverTheLocale();
    void outputFolderText_data();
    void outputFolderText();
};

void OptionTextsTest::isNumeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");

    // Accepted forms include blanks or tabs around the number, one leading sign, a point with
    // digits on only one side, and an exponent. Anything left after the number, a comma decimal,
    // hex, non-ASCII digits or a value too large to hold is refused.
    QTest::newRow("whole") << "5" << true;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("fraction") << "2.5" << true;
    QTest::newRow("negative") << "-3" << true;
    QTest::newRow("plus-sign") << "+7" << true;
    QTest::newRow("blanks-around") << "  12 " << true;
    QTest::newRow("tab-around") << "\t4\t" << true;
    QTest::newRow("leading-point") << ".5" << true;
    QTest::newRow("trailing-point") << "5." << true;
    QTest::newRow("exponent") << "1e3" << true;
    QTest::newRow("exponent-signed") << "2.5E-2" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank-only") << "   " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("digits-then-letters") << "5x" << false;
    QTest::newRow("point-only") << "." << false;
    QTest::newRow("sign-only") << "-" << false;
    QTest::newRow("two-signs") << "--5" << false;
    QTest::newRow("blank-inside") << "1 2" << false;
    QTest::newRow("exponent-without-digits") << "1e" << false;
    QTest::newRow("comma-separator") << "2,5" << false;
    QTest::newRow("hexadecimal") << "0x10" << false;
    QTest::newRow("too-large-to-hold") << "1e999" << false;
    QTest::newRow("arabic-indic-digits") << QString::fromUtf8("\u0665") << false;
}

void OptionTextsTest::isNumeric()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(NumericText::IsNumeric(text), numeric);
}

void OptionTextsTest::exampleLabel_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label");

    // The first range end is the text as typed, and the second range runs from n+1 to 2n of its
    // value. For "5" that is 6-10, for "2.5" it is 3.5-5, and for "-3" it is -2 to -6, which gives
    // the double hyphens.
    QTest::newRow("five") << "5"
                          << "pages (for example 1-5, 6-10)";
    QTest::newRow("twelve") << "12"
                            << "pages (for example 1-12, 13-24)";
    QTest::newRow("fraction") << "2.5"
                              << "pages (for example 1-2.5, 3.5-5)";
    QTest::newRow("negative") << "-3"
                              << "pages (for example 1--3, -2--6)";
    // Zero gives 1-0 both times because 0+1 is 1 and 2*0 is 0. For "-0", only the typed first part
    // keeps its sign; the computed part prints as 0.
    QTest::newRow("zero") << "0"
                          << "pages (for example 1-0, 1-0)";
    QTest::newRow("negative-zero-has-no-sign") << "-0"
                                               << "pages (for example 1--0, 1-0)";
    // The blanks and the leading zero survive in the first range because the typed string is
    // inserted unchanged; only the second range, 8-14, comes from the value 7.
    QTest::newRow("typed-text-kept-as-typed") << " 07 "
                                              << "pages (for example 1- 07 , 8-14)";
    // An exponent is kept only in the typed part: the value 100 still yields 101-200.
    QTest::newRow("exponent") << "1e2"
                              << "pages (for example 1-1e2, 101-200)";
    // Computed numbers print in plain notation even when they are large, so 2n appears as 1000000.
    QTest::newRow("large-without-exponent") << "500000"
                                            << "pages (for example 1-500000, 500001-1000000)";
    // For "0.1", 0.1+1 is 1.1 and 2*0.1 is 0.2, so the second range runs downward.
    QTest::newRow("tenth") << "0.1"
                           << "pages (for example 1-0.1, 1.1-0.2)";
}

void OptionTextsTest::exampleLabel()
{
    QFETCH(QString, typed);
    QFETCH(QString, label);
    QCOMPARE(OptionTexts::ExampleLabelText(typed), label);
}

// Text that is not a number makes the label builder throw AppError instead of returning a label.
void OptionTextsTest::exampleLabelRefusesText()
{
    QVERIFY_THROWS_EXCEPTION(AppError, OptionTexts::ExampleLabelText(QStringLiteral("abc")));
}

void OptionTextsTest::toInteger16_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("errorNumber"); // 0: converts

    // Values round half to even: 2.5 becomes 2, 3.5 becomes 4, 0.5 becomes 0 and -2.5 becomes -2,
    // while 2.6 rounds up to 3.
    QTest::newRow("whole") << "5" << 5 << 0;
    QTest::newRow("half-down-to-even") << "2.5" << 2 << 0;
    QTest::newRow("half-up-to-even") << "3.5" << 4 << 0;
    QTest::newRow("half-to-even-zero") << "0.5" << 0 << 0;
    QTest::newRow("negative-half") << "-2.5" << -2 << 0;
    QTest::newRow("above-half") << "2.6" << 3 << 0;
    // Rounding happens before the range check, so 32767.4 passes as 32767. Both 32768 and -32769
    // fail with number 6, and non-numeric text, including empty text, fails with number 13.
    QTest::newRow("upper-bound") << "32767" << 32767 << 0;
    QTest::newRow("lower-bound") << "-32768" << -32768 << 0;
    QTest::newRow("rounds-to-upper-bound") << "32767.4" << 32767 << 0;
    QTest::newRow("above-upper-bound") << "32768" << 0 << 6;
    QTest::newRow("below-lower-bound") << "-32769" << 0 << 6;
    QTest::newRow("not-numeric") << "abc" << 0 << 13;
    QTest::newRow("empty") << "" << 0 << 13;
}

void OptionTextsTest::toInteger16()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, errorNumber);
    // Zero in the error column means the call must return the value; any other number means it
    // must throw AppError carrying that number.
    if (errorNumber == 0) {
        QCOMPARE(NumericText::ToInteger16(text), value);
        return;
    }
    try {
        NumericText::ToInteger16(text);
        // This line is reached only if no exception was thrown.
        QFAIL("expected a failure");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), errorNumber);
    }
}

void OptionTextsTest::decimalPointWhateverTheLocale()
{
    // The current default is saved and then restored before any check. A failed QVERIFY returns at
    // once, so restoring afterwards could leave German, whose decimal separator is a comma, as the
    // default for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool numeric = NumericText::IsNumeric(QStringLiteral("2.5"));
    const QString label = OptionTexts::ExampleLabelText(QStringLiteral("2.5"));
    QLocale::setDefault(before);
    QVERIFY(numeric);
    QCOMPARE(label, QStringLiteral("pages (for example 1-2.5, 3.5-5)"));
}

void OptionTextsTest::outputFolderText_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text");

    // Root already ends in a separator and stays as it is. Other folders get a trailing slash,
    // with blanks and case kept.
    QTest::newRow("root-unchanged") << "/"
                                    << "/";
    QTest::newRow("folder-gets-separator") << "/out"
                                           << "/out/";
    QTest::newRow("spaces-kept") << "/home/a b/My Out"
                                 << "/home/a b/My Out/";
}

void OptionTextsTest::outputFolderText()
{
    QFETCH(QString, chosen);
    QFETCH(QString, text);
    QCOMPARE(OptionTexts::OutputFolderText(chosen), text);
}

// No application object is created, because these checks only call the text helpers.
QTEST_APPLESS_MAIN(OptionTextsTest)
#include "tst_optiontexts.moc"
