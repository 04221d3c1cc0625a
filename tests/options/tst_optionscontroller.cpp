/*
 * Tests OptionsController on a real Form1. Each test builds a Fixture whose members come up in
 * declaration order: the isolated store first, then the scripted dialogs, the form and the
 * controller wired to both. Most tests call restore, which runs RestoreOptions under an ErrorTrap
 * placed at Form_Load. They then check the widgets, the keys read back through stored, and the
 * messages and folder-picker calls that ScriptedDialogs records. A failed step is reported as a
 * message naming its line while the later steps still run; breakStore makes writes fail to
 * exercise that path.
 */
#include "options/optionscontroller.h"
#include "shell/apptitle.h"
#include "shell/errortrap.h"
#include "shell/form1.h"
#include "shell/paths.h"
#include "shell/settingsstore.h"
#include "support/scripteddialogs.h"
#include "support/testenvironment.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <memory>

using Settings::ReadSetting;
using Settings::WriteSetting;

namespace {
// Default for stored, so that an absent key reads differently from an empty value.
const QString Missing = QStringLiteral("<missing>");

QString stored(const char* key)
{
    return ReadSetting(QLatin1String(key), Missing);
}

// One window with its options wired, over a fresh settings store.
struct Fixture {
    IsolatedSettings settings;
    ScriptedDialogs dialogs;
    Form1 form;
    // Built last, after the form and the dialogs it is given.
    OptionsController options{form, dialogs};

    void restore()
    {
        // The trap carries the Form_Load location that each reported error names.
        ErrorTrap trap(dialogs, TrapLocation::form1("Form_Load"));
        options.RestoreOptions(trap);
    }

    // Makes the store unwritable: its file's place is taken by a folder.
    void breakStore()
    {
        // The file is removed first, since mkpath cannot make a folder where a file stands; a
        // failing QVERIFY here returns from breakStore only.
        QFile::remove(Settings::StoreFilePath());
        QVERIFY(QDir().mkpath(Settings::StoreFilePath()));
    }
};
} // namespace

class OptionsControllerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void restoreFromEmptyStore();
    void restoreStoredState();
    void restoreWithBadTruthValueReportsItsLineAndGoesOn();
    void restoreWriteFailureIsReportedAtItsStep();
    void splitOptionClickWritesAllFourKeys();
    void saveOptionClickWritesBothKeysAndSwitchesFrame1();
    void textsAreWrittenAsTyped();
    void validateOnLeavingText2_data();
    void validateOnLeavingText2();
    void folderPickerCancelled();
    void folderPickerChosen_data();
    void folderPickerChosen();
    void folderPickerStoreFailureReportsItsLines();
};

void OptionsControllerTest::restoreFromEmptyStore()
{
    Fixture f;
    f.restore();

    // With nothing stored, restore reports nothing and falls back to defaults: Option1 and Option5
    // are checked, and Text2 holds 5 but is disabled because Option4 is off.
    QVERIFY(f.dialogs.messages.isEmpty());
    QVERIFY(f.form.Option1->isChecked());
    QVERIFY(!f.form.Option2->isChecked() && !f.form.Option3->isChecked() &&
            !f.form.Option4->isChecked());
    QVERIFY(f.form.Option5->isChecked());
    QVERIFY(!f.form.Option6->isChecked());
    QCOMPARE(f.form.Text2->text(), QStringLiteral("5"));
    QVERIFY(!f.form.Text2->isEnabled());
    // The example follows Text2: with 5 it reads pages 1-5 and 6-10.
    QCOMPARE(f.form.Label1->text(), QStringLiteral("pages (for example 1-5, 6-10)"));
    QVERIFY(f.form.Frame1->isEnabled());
    QCOMPARE(f.form.Text1->text(), Paths::GetDesktopFolder());
    // The desktop folder is shown with a trailing slash.
    QVERIFY(f.form.Text1->text().endsWith(QLatin1Char('/')));
    // The restore writes both texts back through their change handling.
    QCOMPARE(stored("Text1"), Paths::GetDesktopFolder());
    QCOMPARE(stored("Text2"), QStringLiteral("5"));
}

