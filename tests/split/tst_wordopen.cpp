// The Word-open question with real offices: asked for an office left running on one of the
// program's own profiles, never for the user's own LibreOffice; and a new office of the program
// never lands on a profile another office still runs on.
#include "office/office.h"
#include "office/officeprocess.h"
#include "office/officeprofiles.h"
#include "shell/apptitle.h"
#include "split/wordchecks.h"
#include "support/scripteddialogs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// An office started by hand, not by the program: in a process group of its own, on the given
// profile, listening on the given pipe. Killed with its whole group when it goes.
class HandStartedOffice {
public:
    HandStartedOffice(const QString& profile, const QString& pipe)
        : m_pipe(pipe)
    {
        m_process.setChildProcessModifier([] { ::setpgid(0, 0); });
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start(OfficeProcess::launcherPath(),
                        {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(),
                         "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
                         "--nolockcheck", "--accept=pipe,name=" + pipe + ";urp;"});
    }
    ~HandStartedOffice() { kill(); }

    // True once the office listens on its pipe (its first start on a fresh profile takes a
    // while).
    bool waitUntilListening()
    {
        return QTest::qWaitFor(
            [&] { return m_process.state() == QProcess::Running && QFile::exists(socket()); },
            180000);
    }

    // Kills the office; true once the process table no longer shows it.
    bool kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(-static_cast<pid_t>(m_process.processId()), SIGKILL);
            m_process.waitForFinished(10000);
        }
        // A killed office leaves its pipe's socket behind.
        QFile::remove(socket());
        // The office itself is a grandchild of the launcher.
        return QTest::qWaitFor(
            [&] {
                for (const auto& office : OfficeProfiles::runningOffices()) {
                    if (office.pipeName == m_pipe) {
                        return false;
                    }
                }
                return true;
            },
            10000);
    }

private:
    QString socket() const
    {
        return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(m_pipe);
    }

    QProcess m_process;
    QString m_pipe;
};

// The offices this test process started through the program's own classes.
QList<OfficeProfiles::RunningOffice> ownOffices()
{
    QList<OfficeProfiles::RunningOffice> own;
    for (const auto& office : OfficeProfiles::runningOffices()) {
        if (OfficeProfiles::isOwn(office)) {
            own.append(office);
        }
    }
    return own;
}

QStringList profilesOfPipe(const QString& pipe)
{
    QStringList profiles;
    for (const auto& office : OfficeProfiles::runningOffices()) {
        if (office.pipeName == pipe) {
            profiles.append(QDir::cleanPath(office.profile));
        }
    }
    return profiles;
}
} // namespace

class WordOpenTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void leftoverOfficeOnOwnProfileIsAsked();
    void usersOwnOfficeIsNotAsked();

private:
    // Profiles of their own, so that no other office of this user is disturbed.
    QTemporaryDir m_cache;
};

void WordOpenTest::initTestCase()
{
    QVERIFY(m_cache.isValid());
    qputenv("XDG_CACHE_HOME", m_cache.path().toUtf8());
    QCOMPARE(OfficeProfiles::folder(), m_cache.path() + "/quillory");
    QDir().mkpath(OfficeProfiles::folder());
}

void WordOpenTest::cleanupTestCase()
{
    qunsetenv("XDG_CACHE_HOME");
}

void WordOpenTest::leftoverOfficeOnOwnProfileIsAsked()
{
    // What an earlier run leaves when it is killed together with its guardian: its office runs
    // on, on the run's profile, whose lock went with the run. Process 1 stands for the dead run.
    const QString profile = OfficeProfiles::profilePath(1);
    const QString pipe =
        QStringLiteral("quillory-lo-1-1-%1").arg(QRandomGenerator::global()->generate());
    HandStartedOffice leftover(profile, pipe);
    QVERIFY(leftover.waitUntilListening());
    QCOMPARE(profilesOfPipe(pipe), QStringList{profile});

    ScriptedDialogs dialogs;
    dialogs.messageAnswers.enqueue(MessageAnswer::No);
    QCOMPARE(CheckWordOpen(dialogs), true); // No stops the run
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].text, WordOpenQuestion());
    QCOMPARE(dialogs.messages[0].flags, MessageFlags::YesNo);
    QCOMPARE(dialogs.messages[0].title, AppTitle::application());
    dialogs.messageAnswers.enqueue(MessageAnswer::Yes);
    QCOMPARE(CheckWordOpen(dialogs), false); // Yes goes on
    QCOMPARE(dialogs.messages.size(), 2);

    // While a live program holds the profile's lock, its office is that program's business.
    {
        const QByteArray lockName = QFile::encodeName(profile + ".lock");
        const int lock = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lock >= 0);
        QCOMPARE(::flock(lock, LOCK_EX | LOCK_NB), 0);
        const bool asked = IsWordRunning();
        ::close(lock);
        QVERIFY(!asked);
    }

    // A new office of the program goes to a profile of its own, and runs there itself (on the
    // leftover's profile it would hand its work to the leftover and end).
    {
        Office office;
        office.start();
        const auto own = ownOffices();
        QCOMPARE(own.size(), 1);
        QCOMPARE(QDir::cleanPath(own.first().profile), OfficeProfiles::profilePath(2));
        QCOMPARE(profilesOfPipe(pipe), QStringList{profile});
        // This run's own office is never asked about.
        QVERIFY(leftover.kill());
        QVERIFY(!IsWordRunning());
        office.quit();
    }
    QVERIFY(ownOffices().isEmpty());

    // With the leftover gone, its profile is the first one again.
    Office office;
    office.start();
    QCOMPARE(QDir::cleanPath(ownOffices().value(0).profile), OfficeProfiles::profilePath(1));
    office.quit();
    QCOMPARE(dialogs.messages.size(), 2);
}

void WordOpenTest::usersOwnOfficeIsNotAsked()
{
    // The user's LibreOffice on the user's own profile, not touched by the program.
    QTemporaryDir home;
    const QString pipe =
        QStringLiteral("users-own-office-%1").arg(QRandomGenerator::global()->generate());
    HandStartedOffice users(home.filePath("user-profile"), pipe);
    QVERIFY(users.waitUntilListening());

    ScriptedDialogs dialogs;
    QCOMPARE(CheckWordOpen(dialogs), false);
    QVERIFY(dialogs.messages.isEmpty());

    // The program's office starts beside it on the program's first profile.
    Office office;
    office.start();
    QCOMPARE(QDir::cleanPath(ownOffices().value(0).profile), OfficeProfiles::profilePath(1));
    QCOMPARE(CheckWordOpen(dialogs), false);
    office.quit();
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(profilesOfPipe(pipe), QStringList{home.filePath("user-profile")});
}

QTEST_GUILESS_MAIN(WordOpenTest)
#include "tst_wordopen.moc"
