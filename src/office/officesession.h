#pragma once

#include <functional>
#include <memory>

class Office;

// The office of one run: started when the first document needs it, reused for every document of
// the run (each one loaded, cut and closed on its own), started afresh after it crashed, hung or
// lost its connection, and between documents when it has grown past its share of memory; ended
// with the run. Not for use by two threads at once.
class OfficeSession {
public:
    OfficeSession();
    ~OfficeSession(); // ends the office
    OfficeSession(const OfficeSession&) = delete;
    OfficeSession& operator=(const OfficeSession&) = delete;

    // The running office, started first when there is none or it has ended. Throws AppError when
    // it cannot be started.
    Office& office();

    // Ends the office (asking it, then killing it); the next office() starts a new one.
    void restart();

    // Between two documents: ends an office that has ended badly or grown past its share of
    // memory, so that the next document starts with a fresh one.
    void documentDone();

    // Ends the office at the end of the run. Never throws.
    void end();

    // Kills the office at once: the call under way fails and the document with it, and no
    // office is started again (office() throws) until endRun(). Never throws.
    void abort();

    // Ends the office and forgets an abort(), ready for the next run. Never throws.
    void endRun();

    // Called every few milliseconds while the office works (see Office::setWaitPump).
    void setWaitPump(std::function<void()> pump) { m_waitPump = std::move(pump); }

    // How many offices this session has started.
    int starts() const { return m_starts; }

private:
    std::unique_ptr<Office> m_office;
    std::function<void()> m_waitPump;
    int m_starts = 0;
    bool m_aborted = false;
};