void OptionsControllerTest::restoreStoredState()
{
    Fixture f;
    WriteSetting(QStringLiteral("Text1"), QStringLiteral("/srv/out/"));
    // Option1 and Option3 are both stored true. Restoring Option3 after Option1 unchecks Option1,
    // and that change writes Option1 back as False, as checked at the end.
    WriteSetting(QStringLiteral("Option1"), QStringLiteral("True"));
    WriteSetting(QStringLiteral("Option3"), QStringLiteral("True")); // the later one wins
    WriteSetting(QStringLiteral("Option4"), QStringLiteral("False"));
    WriteSetting(QStringLiteral("Text2"), QStringLiteral("abc"));
    WriteSetting(QStringLiteral("Option5"), QStringLiteral("0")); // numbers read as truth values
    // -1 reads as true, so Option6 ends checked and Frame1 disabled.
    WriteSetting(QStringLiteral("Option6"), QStringLiteral("-1"));
    f.restore();

    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.form.Text1->text(), QStringLiteral("/srv/out/"));
    QVERIFY(f.form.Option3->isChecked());
    QVERIFY(!f.form.Option1->isChecked());
    QCOMPARE(f.form.Text2->text(), QStringLiteral("abc"));
    // Text2 stays disabled because Option4 was stored false and Option3 won.
    QVERIFY(!f.form.Text2->isEnabled());
    QCOMPARE(f.form.Label1->text(), QStringLiteral(" pages")); // not numeric: designed text kept
    QVERIFY(f.form.Option6->isChecked());
    QVERIFY(!f.form.Frame1->isEnabled());
    QCOMPARE(stored("Option3"), QStringLiteral("True"));
    QCOMPARE(stored("Option1"), QStringLiteral("False"));
}

void OptionsControllerTest::restoreWithBadTruthValueReportsItsLineAndGoesOn()
{
    Fixture f;
    // Option2 and Option6 hold values that are not truth values; each one fails its own step,
    // while the steps between them still run.
    WriteSetting(QStringLiteral("Option2"), QStringLiteral("maybe"));
    WriteSetting(QStringLiteral("Option4"), QStringLiteral("True"));
    WriteSetting(QStringLiteral("Option6"), QStringLiteral("sometimes"));
    WriteSetting(QStringLiteral("Text2"), QStringLiteral("3"));
    f.restore();

    // One message per bad value: the first is compared with the whole error text, the second only
    // by its line.
    QCOMPARE(f.dialogs.messages.size(), 2);
    QCOMPARE(f.dialogs.messages.at(0).text,
             ApplicationErrorText(QStringLiteral("in Paginor2021/08/31.Form1.Form_Load "), 136,
                                  QStringLiteral("Type mismatch")));
    QCOMPARE(f.dialogs.messages.at(0).title, QStringLiteral("Application Error"));
    QCOMPARE(f.dialogs.messages.at(0).flags, 48);
    QVERIFY(f.dialogs.messages.at(1).text.contains(QStringLiteral("Form_Load at line 156\r\r")));
    // The later steps all ran: Option4, Text2, its enabling and example, the save group.
    QVERIFY(f.form.Option4->isChecked());
    QVERIFY(f.form.Text2->isEnabled());
    // A Text2 of 3 gives pages 1-3 and 4-6.
    QCOMPARE(f.form.Label1->text(), QStringLiteral("pages (for example 1-3, 4-6)"));
    // Option6 failed, so the default Option5 stays checked and Frame1 enabled.
    QVERIFY(f.form.Option5->isChecked());
    QVERIFY(f.form.Frame1->isEnabled());
}

void OptionsControllerTest::restoreWriteFailureIsReportedAtItsStep()
{
    Fixture f;
    f.breakStore();
    f.restore();

    // The two texts cannot be written back: each failure is reported with its step's number.
    QStringList lines;
    // Each message holds "at line N" followed by carriage returns. Taking the section after "at
    // line " and then everything before the first "\r" yields N, for example "132".
    for (const auto& message : f.dialogs.messages) {
        lines
            << message.text.section(QStringLiteral("at line "), 1).section(QLatin1Char('\r'), 0, 0);
    }
    QVERIFY2(lines.contains(QStringLiteral("132")), qPrintable(lines.join(u',')));
    QVERIFY2(lines.contains(QStringLiteral("142")), qPrintable(lines.join(u',')));
    // The widgets still show the defaults, even though the store rejected them.
    QCOMPARE(f.form.Text2->text(), QStringLiteral("5"));
    QCOMPARE(f.form.Label1->text(), QStringLiteral("pages (for example 1-5, 6-10)"));
}

