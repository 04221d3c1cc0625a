/*
 * Checks the settings store. Reads fall back to the given default only for absent keys, and texts
 * survive a write and a read unchanged. The store lives in a named INI file under XDG_CONFIG_HOME,
 * and a failed write surfaces as AppError. ToTruth and FromTruth convert between stored text and
 * booleans, and ToTruth rejects any text that is neither a truth word nor a finite number.
 */
#include "shell/apperror.h"
#include "shell/settingsstore.h"

#include "support/testenvironment.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

class SettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each test gets a fresh IsolatedSettings and drops it afterwards, so no test sees another
    // test's values and the missing-key test can expect no store file.
    void init() { m_settings = std::make_unique<IsolatedSettings>(); }
    void cleanup() { m_settings.reset(); }

    void missingKeyGivesDefaultAndCreatesNothing();
    void storedEmptyTextIsNotTheDefault();
    void roundTrip_data();
    void roundTrip();
    void addressedByApplicationAndSection();
    void unwritableStoreThrows();
    void toTruth_data();
    void toTruth();
    void toTruthRejects_data();
    void toTruthRejects();
    void fromTruth();

private:
    std::unique_ptr<IsolatedSettings> m_settings;
};

void SettingsTest::missingKeyGivesDefaultAndCreatesNothing()
{
    QCOMPARE(Settings::ReadSetting("Text2", "5"), QString("5"));
    QCOMPARE(Settings::ReadSetting("Extension", "do*"), QString("do*"));
    QCOMPARE(Settings::ReadSetting("Snapshot", ""), QString());
    // Reading alone must not create the store file.
    QVERIFY(!QFile::exists(Settings::StoreFilePath()));
}

void SettingsTest::storedEmptyTextIsNotTheDefault()
{
    Settings::WriteSetting("Text2", "");
    QCOMPARE(Settings::ReadSetting("Text2", "5"), QString(""));
}

void SettingsTest::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("path") << "/home/ann/Desktop/";
    QTest::newRow("comma-would-be-a-list") << "/data/a, b/c";
    // The rows hold text that the INI format of QSettings could otherwise read as a list, a
    // variant, trimmed blanks or escapes, plus words and digits that must stay text.
    QTest::newRow("leading-at-sign") << "@Variant(abc)";
    QTest::newRow("blanks-kept") << "  spaced  ";
    QTest::newRow("ini-specials") << "a=b;c#d[e]\"f\"";
    QTest::newRow("backslashes") << R"(C:\in\\out\)";
    QTest::newRow("non-ascii") << "/home/zoë/Документы/報告";
    QTest::newRow("truth-word-stays-text") << "True";
    QTest::newRow("number-stays-text") << "007";
    QTest::newRow("long") << QString(5000, QLatin1Char('x'));
}

void SettingsTest::roundTrip()
{
    QFETCH(QString, text);
    Settings::WriteSetting("Text1", text);
    QCOMPARE(Settings::ReadSetting("Text1", "default"), text);
}

void SettingsTest::addressedByApplicationAndSection()
{
    Settings::WriteSetting("Option3", "True");
    QCOMPARE(Settings::StoreFilePath(),
             QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Marvetta.ini");
    QSettings raw(Settings::StoreFilePath(), QSettings::IniFormat);
    // The key sits under the section named for the application title, so the raw file is read with
    // that prefix.
    QCOMPARE(raw.value("Quillory Suite/Option3").toString(), QString("True"));
}

void SettingsTest::unwritableStoreThrows()
{
    // The store's file name is taken by a folder, so nothing can be written there.
    QVERIFY(QDir().mkpath(Settings::StoreFilePath()));
    QVERIFY_THROWS_EXCEPTION(AppError, Settings::WriteSetting("Text1", "x"));
    // The failed write leaves nothing behind, so the read falls back to its default.
    QCOMPARE(Settings::ReadSetting("Text1", "default"), QString("default"));
}

void SettingsTest::toTruth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // Truth words match regardless of case or surrounding blanks. Any other finite number counts
    // by its value: zero, written as 0 or 0.0, is false, and everything else, even -1 or 1e3, is
    // true.
    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("lower-case") << "true" << true;
    QTest::newRow("upper-case") << "FALSE" << false;
    QTest::newRow("blanks-around") << " True " << true;
    QTest::newRow("default-1") << "1" << true;
    QTest::newRow("default-0") << "0" << false;
    QTest::newRow("negative") << "-1" << true;
    QTest::newRow("fraction") << "0.5" << true;
    QTest::newRow("zero-as-decimal") << "0.0" << false;
    QTest::newRow("exponent") << "1e3" << true;
}

void SettingsTest::toTruth()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(Settings::ToTruth(text), expected);
}

void SettingsTest::toTruthRejects_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("word") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << " ";
    QTest::newRow("yes") << "Yes";
    QTest::newRow("truthy-prefix") << "Truee";
    // Infinity and not-a-number are refused even though they parse as numbers, and a number
    // followed by a word is refused rather than read by its prefix.
    QTest::newRow("infinity") << "inf";
    QTest::newRow("not-a-number") << "nan";
    QTest::newRow("number-and-word") << "1 page";
}

void SettingsTest::toTruthRejects()
{
    QFETCH(QString, text);
    try {
        Settings::ToTruth(text);
        QFAIL("no failure for a text that is no truth value");
    } catch (const AppError& error) {
        QCOMPARE(error.number(), ErrorNumber::TypeMismatch);
        QCOMPARE(error.description(), QString("Type mismatch"));
    }
}

void SettingsTest::fromTruth()
{
    QCOMPARE(Settings::FromTruth(true), QString("True"));
    QCOMPARE(Settings::FromTruth(false), QString("False"));
    QCOMPARE(Settings::ToTruth(Settings::FromTruth(false)), false);
}

QTEST_GUILESS_MAIN(SettingsTest)
#include "tst_settings.moc"
