#pragma once

#include <QList>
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

    // True when offices run without any network (a network namespace of their own), so that
    // nothing a document links to is ever fetched.
    static bool networkIsolated();

    // The address space an office may take (QUILLORY_OFFICE_MEMORY_MB, else a third of the
    // machine's memory, at least 2 GiB). Past it the office fails.
    static quint64 memoryLimit();

    // True when the office came close to its memory limit during a call of this start: a
    // failure then is the document's size.
    bool nearMemoryLimit() const;

    // The memory the office's processes hold now (resident), in bytes.
    quint64 residentMemory() const;

    // The marker in every office command line that this program starts, so that a scan of the
    // running processes can tell its own offices from the user's.
    static QString commandLineMarker();

private:
    // The socket file of the office's pipe.
    QString pipeFilePath() const;
    // Forgets the ended process and removes what it leaves behind when killed.
    void ended();
    void lockProfile();
    void startGuardian(pid_t group);
    void stopGuardian();
    void watch();
    void sampleMemory();
    // The launcher and the processes it started.
    QList<pid_t> processes() const;
    // A field of /proc/<pid>/statm (0 size, 1 resident), in bytes.
    static quint64 memoryOf(pid_t pid, int field);

    std::atomic<pid_t> m_pid{-1};
    std::atomic<quint64> m_peakMemory{0};
    int m_exitStatus = -1; // of the launcher, once it has ended by itself
    int m_profileLock = -1;
    int m_guardianPipe = -1;
    pid_t m_guardianPid = -1;
    QString m_pipeName;
    QString m_profilePath;
    QString m_temporaryFolder;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline{};
    bool m_armed = false;
    bool m_expired = false;
    bool m_stopping = false;
    std::thread m_watchdog;
};