void OptionsControllerTest::splitOptionClickWritesAllFourKeys()
{
    Fixture f;
    f.restore();
    // A custom example, so the test can see whether switching options touches Label1.
    f.form.Label1->setText(QStringLiteral("pages (for example 1-7, 8-14)"));

    // Clicking Option4 writes all four option keys, the unchecked ones as False, and enables
    // Text2.
    QTest::mouseClick(f.form.Option4, Qt::LeftButton);
    QVERIFY(f.form.Option4->isChecked());
    QVERIFY(f.form.Text2->isEnabled());
    QCOMPARE(stored("Option1"), QStringLiteral("False"));
    QCOMPARE(stored("Option2"), QStringLiteral("False"));
    QCOMPARE(stored("Option3"), QStringLiteral("False"));
    QCOMPARE(stored("Option4"), QStringLiteral("True"));

    // Option3 disables Text2 again without recomputing the label.
    QTest::mouseClick(f.form.Option3, Qt::LeftButton);
    QVERIFY(!f.form.Text2->isEnabled());
    QCOMPARE(stored("Option3"), QStringLiteral("True"));
    QCOMPARE(stored("Option4"), QStringLiteral("False"));
    QCOMPARE(f.form.Label1->text(), QStringLiteral("pages (for example 1-7, 8-14)"));
}

void OptionsControllerTest::saveOptionClickWritesBothKeysAndSwitchesFrame1()
{
    Fixture f;
    f.restore();

    // Option6 disables Frame1, and Text1 and PushButton4 go disabled with it.
    QTest::mouseClick(f.form.Option6, Qt::LeftButton);
    QVERIFY(!f.form.Frame1->isEnabled());
    QVERIFY(!f.form.Text1->isEnabled());
    QVERIFY(!f.form.PushButton4->isEnabled());
    QCOMPARE(stored("Option5"), QStringLiteral("False"));
    QCOMPARE(stored("Option6"), QStringLiteral("True"));
    const QString folder = f.form.Text1->text();

    QTest::mouseClick(f.form.Option5, Qt::LeftButton);
    QVERIFY(f.form.Frame1->isEnabled());
    QVERIFY(f.form.PushButton4->isEnabled());
    // Switching back keeps the folder that Text1 held.
    QCOMPARE(f.form.Text1->text(), folder);
    QCOMPARE(stored("Option5"), QStringLiteral("True"));
    QCOMPARE(stored("Option6"), QStringLiteral("False"));
}

void OptionsControllerTest::textsAreWrittenAsTyped()
{
    Fixture f;
    f.restore();
    // Option4 enables Text2 so it can take typing.
    QTest::mouseClick(f.form.Option4, Qt::LeftButton);

    // Every edit writes through at once: typing ab stores ab, but the example label waits until
    // focus leaves Text2.
    f.form.Text2->clear();
    QTest::keyClicks(f.form.Text2, QStringLiteral("ab"));
    QCOMPARE(stored("Text2"), QStringLiteral("ab"));
    QCOMPARE(f.form.Label1->text(), QStringLiteral("pages (for example 1-5, 6-10)"));

    f.form.Text1->clear();
    // Text1 is stored as typed, with no check that the folder exists.
    QTest::keyClicks(f.form.Text1, QStringLiteral("/no/such/place"));
    QCOMPARE(stored("Text1"), QStringLiteral("/no/such/place"));
}

void OptionsControllerTest::validateOnLeavingText2_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("label"); // empty: refused

    // The example reads 1-n, then n+1 to 2n, from the typed value: 2.5 gives 1-2.5 and 3.5-5, -3
    // gives 1--3 and -2--6, and 0 gives 1-0 and 1-0.
    QTest::newRow("zero") << "0"
                          << "pages (for example 1-0, 1-0)";
    QTest::newRow("fraction") << "2.5"
                              << "pages (for example 1-2.5, 3.5-5)";
    QTest::newRow("negative") << "-3"
                              << "pages (for example 1--3, -2--6)";
    QTest::newRow("letters") << "abc"
                             << "";
    QTest::newRow("empty") << ""
                           << "";
}

