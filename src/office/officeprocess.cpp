#include "office/officeprocess.h"

#include "office/fileurl.h"
#include "office/officeprofiles.h"
#include "shell/apperror.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <atomic>
#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::atomic<int> g_startCount{0};

// True when another office runs on the profile: one left behind by a program that was killed runs
// on without the lock that died with its program. This process's own offices hold their lock
// while they live; one seen here after its lock was given back is being killed.
bool officeRunsOn(const QString& profile, const QList<OfficeProfiles::RunningOffice>& offices)
{
    const QString cleaned = QDir::cleanPath(profile);
    for (const OfficeProfiles::RunningOffice& office : offices) {
        if (!OfficeProfiles::isOwn(office) && !office.profile.isEmpty() &&
            QDir::cleanPath(office.profile) == cleaned) {
            return true;
        }
    }
    return false;
}
} // namespace

QString OfficeProcess::launcherPath()
{
    const QString custom = qEnvironmentVariable("QUILLORY_SOFFICE");
    return custom.isEmpty() ? QStringLiteral("/usr/lib/libreoffice/program/soffice") : custom;
}

QString OfficeProcess::commandLineMarker()
{
    return QStringLiteral("pipe,name=quillory-lo-");
}

OfficeProcess::OfficeProcess()
    : m_watchdog([this] { watch(); })
{
}

OfficeProcess::~OfficeProcess()
{
    kill();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watchdog.join();
    if (m_profileLock >= 0) {
        ::close(m_profileLock);
    }
}

void OfficeProcess::lockProfile()
{
    // Two offices on one profile would find each other: the second hands its arguments to the
    // first and ends. Each office of this user therefore holds a lock on the profile it uses,
    // and a profile that some office still runs on is passed over even when its lock is free.
    const QString folder = OfficeProfiles::folder();
    QDir().mkpath(folder);
    const QList<OfficeProfiles::RunningOffice> running = OfficeProfiles::runningOffices();
    for (int n = 1; n <= 64; ++n) {
        const QString profile = OfficeProfiles::profilePath(n);
        const QByteArray lockName = QFile::encodeName(profile + QStringLiteral(".lock"));
        const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            break;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && !officeRunsOn(profile, running)) {
            m_profileLock = fd;
            m_profilePath = profile;
            return;
        }
        ::close(fd);
    }
    throw AppError(
        QStringLiteral("No private LibreOffice profile could be set up under %1.").arg(folder));
}

void OfficeProcess::start()
{
    if (m_pid > 0) {
        return;
    }
    if (m_profileLock < 0) {
        lockProfile();
    }
    m_pipeName = OfficeProfiles::ownPipePrefix() +
                 QStringLiteral("%1-%2")
                     .arg(++g_startCount)
                     .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    const QStringList arguments = {
        launcherPath(),
        QStringLiteral("-env:UserInstallation=") + FileUrl::fromPath(m_profilePath),
        QStringLiteral("--headless"),
        QStringLiteral("--invisible"),
        QStringLiteral("--norestore"),
        QStringLiteral("--nologo"),
        QStringLiteral("--nodefault"),
        QStringLiteral("--nolockcheck"),
        QStringLiteral("--accept=pipe,name=") + m_pipeName + QStringLiteral(";urp;"),
    };
    std::vector<QByteArray> encoded;
    for (const QString& argument : arguments) {
        encoded.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> argv;
    for (QByteArray& argument : encoded) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw AppError(QStringLiteral("LibreOffice could not be started (%1).")
                           .arg(QString::fromLocal8Bit(strerror(errno))));
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(devNull, STDERR_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    // Also set from this side, so that the group exists before any kill can be sent to it.
    ::setpgid(pid, pid);
    m_pid = pid;
    startGuardian(pid);
}

void OfficeProcess::startGuardian(pid_t group)
{
    // The office runs in a group of its own, so it would outlive this program if the program
    // were killed. A small guardian process waits on a pipe that only this process holds open;
    // when the pipe closes (this process ended, however), it kills the office's group.
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    const pid_t guardian = ::fork();
    if (guardian == 0) {
        ::signal(SIGINT, SIG_IGN);
        ::signal(SIGTERM, SIG_IGN);
        ::signal(SIGHUP, SIG_IGN);
        ::close(fds[1]);
        char byte;
        while (::read(fds[0], &byte, 1) < 0 && errno == EINTR) {
        }
        ::kill(-group, SIGKILL);
        ::_exit(0);
    }
    ::close(fds[0]);
    if (guardian < 0) {
        ::close(fds[1]);
        return;
    }
    m_guardianPipe = fds[1];
    m_guardianPid = guardian;
}

void OfficeProcess::stopGuardian()
{
    if (m_guardianPipe >= 0) {
        ::close(m_guardianPipe);
        m_guardianPipe = -1;
    }
    if (m_guardianPid > 0) {
        int status = 0;
        while (::waitpid(m_guardianPid, &status, 0) < 0 && errno == EINTR) {
        }
        m_guardianPid = -1;
    }
}

bool OfficeProcess::isRunning()
{
    if (m_pid <= 0) {
        return false;
    }
    int status = 0;
    const pid_t rc = ::waitpid(m_pid, &status, WNOHANG);
    if (rc == m_pid || (rc < 0 && errno == ECHILD)) {
        // The launcher has ended; anything it left in its group goes with it.
        ::kill(-m_pid, SIGKILL);
        m_pid = -1;
        stopGuardian();
        return false;
    }
    return true;
}

bool OfficeProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (isRunning()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        ::usleep(20000);
    }
    return true;
}

void OfficeProcess::kill()
{
    if (m_pid <= 0) {
        return;
    }
    ::kill(-m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    stopGuardian();
}

void OfficeProcess::arm(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + limit;
        m_armed = true;
        m_expired = false;
    }
    m_wake.notify_all();
}

void OfficeProcess::disarm()
{
    std::lock_guard lock(m_mutex);
    m_armed = false;
}

bool OfficeProcess::expired() const
{
    std::lock_guard lock(const_cast<std::mutex&>(m_mutex));
    return m_expired;
}

void OfficeProcess::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
            std::chrono::steady_clock::now() >= m_deadline) {
            m_armed = false;
            m_expired = true;
            // Only the signal is sent from here; the owner reaps the process. A killed office
            // drops its bridge, so the blocked call returns with a failure.
            if (m_pid > 0) {
                ::kill(-m_pid, SIGKILL);
            }
        }
    }
}
