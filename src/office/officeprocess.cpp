#include "office/officeprocess.h"

#include "office/fileurl.h"
#include "office/officeprofiles.h"
#include "shell/apperror.h"
#include "split/temporaryfiles.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <atomic>
#include <vector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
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

// The words that run a command in a network namespace of its own, where there is no network
// at all (the office's pipe is a file, reached all the same); none when this machine allows no
// such namespace. Asked once.
const QStringList& withoutNetwork()
{
    static const QStringList words = [] {
        QStringList prefix{QStringLiteral("/usr/bin/unshare"), QStringLiteral("--net")};
        if (::geteuid() != 0) {
            // Only the user's own ids, mapped onto themselves.
            prefix = {QStringLiteral("/usr/bin/unshare"), QStringLiteral("--user"),
                      QStringLiteral("--net"), QStringLiteral("--map-user=%1").arg(::getuid()),
                      QStringLiteral("--map-group=%1").arg(::getgid())};
        }
        prefix << QStringLiteral("--");
        QProcess probe;
        probe.start(prefix.first(), prefix.mid(1) << QStringLiteral("/bin/true"));
        const bool works = probe.waitForFinished(10000) &&
                           probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        return works ? prefix : QStringList();
    }();
    return words;
}

quint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long size = ::sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0 ? quint64(pages) * quint64(size) : 0;
}
} // namespace

bool OfficeProcess::networkIsolated()
{
    return !withoutNetwork().isEmpty();
}

quint64 OfficeProcess::memoryLimit()
{
    bool ok = false;
    const quint64 mebibytes = qEnvironmentVariable("QUILLORY_OFFICE_MEMORY_MB").toULongLong(&ok);
    if (ok && mebibytes > 0) {
        return mebibytes << 20;
    }
    // A third of the machine, so that an office that runs away leaves it usable; never below
    // what a large ordinary document needs.
    return std::max<quint64>(physicalMemory() / 3, quint64(2) << 30);
}