void OptionsControllerTest::validateOnLeavingText2()
{
    QFETCH(QString, typed);
    QFETCH(QString, label);

    Fixture f;
    f.restore();
    // Focus and Tab need an active window, so the form is shown and waited on before typing.
    f.form.show();
    f.form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.form));
    QTest::mouseClick(f.form.Option4, Qt::LeftButton);
    // Text2 takes focus so that Tab later runs the check on leaving it.
    f.form.Text2->setFocus(Qt::MouseFocusReason);
    QVERIFY(f.form.Text2->hasFocus());
    f.form.Text2->selectAll();
    f.form.Text2->del();
    QTest::keyClicks(f.form.Text2, typed);
    const QString labelBefore = f.form.Label1->text();

    // Tab leaves Text2. QTRY_VERIFY waits until the check has either shown a message or rewritten
    // the label, and processEvents then lets any focus change it makes settle.
    QTest::keyClick(f.form.Text2, Qt::Key_Tab);
    QTRY_VERIFY(!f.dialogs.messages.isEmpty() || f.form.Label1->text() != labelBefore);
    QCoreApplication::processEvents();

    // The typed text is stored whether or not it is accepted.
    QCOMPARE(stored("Text2"), typed);
    // Refused input yields one message with the application title, keeps focus in Text2 and leaves
    // the label as it was.
    if (label.isEmpty()) {
        QCOMPARE(f.dialogs.messages.size(), 1);
        QCOMPARE(f.dialogs.messages.at(0).text, QStringLiteral("Must be a numeric entry."));
        QCOMPARE(f.dialogs.messages.at(0).flags, 0);
        QCOMPARE(f.dialogs.messages.at(0).title, AppTitle::application());
        QVERIFY(f.form.Text2->hasFocus());
        QCOMPARE(f.form.Label1->text(), labelBefore);
    } else {
        QVERIFY(f.dialogs.messages.isEmpty());
        QCOMPARE(f.form.Label1->text(), label);
        QVERIFY(!f.form.Text2->hasFocus());
    }
}

void OptionsControllerTest::folderPickerCancelled()
{
    Fixture f;
    // A stored last folder becomes the picker's start folder.
    WriteSetting(QStringLiteral("LastFolderDot"), QStringLiteral("/srv/last"));
    f.restore();
    const QString text = f.form.Text1->text();

    // With no answer queued, the picker is taken as cancelled, and neither Text1 nor the stored
    // keys change.
    QTest::mouseClick(f.form.PushButton4, Qt::LeftButton);

    QCOMPARE(f.dialogs.pickerTitles, QList<QString>{QStringLiteral("Please select folder:")});
    QCOMPARE(f.dialogs.pickerInitialFolders, QList<QString>{QStringLiteral("/srv/last")});
    QCOMPARE(f.form.Text1->text(), text);
    QCOMPARE(stored("LastFolderDot"), QStringLiteral("/srv/last"));
    QCOMPARE(stored("Text1"), text);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void OptionsControllerTest::folderPickerChosen_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("text");

    // /out becomes /out/, while / stays / instead of gaining a second slash.
    QTest::newRow("folder") << "/out"
                            << "/out/";
    QTest::newRow("root") << "/"
                          << "/";
}

void OptionsControllerTest::folderPickerChosen()
{
    QFETCH(QString, chosen);
    QFETCH(QString, text);

    Fixture f;
    f.restore();
    // Restore itself opens no picker.
    QCOMPARE(f.dialogs.pickerInitialFolders.size(), 0);
    f.dialogs.folderAnswers.enqueue(chosen);

    QTest::mouseClick(f.form.PushButton4, Qt::LeftButton);

    // With no LastFolderDot stored, the picker starts from an empty folder.
    QCOMPARE(f.dialogs.pickerInitialFolders, QList<QString>{QString()});
    QCOMPARE(f.form.Text1->text(), text);
    QCOMPARE(stored("Text1"), text);
    // LastFolderDot keeps the folder as chosen, without the slash that Text1 gets.
    QCOMPARE(stored("LastFolderDot"), chosen);
    QVERIFY(f.form.Option5->isChecked());
}

void OptionsControllerTest::folderPickerStoreFailureReportsItsLines()
{
    Fixture f;
    f.restore();
    // Messages from restore are dropped, so only the click's messages are counted.
    f.dialogs.messages.clear();
    // The store is broken after restore, so only the writes made by the click fail.
    f.breakStore();
    f.dialogs.folderAnswers.enqueue(QStringLiteral("/out"));

    f.options.PushButton4_Click();

    QCOMPARE(f.dialogs.messages.size(), 2);
    const QString location = QStringLiteral("in Paginor2021/08/31.Form1.PushButton4_Click ");
    QVERIFY(f.dialogs.messages.at(0).text.contains(location + QStringLiteral("at line 104\r\r")));
    // The statement after the failed one still ran: Text1 shows the folder, though its
    // write failed in turn.
    QVERIFY(f.dialogs.messages.at(1).text.contains(location + QStringLiteral("at line 106\r\r")));
    QCOMPARE(f.form.Text1->text(), QStringLiteral("/out/"));
}

// QTEST_MAIN provides the QApplication that these widget tests need.
QTEST_MAIN(OptionsControllerTest)
#include "tst_optionscontroller.moc"
