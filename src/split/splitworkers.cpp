/*
 * Chooses how many documents to split at once and runs the per-document work either in the calling
 * thread or on several threads. Documents that share a file name are grouped into one task, so a
 * single worker takes them in turn. Workers pull whole tasks from a shared counter, and each
 * worker uses a splitter of its own. OrderedEvents lets progress through at once but holds every
 * other event until the documents before it are done.
 */
#include "split/splitworkers.h"

#include "shell/paths.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>

namespace {
// MemAvailable of /proc/meminfo, in bytes; 0 when it cannot be read.
quint64 availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : meminfo.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:")) {
            // The value is in kB: the 13 characters of the key are skipped, and "MemAvailable:
            // 8388608 kB" gives 8388608 << 10 bytes, which is 8 GiB.
            return line.mid(13).trimmed().split(' ').value(0).toULongLong() << 10;
        }
    }
    return 0;
}
} // namespace

int JobCountFor(int cores, quint64 availableMemory)
{
    constexpr int most = 4;
    constexpr quint64 perWorker = quint64(2) << 30;
    // One worker per core, at most four; a core count of 0 gives 1.
    int jobs = std::clamp(cores, 1, most);
    if (availableMemory > 0) {
        // Each worker needs 2 GiB: with 8 cores and 5 GiB available, jobs is min(4, 2) = 2. Memory
        // that cannot be read (0) leaves the core count as it is.
        jobs = std::min<quint64>(jobs, std::max<quint64>(availableMemory / perWorker, 1));
    }
    return jobs;
}

int DefaultJobCount()
{
    return JobCountFor(static_cast<int>(std::thread::hardware_concurrency()), availableMemory());
}

QList<QList<int>> WorkerTasks(const QStringList& documents)
{
    // A piece is named after its document's file name, so only documents of the same name can
    // want the same piece name.
    QList<QList<int>> tasks;
    QHash<QString, qsizetype> taskOfName;
    for (int i = 0; i < documents.size(); ++i) {
        const QString name = Paths::FileNameOf(documents.at(i));
        const auto found = taskOfName.constFind(name);
        if (found != taskOfName.cend()) {
            tasks[found.value()].append(i);
        } else {
            taskOfName.insert(name, tasks.size());
            tasks.append(QList<int>{i});
        }
    }
    return tasks;
}

namespace {
// One worker's share of the run: the tasks it takes in turn, each document with its splitter.
void runSequentially(int count, const std::function<QString(int index)>& documentAt,
                     SplitEngine& engine, const WorkerStep& work)
{
    const SplitEngine::Splitter splitter = engine.splitterForWorker(); // ended with the run
    for (int i = 0; i < count; ++i) {
        // documentAt is called only when that document's turn comes.
        if (!work(i, documentAt(i), splitter)) {
            return;
        }
    }
}
} // namespace

void RunWorkers(const QStringList& documents, int jobs, SplitEngine& engine, const WorkerStep& work)
{
    RunWorkers(
        static_cast<int>(documents.size()), [&](int index) { return documents.at(index); }, jobs,
        engine, work);
}

void RunWorkers(int count, const std::function<QString(int index)>& documentAt, int jobs,
                SplitEngine& engine, const WorkerStep& work)
{
    if (jobs <= 1) {
        runSequentially(count, documentAt, engine, work);
        return;
    }
    // With several jobs every path is needed up front, so the documents can be grouped by name.
    QStringList documents;
    for (int i = 0; i < count; ++i) {
        documents.append(documentAt(i));
    }
    const QList<QList<int>> tasks = WorkerTasks(documents);
    const int workers = std::min<int>(jobs, static_cast<int>(tasks.size()));
    // A single task (for example, all documents share one name) runs in this thread as with one
    // job.
    if (workers <= 1) {
        runSequentially(
            count, [&](int index) { return documents.at(index); }, engine, work);
        return;
    }
    engine.prepareWorkers(workers);

    std::atomic<qsizetype> nextTask{0};
    std::atomic<bool> stopped{false};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto worker = [&] {
        try {
            // This worker's splitter (and office), ended when it has no more work.
            const SplitEngine::Splitter splitter = engine.splitterForWorker();
            // The atomic post-increment gives each task to exactly one worker.
            for (qsizetype task = nextTask++; task < tasks.size(); task = nextTask++) {
                for (const int index : tasks.at(task)) {
                    // Once any step returns false, every worker stops at its next document and
                    // drains the remaining tasks without working on them.
                    if (stopped || !work(index, documents.at(index), splitter)) {
                        stopped = true;
                        break;
                    }
                }
            }
        } catch (...) {
            // Not a document's failure (those are reported by work): the run cannot go on.
            std::lock_guard lock(failureMutex);
            if (!failure) {
                failure = std::current_exception();
            }
            // Pushing the counter to the end keeps the other workers from taking new tasks.
            nextTask = tasks.size();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i) {
        threads.emplace_back(worker);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
}

OrderedEvents::OrderedEvents(Sink target, int documents)
    : m_target(std::move(target))
    , m_held(static_cast<size_t>(std::max(documents, 0)))
    , m_done(static_cast<size_t>(std::max(documents, 0)), false)
{
}

void OrderedEvents::report(int index, const JobEvent& event)
{
    std::lock_guard lock(m_mutex);
    const bool progress =
        event.kind == JobEvent::Kind::DocumentStarted || event.kind == JobEvent::Kind::PieceStarted;
    // Progress events pass straight through, so the bar moves whichever worker sends them; other
    // events from a document behind the head wait.
    if (index == m_head || progress) {
        m_target(event);
    } else {
        m_held[static_cast<size_t>(index)].append(event);
    }
}

void OrderedEvents::reportForRun(const JobEvent& event)
{
    std::lock_guard lock(m_mutex);
    m_target(event);
}

void OrderedEvents::documentDone(int index)
{
    std::lock_guard lock(m_mutex);
    m_done[static_cast<size_t>(index)] = true;
    const int count = static_cast<int>(m_done.size());
    // With documents 0, 1 and 2, if 2 finishes first its events are held. When 0 is done the head
    // moves to 1 and 1's held events are sent; when 1 is done the head moves to 2, sends 2's
    // events, and moves on to 3, the count.
    while (m_head < count && m_done[static_cast<size_t>(m_head)]) {
        ++m_head;
        if (m_head < count) {
            // The next document reports from now on; what it said so far comes first.
            QList<JobEvent>& held = m_held[static_cast<size_t>(m_head)];
            for (const JobEvent& event : std::as_const(held)) {
                m_target(event);
            }
            held.clear();
        }
    }
}
