#include "shell/apptitle.h"
#include "split/wordchecks.h"

#include "../support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A fake process table entry of the current user.
void addProcess(const QString& root, int pid, const QByteArray& comm, const QByteArray& cmdline)
{
    const QString folder = QDir(root).filePath(QString::number(pid));
    QDir().mkpath(folder);
    QFile commFile(folder + "/comm");
    QVERIFY(commFile.open(QIODevice::WriteOnly));
    commFile.write(comm + "\n");
    QFile cmdFile(folder + "/cmdline");
    QVERIFY(cmdFile.open(QIODevice::WriteOnly));
    QByteArray args = cmdline;
    args.replace(' ', '\0');
    cmdFile.write(args);
}
} // namespace

class WordChecksTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void messagesAreExact();
    void runningOffice_data();
    void runningOffice();
    void questionAnswers_data();
    void questionAnswers();
    void noQuestionWhenNoneRuns();
    void missingOfficeEndsProgram();
};

void WordChecksTest::messagesAreExact()
{
    QCOMPARE(WordNotInstalledMessage(),
             QString("Error 842001. A normal instance of Word could not be created.\r\n\r\n"
                     "1. Please make sure Word is installed on this computer.\r\n\r\n"
                     "2. Please open Word normally and make sure a blank document opens "
                     "immediately without any interrupting window (such as an Word file "
                     "recovery window).\r\n\r\n"
                     "3. Please make sure that when you double-click on a DOC or DOCX file that "
                     "Word opens normally without any interrupting messages.\r\n\r\n"
                     "4. All versions of Word are supported by this software except for the rare "
                     "Word Starter and Student editions."));
    QCOMPARE(WordOpenQuestion(),
             QString("Word may be open. It is recommended that you close Word first. Use "
                     "Ctrl+Alt+Del > Task Manager > WINWORD.EXE if necessary.\r\n\r\n"
                     "Would you like to proceed anyway?"));
}

void WordChecksTest::runningOffice_data()
{
    QTest::addColumn<QByteArray>("comm");
    QTest::addColumn<QByteArray>("cmdline");
    QTest::addColumn<bool>("running");

    QTest::newRow("user's office")
        << QByteArray("soffice.bin") << QByteArray(QUILLORY_LO_PROGRAM_DIR "/soffice.bin --writer")
        << true;
    QTest::newRow("program's own office")
        << QByteArray("soffice.bin")
        << QByteArray(QUILLORY_LO_PROGRAM_DIR "/soffice.bin --headless "
                                              "--accept=pipe,name=quillory-lo-12-1-abc;urp;")
        << false;
    QTest::newRow("other program") << QByteArray("bash") << QByteArray("bash soffice.bin") << false;
    QTest::newRow("launcher script only")
        << QByteArray("soffice") << QByteArray("sh soffice") << false;
}

void WordChecksTest::runningOffice()
{
    QFETCH(QByteArray, comm);
    QFETCH(QByteArray, cmdline);
    QFETCH(bool, running);
    QTemporaryDir proc;
    addProcess(proc.path(), 4242, comm, cmdline);
    QDir().mkpath(proc.filePath("self")); // not a process entry
    QCOMPARE(IsWordRunning(proc.path()), running);
}

void WordChecksTest::questionAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stop");
    QTest::newRow("yes goes on") << MessageAnswer::Yes << false;
    QTest::newRow("no stops") << MessageAnswer::No << true;
}

void WordChecksTest::questionAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, stop);
    QTemporaryDir proc;
    addProcess(proc.path(), 99, "soffice.bin", "soffice.bin --calc");
    ScriptedDialogs dialogs;
    dialogs.messageAnswers.enqueue(answer);
    QCOMPARE(CheckWordOpen(dialogs, proc.path()), stop);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, WordOpenQuestion());
    QCOMPARE(dialogs.messages[0].flags, MessageFlags::YesNo);
    QCOMPARE(dialogs.messages[0].title, AppTitle::application());
}

void WordChecksTest::noQuestionWhenNoneRuns()
{
    QTemporaryDir proc;
    ScriptedDialogs dialogs;
    QCOMPARE(CheckWordOpen(dialogs, proc.path()), false);
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(IsWordRunning(proc.filePath("no such folder")), false);
}

void WordChecksTest::missingOfficeEndsProgram()
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    qputenv("QUILLORY_SOFFICE", cache.filePath("no-soffice-here").toUtf8());
    ScriptedDialogs dialogs;
    QCOMPARE(CheckWordInstalled(dialogs), false);
    qunsetenv("QUILLORY_SOFFICE");
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, WordNotInstalledMessage());
    QCOMPARE(dialogs.messages[0].flags, MessageFlags::OkOnly);
    QCOMPARE(dialogs.messages[0].title, AppTitle::application());
}

QTEST_GUILESS_MAIN(WordChecksTest)
#include "tst_wordchecks.moc"
