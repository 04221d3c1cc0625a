#pragma once

#include "split/jobevent.h"
#include "split/splitengine.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <vector>

// How many workers split documents at once when the command line does not say: one per core, at
// most 4, and no more than one per 2 GiB of the memory available now (each has an office of its
// own), at least 1.
int DefaultJobCount();
int JobCountFor(int cores, quint64 availableMemory);

// The documents of a run in the order each worker takes them: documents whose pieces could take
// the same names (the same file name) go to the same worker, in the order of the list, so that
// the names pieces get do not depend on which worker is faster. Each task is a list of indexes
// into documents.
QList<QList<int>> WorkerTasks(const QStringList& documents);

// One document's turn: its index, its path and the splitter of the worker that took it. Returns
// false when no further document is to be started (the job was stopped).
using WorkerStep =
    std::function<bool(int index, const QString& document, const SplitEngine::Splitter& splitter)>;

// Splits count documents with jobs workers, each with a splitter of its own from engine: work is
// called once for every document, from the worker thread that took it. With one worker,
// everything runs on the calling thread in the order of the list, and each document's path is
// asked of documentAt only when its turn comes (a list that grows meanwhile is not followed).
// Returns when every document is done, or when work has said to stop. A failure that escapes
// work ends the run and is thrown again here once every worker has ended.
void RunWorkers(int count, const std::function<QString(int index)>& documentAt, int jobs,
                SplitEngine& engine, const WorkerStep& work);
void RunWorkers(const QStringList& documents, int jobs, SplitEngine& engine,
                const WorkerStep& work);

// Passes the events of a run's documents on, one call at a time, so that lines are never mixed.
// The events of each document come together and in the order of the list: the first document not
// yet done reports as it goes, the events of the documents after it are held until it is done.
// With one worker this is exactly the order of a sequential run. Progress (a document or piece
// started) is passed on at once.
class OrderedEvents {
public:
    using Sink = std::function<void(const JobEvent& event)>;

    OrderedEvents(Sink target, int documents);

    // An event of the document at index (event.source names it; index from 0).
    void report(int index, const JobEvent& event);
    // An event of the run as a whole.
    void reportForRun(const JobEvent& event);

    // The document at index has nothing more to report.
    void documentDone(int index);

private:
    Sink m_target;
    std::mutex m_mutex;
    std::vector<QList<JobEvent>> m_held;
    std::vector<bool> m_done;
    int m_head = 0; // the first document not yet done; it reports as it goes
};
