#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class OfficeDocument;

// A LibreOffice of the program's own, reached through UNO: started and connected by start(),
// ended by quit() (or by the destructor). Every call that can block runs under a time limit; an
// office that does not answer in time is killed and the call throws AppError naming the step.
class Office {
public:
    Office();
    ~Office(); // quits the office when it still runs
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;

    // Starts the office and connects to it. Throws AppError when it cannot be started or no
    // connection can be made.
    void start();

    // Asks the office to end, waits a few seconds, then kills it. Never throws.
    void quit();

    bool isRunning() const;

    // The memory the office holds now, in bytes.
    quint64 residentMemory() const;

    // While a call into the office is under way, pump is called every few milliseconds on the
    // calling thread (the call itself then runs on a thread of its own); none by default.
    void setWaitPump(std::function<void()> pump);

    // Ends the office at once: a call under way returns with a failure. Never throws.
    void kill();

    // Opens a document hidden, with macros never run, links never updated and no dialog. Throws
    // AppError when the office cannot load it.
    std::unique_ptr<OfficeDocument> open(const QString& path);

    struct Impl;
    Impl& impl() { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};
