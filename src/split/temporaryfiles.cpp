/*
 * Keeps each run's record of its temporary files in two forms: a ledger file in a private run
 * folder, appended to under g_mutex and read back by later runs, and fixed in-memory tables that
 * the signal handler reads without locking. Track, Untrack and TrackOwnedName write a ledger line
 * and update a slot together, while TrackProcessGroup fills a separate table of process groups. On
 * SIGINT, SIGTERM or SIGHUP the handler kills those groups, unlinks every slot's name and removes
 * the run folder; at a normal exit only the run folder is removed. RemoveLeftovers and
 * OwnFiles::load walk the folders of other runs, and the ledger lock tells ended runs from live
 * ones.
 */
#include "split/temporaryfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// A fixed table, since a signal handler may neither allocate nor lock: a slot is published by
// its flag once its name is written, and withdrawn by the flag before the name changes.
struct Slot {
    // Set only after name, device and inode are written, and cleared before they change, so a
    // handler that sees it set reads a whole name.
    std::atomic<bool> used{false};
    dev_t device = 0;
    // Zero for a name recorded by TrackOwnedName; such slots never had a "+" line in the ledger.
    ino_t inode = 0;
    char name[PATH_MAX];
};
// With all 32 slots in use, a further file is neither kept for the handlers nor written to the
// ledger.
std::array<Slot, 32> g_slots;
// Zero marks a free entry; entries are claimed and cleared by compare-and-swap, without g_mutex.
std::array<std::atomic<pid_t>, 16> g_groups{};

std::mutex g_mutex;              // guards the ledger and the slots' writers
// Never closed, so its flock lasts for the life of the process; RemoveLeftovers takes a lock it
// can get as proof that a run has ended.
int g_ledger = -1;               // this run's ledger, locked while the run lives
// Filled once, before g_haveRunFolder is set, so the handlers only ever read a finished string.
char g_runFolder[PATH_MAX] = {}; // for the signal handlers
std::atomic<bool> g_haveRunFolder{false};

QString runsFolder()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty()) {
        base = QDir::homePath() + QStringLiteral("/.cache");
    }
    return base + QStringLiteral("/quillory/runs");
}

// Removes a folder and everything below it with system calls only, so that a signal handler
// may use it too. Links are removed, never followed.
void removeTree(int parent, const char* name, int depth)
{
    // A name that is a link or not a folder fails to open here, and only the final unlinkat is
    // tried on it.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            // getdents64 is called directly because readdir may allocate; n is the byte count of
            // whole records in buffer, 0 at the end of the listing and negative on error.
            const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            bool removed = false;
            for (long offset = 0; offset < n;) {
                // Follows the kernel's record layout for getdents64: inode, offset, record length,
                // type, then the zero-terminated name.
                struct Entry {
                    ino64_t inode;
                    off64_t next;
                    unsigned short length;
                    unsigned char type;
                    char name[1];
                };
                const auto* entry = reinterpret_cast<const Entry*>(buffer + offset);
                // length is the padded size of the whole record, so adding it reaches the next
                // record.
                offset += entry->length;
                if (std::strcmp(entry->name, ".") == 0 || std::strcmp(entry->name, "..") == 0) {
                    continue;
                }
                // Folders more than 16 levels down are not descended into; they go to unlinkat
                // like any other entry.
                if (entry->type == DT_DIR && depth < 16) {
                    removeTree(fd, entry->name, depth + 1);
                } else {
                    ::unlinkat(fd, entry->name, 0);
                }
                removed = true;
            }
            // After a rewind, a folder that is now empty lists only "." and "..", which leaves
            // removed false, so the next read returns 0 and the loop ends.
            if (removed) {
                // Start the listing again: removing entries while reading it may skip some.
                ::lseek(fd, 0, SEEK_SET);
            }
        }
        ::close(fd);
    }
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

