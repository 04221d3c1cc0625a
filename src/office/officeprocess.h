#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/types.h>

// One LibreOffice process that the program starts itself: headless, with a private profile that
// is reused between starts, listening on a pipe of its own name, in a process group of its own so
// that a hung office is killed whole. The process never outlives this object.
class OfficeProcess {
public:
    // The launcher script (it restarts soffice.bin when a fresh profile asks for it).
    static QString launcherPath();

    OfficeProcess();
    ~OfficeProcess(); // kills the process group when it still runs
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    // Starts the office. Throws AppError when the launcher cannot be started.
    void start();

    // The pipe the office accepts connections on ("quillory-<pid>-<n>-<random>").
    const QString& pipeName() const { return m_pipeName; }

    // True while the launcher has not ended.
    bool isRunning();

    // Waits up to timeout for the launcher to end; true when it has ended.
    bool waitForExit(std::chrono::milliseconds timeout);

    // Kills the whole process group at once and reaps the launcher.
    void kill();

    // Arms the time limit of one blocking step: when it expires before disarm(), the process
    // group is killed, so that a call blocked on the office returns with a failure.
    void arm(std::chrono::milliseconds limit);
    void disarm();
    // True when the last armed limit expired and killed the office.
    bool expired() const;

    // The private profile folder of this user ($XDG_CACHE_HOME/quillory/lo-profile[-n]); the
    // program uses the first one that no other of its offices holds and no office runs on.
    const QString& profilePath() const { return m_profilePath; }

    // The marker in every office command line that this program starts, so that a scan of the
    // running processes can tell its own offices from the user's.
    static QString commandLineMarker();

private:
    void lockProfile();
    void startGuardian(pid_t group);
    void stopGuardian();
    void watch();

    std::atomic<pid_t> m_pid{-1};
    int m_profileLock = -1;
    int m_guardianPipe = -1;
    pid_t m_guardianPid = -1;
    QString m_pipeName;
    QString m_profilePath;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline{};
    bool m_armed = false;
    bool m_expired = false;
    bool m_stopping = false;
    std::thread m_watchdog;
};
