/*
 * Exercises the checks made before splitting: the exact text of the not-installed message and the
 * Word-open question, IsWordRunning over a fake process table, CheckWordOpen, and
 * CheckWordInstalled. Each process-table test builds a temporary folder shaped like /proc, with
 * one numbered folder per process holding comm and cmdline, and passes its path to the check.
 * XDG_CACHE_HOME is pointed at a temporary folder, so the program's profiles are looked for under
 * its quillory subfolder. The rows of runningOffice spell out which offices count as leftovers of
 * the program and which do not. The dialog tests use ScriptedDialogs to answer queued questions
 * and to record every message shown.
 */
#include "shell/apptitle.h"
#include "split/wordchecks.h"

#include "../support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// A fake process table entry of the current user; the arguments are written NUL-separated, as
// the kernel shows them.
void addProcess(const QString& root, int pid, const QByteArray& comm,
                const QList<QByteArray>& arguments)
{
    // Each process gets a folder named by its pid, as in /proc.
    const QString folder = QDir(root).filePath(QString::number(pid));
    QDir().mkpath(folder);
    QFile commFile(folder + "/comm");
    QVERIFY(commFile.open(QIODevice::WriteOnly));
    // comm ends in a newline, as the kernel writes it.
    commFile.write(comm + "\n");
    QFile cmdFile(folder + "/cmdline");
    QVERIFY(cmdFile.open(QIODevice::WriteOnly));
    for (const QByteArray& argument : arguments) {
        // Each argument, the last one included, is followed by a NUL.
        cmdFile.write(argument + '\0');
    }
}

QByteArray profileOption(const QString& path)
{
    // The profile is given as an encoded file URL, so the space and '#' in the cache path below
    // are percent-encoded and must be decoded by the check.
    return "-env:UserInstallation=" + QUrl::fromLocalFile(path).toEncoded();
}

QByteArray pipeOption(const QString& name)
{
    return "--accept=pipe,name=" + name.toUtf8() + ";urp;";
}

// The path is joined at compile time from the LibreOffice program folder macro and the literal.
const QByteArray SofficeBin = QUILLORY_LO_PROGRAM_DIR "/soffice.bin";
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
    // The texts are compared exactly, including the \r\n line breaks.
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
    QTest::addColumn<QString>("profile"); // below the cache folder; "" for none
    QTest::addColumn<QString>("pipe");
    QTest::addColumn<bool>("lockHeld");
    QTest::addColumn<bool>("running");

    const QString earlierRun = "quillory-lo-1-1-0badf00d"; // no live program of this pid
    // This pipe name carries this process's pid, so its office belongs to the current run and must
    // never count.
    const QString thisRun = QString("quillory-lo-%1-3-00c0ffee").arg(::getpid());

    // Leftover rows: an office on lo-profile or lo-profile-N under the quillory cache folder, with
    // no live lock, counts whatever its pipe. The dotdot and trailing-separator spellings show
    // that the profile path is normalised first.
    QTest::newRow("leftover/first-profile")
        << QByteArray("soffice.bin") << "quillory/lo-profile" << earlierRun << false << true;
    QTest::newRow("leftover/numbered-profile")
        << QByteArray("soffice.bin") << "quillory/lo-profile-12" << earlierRun << false << true;
    QTest::newRow("leftover/no-pipe-name")
        << QByteArray("soffice.bin") << "quillory/lo-profile-2" << QString() << false << true;
    QTest::newRow("leftover/dotdot-spelling")
        << QByteArray("soffice.bin") << "quillory/../quillory/lo-profile" << earlierRun << false
        << true;
    QTest::newRow("leftover/trailing-separator")
        << QByteArray("soffice.bin") << "quillory/lo-profile-3/" << earlierRun << false << true;
    // A held lock marks the profile as used by a live program, even when the argument spells the
    // path differently.
    QTest::newRow("live-run/lock-held")
        << QByteArray("soffice.bin") << "quillory/lo-profile" << earlierRun << true << false;
    QTest::newRow("live-run/lock-held-other-spelling")
        << QByteArray("soffice.bin") << "quillory/./lo-profile-4/" << earlierRun << true << false;
    QTest::newRow("this-run/own-pipe")
        << QByteArray("soffice.bin") << "quillory/lo-profile" << thisRun << false << false;
    QTest::newRow("user/default-profile")
        << QByteArray("soffice.bin") << QString() << QString() << false << false;
    QTest::newRow("user/own-profile")
        << QByteArray("soffice.bin") << "my-office-profile" << QString() << false << false;
    // "lo-profile-old" is not a numbered profile, and the same name outside the quillory folder
    // does not count either.
    QTest::newRow("user/lookalike-name")
        << QByteArray("soffice.bin") << "quillory/lo-profile-old" << earlierRun << false << false;
    QTest::newRow("user/same-name-elsewhere")
        << QByteArray("soffice.bin") << "elsewhere/lo-profile" << earlierRun << false << false;
    // Only soffice.bin counts: its launcher and unrelated programs with the same arguments do not.
    QTest::newRow("launcher-only")
        << QByteArray("oosplash") << "quillory/lo-profile" << earlierRun << false << false;
    QTest::newRow("other-program")
        << QByteArray("bash") << "quillory/lo-profile" << earlierRun << false << false;
}