void removeRunFolder()
{
    if (g_haveRunFolder.load()) {
        removeTree(AT_FDCWD, g_runFolder, 0);
    }
}

// The negative pid sends SIGKILL to the whole process group, not just its leader.
void killGroupsAndRemoveFiles()
{
    for (auto& group : g_groups) {
        const pid_t pid = group.load();
        if (pid > 0) {
            ::kill(-pid, SIGKILL);
        }
    }
    // Name-only slots (device and inode 0) are unlinked here by name alone, without the checks
    // RemoveLeftovers makes.
    for (Slot& slot : g_slots) {
        if (slot.used.load()) {
            ::unlink(slot.name);
        }
    }
    removeRunFolder();
}

std::atomic<int> g_piecesMade{0};
std::atomic<bool> g_reportStop{false};
const char* g_program = "";

// Says on standard error how many pieces were made, with system calls only.
void reportStop()
{
    char line[160];
    size_t length = 0;
    const auto add = [&](const char* text) {
        for (; *text && length < sizeof line - 1; ++text) {
            line[length++] = *text;
        }
    };
    // n is turned into text by hand, least significant digit first: for 12 the buffer holds '2'
    // then '1' and count is 2.
    char digits[16];
    int n = g_piecesMade.load();
    size_t count = 0;
    do {
        digits[count++] = char('0' + n % 10);
        n /= 10;
    } while (n > 0 && count < sizeof digits);
    add(g_program);
    add(": stopped; ");
    // The digits go out in reverse, so 12 is written as "12"; the whole line is capped at 159
    // bytes.
    while (count > 0 && length < sizeof line - 1) {
        line[length++] = digits[--count];
    }
    add(" piece(s) were made.\n");
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, length);
}