QString OfficeProcess::launcherPath()
{
    const QString custom = qEnvironmentVariable("QUILLORY_SOFFICE");
    return custom.isEmpty() ? QStringLiteral(QUILLORY_LO_PROGRAM_DIR "/soffice") : custom;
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
    // Offices of several workers may start at once: each takes a number of its own.
    const int number = ++g_startCount;
    m_pipeName = OfficeProfiles::ownPipePrefix() +
                 QStringLiteral("%1-%2").arg(number).arg(QRandomGenerator::system()->generate(), 8,
                                                         16, QLatin1Char('0'));
    const QStringList arguments =
        withoutNetwork() +
        QStringList{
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

    // The office's own temporary files go to a folder of this run, which goes with the run.
    const QString runFolder = TemporaryFiles::RunFolder();
    std::vector<QByteArray> environment;
    if (!runFolder.isEmpty()) {
        m_temporaryFolder = runFolder + QStringLiteral("/office-%1").arg(number);
        QDir().mkpath(m_temporaryFolder);
        environment.push_back("TMPDIR=" + QFile::encodeName(m_temporaryFolder));
    }
    for (char** variable = environ; *variable; ++variable) {
        if (std::strncmp(*variable, "TMPDIR=", 7) != 0 || runFolder.isEmpty()) {
            environment.emplace_back(*variable);
        }
    }
    std::vector<char*> envp;
    for (QByteArray& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    // The office's pipe is a file of its own making; a run that ends without removing it has
    // the next run remove it.
    TemporaryFiles::TrackOwnedName(pipeFilePath());

    const quint64 limit = memoryLimit();
    const struct rlimit memory {
        limit, limit
    };
    m_peakMemory = 0;
    m_exitStatus = -1;
    m_outOfMemory = false;
    // What the office says on its way down (an allocation refused at the limit ends it with
    // "std::bad_alloc") goes to a file of its folder, read when it has ended.
    const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int log =
        m_temporaryFolder.isEmpty()
            ? -1
            : ::open(QFile::encodeName(m_temporaryFolder + QStringLiteral("/stderr")).constData(),
                     O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int error = errno;
        ::close(devNull);
        ::close(log);
        throw AppError(QStringLiteral("LibreOffice could not be started (%1).")
                           .arg(QString::fromLocal8Bit(strerror(error))));
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        // Address space, which the office and everything it starts inherit: past it, the office
        // fails instead of taking the machine down with it.
        ::setrlimit(RLIMIT_AS, &memory);
        if (devNull >= 0) {
            ::dup2(devNull, STDIN_FILENO);
            ::dup2(devNull, STDOUT_FILENO);
            ::dup2(log >= 0 ? log : devNull, STDERR_FILENO);
        }
        // Nothing else of this process goes with the office: another worker's file opened
        // without close-on-exec while this one forked would be held open by it.
        ::close_range(3, ~0U, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(devNull);
    ::close(log);
    // Also set from this side, so that the group exists before any kill can be sent to it.
    ::setpgid(pid, pid);
    m_pid = pid;
    TemporaryFiles::TrackProcessGroup(pid);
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
        // Only its own pipe stays open: holding another office's guardian pipe (of another
        // worker) would keep that guardian from ever seeing its program end.
        if (fds[0] != 3) {
            ::dup2(fds[0], 3);
        }
        ::close_range(4, ~0U, 0);
        fds[0] = 3;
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
    if (rc == m_pid) {
        m_exitStatus = status;
    }
    if (rc == m_pid || (rc < 0 && errno == ECHILD)) {
        // The launcher has ended; anything it left in its group goes with it.
        ::kill(-m_pid, SIGKILL);
        ended();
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
    ended();
}

QString OfficeProcess::pipeFilePath() const
{
    // Where the office's UNO runtime puts the socket of a named pipe.
    return QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(m_pipeName);
}

void OfficeProcess::ended()
{
    TemporaryFiles::UntrackProcessGroup(m_pid);
    m_pid = -1;
    stopGuardian();
    // A killed office leaves its pipe and its temporary files; nothing of it is wanted now.
    const QByteArray pipe = QFile::encodeName(pipeFilePath());
    struct stat st {};
    if (::lstat(pipe.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        ::unlink(pipe.constData());
    }
    TemporaryFiles::Untrack(pipeFilePath());
    if (!m_temporaryFolder.isEmpty()) {
        QFile log(m_temporaryFolder + QStringLiteral("/stderr"));
        if (log.open(QIODevice::ReadOnly)) {
            log.seek(std::max<qint64>(0, log.size() - 65536));
            m_outOfMemory = log.readAll().contains("std::bad_alloc");
        }
        QDir(m_temporaryFolder).removeRecursively();
        m_temporaryFolder.clear();
    }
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
    // How often the office's memory is looked at while a call is under way.
    constexpr auto samplePeriod = std::chrono::milliseconds(100);
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        m_wake.wait_until(lock,
                          std::min(m_deadline, std::chrono::steady_clock::now() + samplePeriod));
        if (!m_armed || m_stopping) {
            continue;
        }
        if (std::chrono::steady_clock::now() >= m_deadline) {
            m_armed = false;
            m_expired = true;
            // Only the signal is sent from here; the owner reaps the process. A killed office
            // drops its bridge, so the blocked call returns with a failure.
            if (m_pid > 0) {
                ::kill(-m_pid, SIGKILL);
            }
            continue;
        }
        sampleMemory();
    }
}

QList<pid_t> OfficeProcess::processes() const
{
    const pid_t launcher = m_pid;
    if (launcher <= 0) {
        return {};
    }
    // The launcher becomes oosplash, which starts soffice.bin as its child.
    QList<pid_t> pids{launcher};
    // A child is listed under the thread that started it, which need not be the main one.
    const QString tasks = QStringLiteral("/proc/%1/task").arg(launcher);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
        if (children.open(QIODevice::ReadOnly)) {
            for (const QByteArray& child : children.readAll().split(' ')) {
                if (const int pid = child.trimmed().toInt(); pid > 0) {
                    pids.append(pid);
                }
            }
        }
    }
    return pids;
}

quint64 OfficeProcess::memoryOf(pid_t pid, int field)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    return statm.readLine().split(' ').value(field).toULongLong() *
           quint64(::sysconf(_SC_PAGE_SIZE));
}

void OfficeProcess::sampleMemory()
{
    for (const pid_t pid : processes()) {
        // The kernel's own peak: growth between two looks counts too.
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        quint64 peak = memoryOf(pid, 0);
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("VmPeak:")) {
                    peak = std::max<quint64>(
                        peak, line.mid(7).trimmed().split(' ').value(0).toULongLong() * 1024);
                }
            }
        }
        m_peakMemory = std::max<quint64>(m_peakMemory, peak);
    }
}

quint64 OfficeProcess::residentMemory() const
{
    quint64 total = 0;
    for (const pid_t pid : processes()) {
        total += memoryOf(pid, 1);
    }
    return total;
}

bool OfficeProcess::nearMemoryLimit() const
{
    if (m_outOfMemory || m_peakMemory >= memoryLimit() / 100 * 85) {
        return true;
    }
    // An allocation refused at the limit ends the office one way or another (an abort, a crash
    // on the null it got); growth between two looks at its size can hide how close it came. An
    // office that ended by itself after it had taken most of what it may is taken to have run
    // out.
    return m_exitStatus >= 0 && m_peakMemory >= memoryLimit() / 100 * 60;
}
