#include "office/officesession.h"

#include "office/office.h"
#include "office/officeprocess.h"
#include "shell/apperror.h"

OfficeSession::OfficeSession() = default;

OfficeSession::~OfficeSession()
{
    end();
}

Office& OfficeSession::office()
{
    if (m_aborted) {
        throw AppError(QStringLiteral("The run was stopped."));
    }
    if (m_office && !m_office->isRunning()) {
        end();
    }
    if (!m_office) {
        auto office = std::make_unique<Office>();
        office->setWaitPump(m_waitPump);
        office->start();
        m_office = std::move(office);
        ++m_starts;
    }
    return *m_office;
}

void OfficeSession::restart()
{
    end();
}

void OfficeSession::documentDone()
{
    if (!m_office) {
        return;
    }
    // Memory an office keeps after a document is not all given back; past a quarter of what it
    // may take, a fresh one serves the next document better than an ever larger one.
    if (!m_office->isRunning() || m_office->residentMemory() > OfficeProcess::memoryLimit() / 4) {
        end();
    }
}

void OfficeSession::end()
{
    if (m_office) {
        m_office->quit();
        m_office.reset();
    }
}

void OfficeSession::endRun()
{
    end();
    m_aborted = false;
}

void OfficeSession::abort()
{
    m_aborted = true;
    if (m_office) {
        m_office->kill();
    }
}