// Runs in signal context: everything it reaches uses only atomics, fixed buffers and system calls.
void onSignal(int signal)
{
    killGroupsAndRemoveFiles();
    if (g_reportStop.load()) {
        reportStop();
    }
    // sa_flags is 0, so this signal stays blocked inside the handler; the raise takes effect with
    // the default action once the handler returns, ending the process as the signal alone would
    // have.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void appendToLedger(const QByteArray& line)
{
    // Without a run folder nothing is written, so the files still sit in the slots but a later run
    // cannot learn of them.
    if (g_ledger >= 0) {
        // One write per line, to a file opened for appending: a line is whole or absent.
        [[maybe_unused]] const ssize_t written = ::write(g_ledger, line.constData(), line.size());
    }
}

// Makes this run's folder and its locked ledger (under g_mutex).
void ensureRunFolder()
{
    // After a failure the flag stays false, and the next call tries again under a new random name.
    if (g_haveRunFolder.load()) {
        return;
    }
    // The pid and a random 32-bit value as eight hex digits form the name, for example
    // "4711-00a3f21c".
    const QString folder =
        runsFolder() + QStringLiteral("/%1-%2")
                           .arg(::getpid())
                           .arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    const QByteArray encoded = QFile::encodeName(folder);
    // Leaves room below PATH_MAX for names joined to the folder later, such as "/ledger", and for
    // the copy into g_runFolder.
    if (encoded.size() >= PATH_MAX - 64 || !QDir().mkpath(folder)) {
        return;
    }
    ::chmod(encoded.constData(), 0700);
    const QByteArray ledger = encoded + "/ledger";
    g_ledger = ::open(ledger.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // LOCK_NB makes a held lock fail at once instead of waiting; the folder then stays
    // unpublished.
    if (g_ledger < 0 || ::flock(g_ledger, LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    // Copies the terminating zero too; the size check above makes it fit.
    std::memcpy(g_runFolder, encoded.constData(), encoded.size() + 1);
    g_haveRunFolder.store(true);
    // Registered only once, since the flag set just above stops any second pass; it takes g_mutex
    // so no writer holding the lock is mid-way while the folder goes.
    std::atexit([] {
        std::lock_guard lock(g_mutex);
        removeRunFolder();
    });
}

// The name is stored as hex, so spaces or newlines in a path cannot break the four space-separated
// fields: ('+', 2049, 12, "/a") gives "+ 2049 12 2f61\n".
QByteArray entryLine(char kind, dev_t device, ino_t inode, const QByteArray& name)
{
    return QByteArray(1, kind) + ' ' + QByteArray::number(quint64(device)) + ' ' +
           QByteArray::number(quint64(inode)) + ' ' + name.toHex() + '\n';
}

struct LedgerEntries {
    // (device, inode) -> name, for files made and not yet given up
    QHash<QPair<quint64, quint64>, QByteArray> files;
    QList<QByteArray> names;
};

LedgerEntries readLedger(const QString& path)
{
    LedgerEntries entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return entries;
    }
    // Lines are replayed in order: a "+" followed by a "-" with the same device and inode leaves
    // nothing, and a second "+" for that key replaces its name.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Skips the empty piece after the final newline and any line that is not whole.
        if (fields.size() != 4) {
            continue;
        }
        const QPair<quint64, quint64> key{fields[1].toULongLong(), fields[2].toULongLong()};
        const QByteArray name = QByteArray::fromHex(fields[3]);
        if (fields[0] == "+") {
            entries.files.insert(key, name);
        } else if (fields[0] == "-") {
            entries.files.remove(key);
        } else if (fields[0] == "n") {
            entries.names.append(name);
        }
    }
    return entries;
}
} // namespace

namespace TemporaryFiles {

// The file must exist now, since its device and inode come from lstat; a path that cannot be
// examined, or is too long, is ignored.
void Track(const QString& path)
{
    // Whole paths: a later run that cleans up may work in another folder.
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    struct stat st {};
    if (name.size() >= PATH_MAX || ::lstat(name.constData(), &st) != 0) {
        return;
    }
    std::lock_guard lock(g_mutex);
    ensureRunFolder();
    // One pass finds the slot that already holds this name, which wins, or else the first free
    // slot.
    Slot* free = nullptr;
    for (Slot& slot : g_slots) {
        if (slot.used.load() && name == slot.name) {
            free = &slot;
            break;
        }
        if (!free && !slot.used.load()) {
            free = &slot;
        }
    }
    if (!free) {
        return;
    }
    // The same name on another inode means the content was replaced by a new file: the old inode
    // is withdrawn in the ledger before the new one is added.
    if (free->used.load()) {
        if (free->device == st.st_dev && free->inode == st.st_ino) {
            return;
        }
        appendToLedger(entryLine('-', free->device, free->inode, name));
        free->used.store(false);
    }
    // The ledger line is written before the slot is published, and the name is copied before the
    // flag is set, keeping the rule given on Slot.
    appendToLedger(entryLine('+', st.st_dev, st.st_ino, name));
    std::memcpy(free->name, name.constData(), name.size() + 1);
    free->device = st.st_dev;
    free->inode = st.st_ino;
    free->used.store(true);
}

// Clears every slot holding the name, and writes a "-" line only for slots that had a "+" line,
// which are those with an inode other than 0.
void Untrack(const QString& path)
{
    const QByteArray name = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    std::lock_guard lock(g_mutex);
    for (Slot& slot : g_slots) {
        if (slot.used.load() && name == slot.name) {
            slot.used.store(false);
            if (slot.inode != 0) {
                appendToLedger(entryLine('-', slot.device, slot.inode, name));
            }
            slot.name[0] = '\0';
        }
    }
}

// Lock-free: the first entry still at 0 takes the group; when all 16 are taken the group is not
// recorded.
void TrackProcessGroup(pid_t group)
{
    for (auto& slot : g_groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) {
            return;
        }
    }
}

// Clears every entry that holds group, so a group recorded twice is forgotten entirely.
void UntrackProcessGroup(pid_t group)
{
    for (auto& slot : g_groups) {
        pid_t expected = group;
        slot.compare_exchange_strong(expected, 0);
    }
}

// The path is kept as given, not made absolute, and device and inode 0 mark the slot as name-only.
void TrackOwnedName(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    std::lock_guard lock(g_mutex);
    ensureRunFolder();
    appendToLedger(entryLine('n', 0, 0, name));
    // Kept for the signal handlers as well, which remove it by its name.
    for (Slot& slot : g_slots) {
        // When no slot is free the name is still in the ledger but the handlers will not remove
        // it.
        if (!slot.used.load() && name.size() < PATH_MAX) {
            std::memcpy(slot.name, name.constData(), name.size() + 1);
            slot.device = 0;
            slot.inode = 0;
            slot.used.store(true);
            return;
        }
    }
}

// Holds g_mutex so that concurrent first calls create only one folder.
QString RunFolder()
{
    std::lock_guard lock(g_mutex);
    ensureRunFolder();
    return g_haveRunFolder.load() ? QFile::decodeName(g_runFolder) : QString();
}

// This run's folder is recognised by its name and left alone.
int RemoveLeftovers()
{
    const QString own = g_haveRunFolder.load() ? QFile::decodeName(g_runFolder) : QString();
    int removed = 0;
    const QDir runs(runsFolder());
    for (const QString& entry : runs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = runs.filePath(entry);
        if (folder == own) {
            continue;
        }
        const QByteArray ledgerName = QFile::encodeName(folder + QStringLiteral("/ledger"));
        const int fd = ::open(ledgerName.constData(), O_RDONLY | O_CLOEXEC);
        // A lock held elsewhere means that run is alive; when the lock is won the descriptor stays
        // open until the folder is removed, so a second cleaner skips the same folder.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd); // its run is still working
            continue;
        }
        // A missing or unreadable ledger gives no entries, and the folder is still removed below.
        const LedgerEntries entries = readLedger(QFile::decodeName(ledgerName));
        for (auto it = entries.files.cbegin(); it != entries.files.cend(); ++it) {
            struct stat st {};
            // Only the very file the run made: same device and inode, still a plain file.
            if (::lstat(it.value().constData(), &st) == 0 && S_ISREG(st.st_mode) &&
                quint64(st.st_dev) == it.key().first && quint64(st.st_ino) == it.key().second &&
                ::unlink(it.value().constData()) == 0) {
                ++removed;
            }
        }
        // Names carry no inode, so only a socket owned by the current user is unlinked; these are
        // not counted in removed.
        for (const QByteArray& name : entries.names) {
            struct stat st {};
            if (::lstat(name.constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
                st.st_uid == ::getuid()) {
                ::unlink(name.constData());
            }
        }
        const QByteArray encoded = QFile::encodeName(folder);
        removeTree(AT_FDCWD, encoded.constData(), 0);
        if (fd >= 0) {
            ::close(fd);
        }
    }
    return removed;
}

// Reads every ledger, those of live runs and of this run included, without taking their locks.
OwnFiles OwnFiles::load()
{
    OwnFiles own;
    const QDir runs(runsFolder());
    for (const QString& entry : runs.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const LedgerEntries entries = readLedger(runs.filePath(entry) + QStringLiteral("/ledger"));
        for (auto it = entries.files.cbegin(); it != entries.files.cend(); ++it) {
            own.m_files.insert(it.key());
        }
    }
    return own;
}

bool OwnFiles::contains(dev_t device, ino_t inode) const
{
    return m_files.contains({quint64(device), quint64(inode)});
}

// lstat examines a link itself, so a link pointing at an owned file does not count as owned.
bool OwnFiles::contains(const QString& path) const
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && contains(st.st_dev, st.st_ino);
}

void PieceMade()
{
    ++g_piecesMade;
}

void ReportStopOnSignals(const char* program)
{
    g_program = program;
    g_reportStop.store(true);
}

void RemoveOnSignals()
{
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace TemporaryFiles
