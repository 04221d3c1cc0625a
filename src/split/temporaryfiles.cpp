#include "split/temporaryfiles.h"

#include <QFile>

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {
// A fixed table, since a signal handler may neither allocate nor lock: a slot is published by
// its flag once its name is written, and withdrawn by the flag before the name changes. Files
// are tracked from one thread only (the one that splits).
struct Slot {
    std::atomic<bool> used{false};
    char name[PATH_MAX];
};
std::array<Slot, 8> g_slots;

void removeAndReraise(int signal)
{
    for (Slot& slot : g_slots) {
        if (slot.used.load()) {
            ::unlink(slot.name);
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
} // namespace

namespace TemporaryFiles {

void Track(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= PATH_MAX) {
        return;
    }
    for (Slot& slot : g_slots) {
        if (!slot.used.load()) {
            std::memcpy(slot.name, name.constData(), name.size() + 1);
            slot.used.store(true);
            return;
        }
    }
}

void Untrack(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    for (Slot& slot : g_slots) {
        if (slot.used.load() && name == slot.name) {
            slot.used.store(false);
            slot.name[0] = '\0';
        }
    }
}

void RemoveOnSignals()
{
    struct sigaction action {};
    action.sa_handler = removeAndReraise;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace TemporaryFiles