void WordChecksTest::runningOffice()
{
    QFETCH(QByteArray, comm);
    QFETCH(QString, profile);
    QFETCH(QString, pipe);
    QFETCH(bool, lockHeld);
    QFETCH(bool, running);

    // The space and '#' in the folder name check that the profile URL is decoded before it is
    // compared.
    QTemporaryDir cache(QDir::tempPath() + "/cache with space #XXXXXX");
    // This points the check's profile folder into the temporary cache for this row only.
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QDir().mkpath(cache.filePath("quillory"));
    QList<QByteArray> arguments{SofficeBin, "--headless"};
    if (!profile.isEmpty()) {
        arguments << profileOption(cache.filePath(profile));
    }
    if (!pipe.isEmpty()) {
        arguments << pipeOption(pipe);
    }
    QTemporaryDir proc;
    addProcess(proc.path(), 4242, comm, arguments);
    QDir().mkpath(proc.filePath("self")); // not a process entry

    // A live program holds the lock through a descriptor of its own.
    int lock = -1;
    if (lockHeld) {
        // The lock is taken at the cleaned profile path plus ".lock". For example,
        // "quillory/./lo-profile-4/" becomes ".../quillory/lo-profile-4.lock", where the check is
        // expected to look.
        const QByteArray lockName =
            QFile::encodeName(QDir::cleanPath(cache.filePath(profile)) + ".lock");
        lock = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        // A non-blocking exclusive flock succeeds because no one else holds it. It stays held
        // through the check until the descriptor is closed.
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
    } else {
        // A lock file left by the earlier run, no longer held.
        QFile stale(cache.filePath("quillory/lo-profile.lock"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
    }
    const bool found = IsWordRunning(proc.path());
    if (lock >= 0) {
        ::close(lock);
    }
    // The variable is cleared before comparing, because a failing QCOMPARE returns at once and
    // would otherwise leave it set for the next row.
    qunsetenv("XDG_CACHE_HOME");
    QCOMPARE(found, running);
}

void WordChecksTest::questionAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("stop");
    // CheckWordOpen returns whether to stop: Yes returns false and the run goes on, No returns
    // true.
    QTest::newRow("yes goes on") << MessageAnswer::Yes << false;
    QTest::newRow("no stops") << MessageAnswer::No << true;
}

void WordChecksTest::questionAnswers()
{
    QFETCH(int, answer);
    QFETCH(bool, stop);
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QTemporaryDir proc;
    // Process 99 runs soffice.bin on the first program profile with no pipe, so it counts as a
    // leftover and the question is asked.
    addProcess(proc.path(), 99, "soffice.bin",
               {SofficeBin, profileOption(cache.filePath("quillory/lo-profile"))});
    ScriptedDialogs dialogs;
    dialogs.messageAnswers.enqueue(answer);
    QCOMPARE(CheckWordOpen(dialogs, proc.path()), stop);
    qunsetenv("XDG_CACHE_HOME");
    // The question is asked exactly once, with Yes/No buttons and the application's title.
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, WordOpenQuestion());
    QCOMPARE(dialogs.messages[0].flags, MessageFlags::YesNo);
    QCOMPARE(dialogs.messages[0].title, AppTitle::application());
}

void WordChecksTest::noQuestionWhenNoneRuns()
{
    QTemporaryDir proc;
    ScriptedDialogs dialogs;
    // With an empty process table, nothing is asked and the run goes on.
    QCOMPARE(CheckWordOpen(dialogs, proc.path()), false);
    QVERIFY(dialogs.messages.isEmpty());
    // A process folder that does not exist gives false rather than an error.
    QCOMPARE(IsWordRunning(proc.filePath("no such folder")), false);
}

void WordChecksTest::missingOfficeEndsProgram()
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    // QUILLORY_SOFFICE names a file that is not there, so the office counts as not installed.
    qputenv("QUILLORY_SOFFICE", cache.filePath("no-soffice-here").toUtf8());
    ScriptedDialogs dialogs;
    // CheckWordInstalled returns false and shows the not-installed message once, with only an OK
    // button.
    QCOMPARE(CheckWordInstalled(dialogs), false);
    qunsetenv("QUILLORY_SOFFICE");
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, WordNotInstalledMessage());
    QCOMPARE(dialogs.messages[0].flags, MessageFlags::OkOnly);
    QCOMPARE(dialogs.messages[0].title, AppTitle::application());
}

QTEST_GUILESS_MAIN(WordChecksTest)
#include "tst_wordchecks.moc"
