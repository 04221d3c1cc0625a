/*
 * Exercises ErrorTrap, which runs each statement of a handler as a numbered step, catches any
 * exception that step throws, reports it through the dialog interface and then goes on to the next
 * step. ScriptedDialogs records each message box instead of showing it, so the tests can read back
 * its text, flags and title. A report is the error text, then CR LF, the trap location and the
 * line, then CR CR and a support request. A special-case callback sees an AppError first; if it
 * returns true, the trap ends and later steps no longer run.
 */
#include "shell/apperror.h"
#include "shell/errortrap.h"

#include "support/scripteddialogs.h"

#include <QtTest>

#include <stdexcept>

class ErrorTrapTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messageBytes();
    void locations_data();
    void locations();
    void continuesAfterFailure();
    void twoFailuresTwoMessages();
    void failureInCalledRoutineNamesTheCaller();
    void failureCarryingItsOwnLine();
    void foreignExceptionsAreReported();
    void specialCaseEndsTheHandler();
    void specialCaseDeclinedTakesStandardPath();
};

void ErrorTrapTest::messageBytes()
{
    ScriptedDialogs dialogs;
    ErrorTrap trap(dialogs, TrapLocation::form1("PushButton4_Click"));
    // An error without a line of its own is reported at the step number passed to run.
    trap.run(104, [] { throw AppError("Disk full"); });

    QCOMPARE(dialogs.messages.size(), 1);
    // The message is compared as UTF-8 bytes so that the exact CR LF and CR CR separators are
    // checked, not only the words.
    const QByteArray expected = "Disk full\r\n"
                                "in Paginor2021/08/31.Form1.PushButton4_Click at line 104\r\r"
                                "Please email screenshot of this message to "
                                "support@marvetta.example";
    QCOMPARE(dialogs.messages[0].text.toUtf8(), expected);
    QCOMPARE(dialogs.messages[0].flags, 48);
    QCOMPARE(dialogs.messages[0].title, QString("Application Error"));
}

void ErrorTrapTest::locations_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("expected");
    QTest::newRow("form-load") << TrapLocation::form1("Form_Load")
                               << "in Paginor2021/08/31.Form1.Form_Load ";
    QTest::newRow("help") << TrapLocation::form1("PushButton5_Click")
                          << "in Paginor2021/08/31.Form1.PushButton5_Click ";
    QTest::newRow("folder-walk") << TrapLocation::addFolder("GetSubDirectories2016")
                                 << "in Tolvane2021/08/31.AddFolder.GetSubDirectories2016 ";
}

void ErrorTrapTest::locations()
{
    QFETCH(QString, location);
    QFETCH(QString, expected);
    QCOMPARE(location, expected);
}

void ErrorTrapTest::continuesAfterFailure()
{
    ScriptedDialogs dialogs;
    QStringList ran;
    int result = 0;
    {
        ErrorTrap trap(dialogs, TrapLocation::form1("PushButton6_Click"));
        // run returns true when the step finished and false when it threw.
        QVERIFY(trap.run(100, [&] { ran << "100"; }));
        QVERIFY(!trap.run(102, [&] {
            ran << "102";
            throw AppError("boom");
            result = 1; // never reached: the failed statement is abandoned
        }));
        // The next statement runs although it depends on the failed one.
        QVERIFY(trap.run(104, [&] { ran << QString("104 sees %1").arg(result); }));
        // line() reports the last step number passed to run, not the one that failed.
        QCOMPARE(trap.line(), 104);
    }
    QCOMPARE(ran, QStringList({"100", "102", "104 sees 0"}));
    QCOMPARE(dialogs.messages.size(), 1);
    QVERIFY(dialogs.messages[0].text.contains("PushButton6_Click at line 102\r\r"));
}

void ErrorTrapTest::twoFailuresTwoMessages()
{
    ScriptedDialogs dialogs;
    ErrorTrap trap(dialogs, TrapLocation::form1("PushButton6_Click"));
    // Each failure gets its own message with its own line, the line numbers need not rise, and a
    // step that succeeds adds no message.
    trap.run(106, [] { throw AppError("first"); });
    trap.run(333, [] { throw AppError("second"); });
    trap.run(108, [] {});
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(dialogs.messages[0].text.startsWith("first\r\n"));
    QVERIFY(dialogs.messages[0].text.contains("at line 106\r"));
    QVERIFY(dialogs.messages[1].text.startsWith("second\r\n"));
    QVERIFY(dialogs.messages[1].text.contains("at line 333\r"));
}

