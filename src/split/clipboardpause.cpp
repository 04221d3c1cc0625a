/*
 * Implements a busy wait that keeps the event loop running, measured on the time-of-day clock. The
 * three-argument PauseSeconds takes the clock and the yield as parameters; the one-argument form
 * uses the real clock and event handling.
 */
#include "split/clipboardpause.h"

#include <QCoreApplication>
#include <QThread>
#include <QTime>

namespace ClipboardPause {
namespace {
constexpr double SecondsPerDay = 86400.0;
}

double SecondsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

void HandlePendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QThread::msleep(5);
}

void PauseSeconds(double seconds, const std::function<double()>& clock,
                  const std::function<void()>& yield)
{
    if (seconds <= 0) {
        return;
    }
    const double start = clock();
    const auto elapsed = [&] {
        const double now = clock();
        // If now reads 10 after a start of 86390, elapsed is 10 + 86400 - 86390 = 20 seconds.
        return now < start ? now + SecondsPerDay - start : now - start;
    };
    while (elapsed() < seconds) {
        yield();
    }
}

void PauseSeconds(double seconds)
{
    PauseSeconds(seconds, SecondsSinceMidnight, HandlePendingEvents);
}

} // namespace ClipboardPause
