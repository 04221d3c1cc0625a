#include "split/splitjob.h"

#include "shell/apperror.h"
#include "shell/paths.h"
#include "split/splitworkers.h"
#include "split/temporaryfiles.h"

int SplitJobResult::status() const
{
    if (failed > 0 || documents == 0) {
        return 1;
    }
    // A document with missing pieces outweighs pieces that differ.
    return differing > 0 ? 3 : 0;
}

QString SaveFolderFor(const QString& sourcePath, const std::optional<QString>& chosenFolder)
{
    if (chosenFolder) {
        return *chosenFolder;
    }
    // A bare file name names a file of the current folder, not of the root.
    const QString folder = Paths::FolderOf(sourcePath);
    return folder.isEmpty() ? QStringLiteral("./") : folder;
}

// What the engine tells of one document, turned into the job's events and counted.
class DocumentFeedback : public SplitFeedback {
public:
    DocumentFeedback(SplitJob& job, OrderedEvents& events, int index, int count, QString document)
        : m_job(job)
        , m_events(events)
        , m_index(index)
        , m_count(count)
        , m_document(std::move(document))
    {
    }

    QString saveFolder(const QString& sourcePath) override
    {
        return SaveFolderFor(sourcePath, m_job.m_chosenFolder ? m_job.m_chosenFolder()
                                                              : std::optional<QString>());
    }

    void pieceStarted(int startPage) override
    {
        JobEvent event = progress(JobEvent::Kind::PieceStarted);
        event.first = startPage;
        report(event);
    }

    void pieceSaved(const QString& /*path*/) override
    {
        ++m_pieces;
        ++m_job.m_piecesSaved;
        // Counted when made: with several workers, its line may wait for earlier documents.
        TemporaryFiles::PieceMade();
    }

    void message(const QString& text) override
    {
        ++m_warnings;
        report(message(JobEvent::Level::Warning, text));
    }

    bool checksPieces() override { return m_job.m_settings.checkPieces; }

    void pieceDiffers(const QString& path, const QString& description) override
    {
        ++m_differing;
        ++m_warnings;
        JobEvent event = message(JobEvent::Level::Warning, description);
        event.kind = JobEvent::Kind::PieceDiffers;
        event.path = path;
        report(event);
    }

    void pieceDone(PieceOutcome outcome, const PiecePlan& piece, const QString& path) override
    {
        JobEvent event;
        event.source = m_document;
        event.path = path;
        event.first = piece.firstPage;
        event.last = piece.lastPage;
        switch (outcome) {
        case PieceOutcome::Saved:
            event.kind = JobEvent::Kind::PieceSaved;
            break;
        case PieceOutcome::Planned:
            event.kind = JobEvent::Kind::PiecePlanned;
            ++m_pieces;
            break;
        case PieceOutcome::Skipped:
            event.kind = JobEvent::Kind::PieceSkipped;
            ++m_skipped;
            break;
        }
        report(event);
    }

    void yield() override
    {
        if (m_job.m_yield) {
            m_job.m_yield();
        }
    }

    PieceNames& pieceNames() override { return m_job.m_pieceNames; }

    // The document was handed to the engine.
    void started() { report(progress(JobEvent::Kind::DocumentStarted)); }

    // The engine gave up on the document.
    void failed(const QString& description, int line)
    {
        JobEvent event = message(JobEvent::Level::Error, description);
        event.line = line;
        report(event);
    }

    // The document is done; ok: it gave every piece asked of it.
    void done(bool ok)
    {
        JobEvent event;
        event.kind = JobEvent::Kind::DocumentDone;
        event.source = m_document;
        event.pieces = m_pieces;
        event.skipped = m_skipped;
        event.warnings = m_warnings;
        event.ok = ok;
        report(event);
    }

    // Pieces saved or planned, and pieces skipped: a document that gave neither failed.
    bool gaveNothing() const { return m_pieces + m_skipped == 0; }
    int differing() const { return m_differing; }

private:
    JobEvent progress(JobEvent::Kind kind) const
    {
        JobEvent event;
        event.kind = kind;
        event.source = m_document;
        event.index = m_index + 1;
        event.count = m_count;
        return event;
    }

    JobEvent message(JobEvent::Level level, const QString& text) const
    {
        JobEvent event;
        event.kind = JobEvent::Kind::Message;
        event.source = m_document;
        event.level = level;
        event.text = text;
        return event;
    }

    void report(const JobEvent& event) { m_events.report(m_index, event); }

    SplitJob& m_job;
    OrderedEvents& m_events;
    int m_index;
    int m_count;
    QString m_document;
    int m_pieces = 0;
    int m_skipped = 0;
    int m_warnings = 0;
    int m_differing = 0;
};

SplitJob::SplitJob(SplitJobSettings settings, SplitEngine& engine, EventSink events)
    : m_settings(std::move(settings))
    , m_engine(engine)
    , m_events(std::move(events))
{
}

void SplitJob::setChosenFolder(std::function<std::optional<QString>()> chosenFolder)
{
    m_chosenFolder = std::move(chosenFolder);
}

void SplitJob::setYield(std::function<void()> yield)
{
    m_yield = std::move(yield);
}

SplitJobResult SplitJob::run(const QStringList& documents)
{
    return run(static_cast<int>(documents.size()),
               [&documents](int index) { return documents.at(index); });
}

SplitJobResult SplitJob::run(int count, const std::function<QString(int index)>& documentAt)
{
    m_stopping = false;
    m_failed = 0;
    m_differing = 0;
    m_piecesSaved = 0;
    // What a run of the program that was killed left beside documents goes first, so that it is
    // neither kept nor split.
    TemporaryFiles::RemoveLeftovers();
    OrderedEvents events(m_events, count);
    RunWorkers(count, documentAt, m_settings.jobs, m_engine,
               [&](int index, const QString& document, const SplitEngine::Splitter& splitter) {
                   if (m_stopping) {
                       return false;
                   }
                   splitOne(index, count, document, splitter, events);
                   return !m_stopping;
               });
    if (count == 0) {
        JobEvent event;
        event.level = JobEvent::Level::Error;
        event.text = QStringLiteral("No documents found to split.");
        events.reportForRun(event);
    }
    SplitJobResult result;
    result.documents = count;
    result.failed = m_failed;
    result.differing = m_differing;
    result.piecesSaved = m_piecesSaved;
    result.stopped = m_stopping;
    return result;
}

void SplitJob::splitOne(int index, int count, const QString& document,
                        const SplitEngine::Splitter& splitter, OrderedEvents& events)
{
    DocumentFeedback feedback(*this, events, index, count, document);
    feedback.started();
    bool failed = false;
    try {
        splitter(document, m_settings.request, feedback);
    } catch (const AppError& error) {
        // A document that gave only some of its pieces has failed as much as one that gave
        // none: the message names the missing pages. One abandoned because the job was stopped
        // is no failure to tell.
        failed = true;
        if (!m_stopping) {
            feedback.failed(error.description(), error.line());
        }
    } catch (const std::exception& error) {
        failed = true;
        if (!m_stopping) {
            feedback.failed(QString::fromLocal8Bit(error.what()), AppError::NoLine);
        }
    }
    failed = failed || feedback.gaveNothing();
    if (failed) {
        ++m_failed;
    }
    m_differing += feedback.differing();
    feedback.done(!failed);
    events.documentDone(index);
}
