#pragma once

#include "split/splitjob.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

class OfficeSession;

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

// Splits documents with jobs workers, each with an office session of its own: work(index,
// session) is called once for every document, from the worker thread that took it. With one
// worker, everything runs on the calling thread in the order of the list. Returns when every
// document is done.
void RunWorkers(const QStringList& documents, int jobs,
                const std::function<void(int index, OfficeSession& session)>& work);

// Passes what the documents of a run report on to one reporter, one call at a time, so that
// lines are never mixed. The lines of each document come together and in the order of the list:
// the first document not yet done reports as it goes, the lines of the documents after it are
// held until it is done. With one worker this is exactly the order of a sequential run.
class OrderedReporter {
public:
    OrderedReporter(const SplitJobReporter& target, int documents);

    // The reporter for the document at index.
    SplitJobReporter forDocument(int index);

    // The document at index has nothing more to report.
    void documentDone(int index);

private:
    struct Line {
        bool piece = false; // a piece path, else a message
        QString text;
        std::optional<JobEvent> event; // a script's event, told as it is
    };
    void report(int index, Line line);
    void pass(const Line& line);

    const SplitJobReporter& m_target;
    std::mutex m_mutex;
    std::vector<QList<Line>> m_held;
    std::vector<bool> m_done;
    int m_head = 0; // the first document not yet done; it reports as it goes
};