namespace {
// Shared record of calls; the test that uses it clears it first.
QStringList g_calls;
void innerRoutine()
{
    g_calls << "inner before";
    throw AppError("Word could not open the document.");
}
void outerRoutine()
{
    g_calls << "outer before";
    innerRoutine();
    g_calls << "outer after"; // abandoned with the rest of the call
}
} // namespace

void ErrorTrapTest::failureInCalledRoutineNamesTheCaller()
{
    ScriptedDialogs dialogs;
    g_calls.clear();
    ErrorTrap trap(dialogs, TrapLocation::form1("PushButton7_Click"));
    // The exception unwinds through both routines, so outerRoutine never records its after entry.
    // The report names the trap's location and step 208, not the routine that threw.
    trap.run(208, [] { outerRoutine(); });
    trap.run(210, [] { g_calls << "caller next"; });
    QCOMPARE(g_calls, QStringList({"outer before", "inner before", "caller next"}));
    QCOMPARE(dialogs.messages.size(), 1);
    // Takes the text after the first CR LF and before CR CR, which is the location line.
    QCOMPARE(dialogs.messages[0].text.section("\r\n", 1).section("\r\r", 0, 0),
             QString("in Paginor2021/08/31.Form1.PushButton7_Click at line 208"));
}

void ErrorTrapTest::failureCarryingItsOwnLine()
{
    ScriptedDialogs dialogs;
    ErrorTrap trap(dialogs, TrapLocation::form1("PushButton7_Click"));
    // The third AppError argument gives a line, 412, that replaces the step number 300 in the
    // report.
    trap.run(300, [] { throw AppError("cut failed", 0, 412); });
    QVERIFY(dialogs.messages[0].text.contains("at line 412\r"));
}

void ErrorTrapTest::foreignExceptionsAreReported()
{
    ScriptedDialogs dialogs;
    ErrorTrap trap(dialogs, TrapLocation::form1("Form_Load"));
    // Exceptions other than AppError are reported too. A std::exception's what() text leads the
    // message, and even a thrown int produces a report with the step line.
    trap.run(100, [] { throw std::runtime_error("bad_alloc-like"); });
    trap.run(102, [] { throw 42; });
    QCOMPARE(dialogs.messages.size(), 2);
    QVERIFY(dialogs.messages[0].text.startsWith("bad_alloc-like\r\n"));
    QVERIFY(dialogs.messages[1].text.contains("at line 102\r"));
}

void ErrorTrapTest::specialCaseEndsTheHandler()
{
    ScriptedDialogs dialogs;
    bool laterRan = false;
    ErrorTrap trap(dialogs, TrapLocation::form1("PushButton1_Click"));
    // The callback shows its own message with flags 0 and returns true to claim the error, so no
    // standard report is added.
    trap.setSpecialCase([&](const AppError& error) {
        if (error.number() != ErrorNumber::FileDialogBufferTooSmall) {
            return false;
        }
        dialogs.messageBox("You've selected too many files to add.", 0, "Quillory");
        return true;
    });
    trap.run(104,
             [] { throw AppError("buffer too small", ErrorNumber::FileDialogBufferTooSmall); });
    // Once an error is claimed the trap has ended, and run returns false without calling its step.
    QVERIFY(trap.ended());
    QVERIFY(!trap.run(106, [&] { laterRan = true; }));
    QVERIFY(!laterRan);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].flags, 0);
}

void ErrorTrapTest::specialCaseDeclinedTakesStandardPath()
{
    ScriptedDialogs dialogs;
    bool laterRan = false;
    ErrorTrap trap(dialogs, TrapLocation::form1("PushButton1_Click"));
    // Returning false for other errors sends them down the standard report path and leaves the
    // trap open for later steps.
    trap.setSpecialCase([](const AppError& error) {
        return error.number() == ErrorNumber::FileDialogBufferTooSmall;
    });
    trap.run(104, [] { throw AppError("Path not found", ErrorNumber::PathNotFound); });
    trap.run(106, [&] { laterRan = true; });
    QVERIFY(!trap.ended());
    QVERIFY(laterRan);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].title, QString("Application Error"));
}

QTEST_GUILESS_MAIN(ErrorTrapTest)
#include "tst_errortrap.moc"
