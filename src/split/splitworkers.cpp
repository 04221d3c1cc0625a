#include "split/splitworkers.h"

#include "office/officeprocess.h"
#include "office/officesession.h"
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
    int jobs = std::clamp(cores, 1, most);
    if (availableMemory > 0) {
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

void RunWorkers(const QStringList& documents, int jobs,
                const std::function<void(int index, OfficeSession& session)>& work)
{
    const QList<QList<int>> tasks = WorkerTasks(documents);
    const int workers = std::min<int>(std::max(jobs, 1), static_cast<int>(tasks.size()));
    if (workers <= 1) {
        OfficeSession session; // one for the whole run, ended with it
        for (int i = 0; i < documents.size(); ++i) {
            work(i, session);
        }
        return;
    }
    // Asked once here rather than by the first offices of several workers at once.
    OfficeProcess::networkIsolated();

    std::atomic<qsizetype> nextTask{0};
    std::mutex failureMutex;
    std::exception_ptr failure;
    const auto worker = [&] {
        try {
            OfficeSession session; // this worker's office, ended when it has no more work
            for (qsizetype task = nextTask++; task < tasks.size(); task = nextTask++) {
                for (const int index : tasks.at(task)) {
                    work(index, session);
                }
            }
        } catch (...) {
            // Not a document's failure (those are reported by work): the run cannot go on.
            std::lock_guard lock(failureMutex);
            if (!failure) {
                failure = std::current_exception();
            }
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

OrderedReporter::OrderedReporter(const SplitJobReporter& target, int documents)
    : m_target(target)
    , m_held(static_cast<size_t>(std::max(documents, 0)))
    , m_done(static_cast<size_t>(std::max(documents, 0)), false)
{
}

SplitJobReporter OrderedReporter::forDocument(int index)
{
    SplitJobReporter reporter;
    reporter.pieceSaved = [this, index](const QString& path) { report(index, {true, path, {}}); };
    reporter.message = [this, index](const QString& text) { report(index, {false, text, {}}); };
    if (m_target.event) {
        reporter.event = [this, index](const JobEvent& event) {
            report(index, {false, QString(), event});
        };
    }
    if (m_target.progress) {
        reporter.progress = [this](const QString& document, int number, int count, int startPage) {
            std::lock_guard lock(m_mutex);
            m_target.progress(document, number, count, startPage);
        };
    }
    return reporter;
}

void OrderedReporter::report(int index, Line line)
{
    std::lock_guard lock(m_mutex);
    if (index == m_head) {
        pass(line);
    } else {
        m_held[static_cast<size_t>(index)].append(std::move(line));
    }
}

void OrderedReporter::documentDone(int index)
{
    std::lock_guard lock(m_mutex);
    m_done[static_cast<size_t>(index)] = true;
    const int count = static_cast<int>(m_done.size());
    while (m_head < count && m_done[static_cast<size_t>(m_head)]) {
        ++m_head;
        if (m_head < count) {
            // The next document reports from now on; what it said so far comes first.
            QList<Line>& held = m_held[static_cast<size_t>(m_head)];
            for (const Line& line : held) {
                pass(line);
            }
            held.clear();
        }
    }
}

void OrderedReporter::pass(const Line& line)
{
    if (line.event) {
        m_target.event(*line.event);
        return;
    }
    const auto& callback = line.piece ? m_target.pieceSaved : m_target.message;
    if (callback) {
        callback(line.text);
    }
}
