/*
 * Seeds a Mersenne Twister with the seconds since midnight and turns its [0, 1) value into a draw
 * from 1 to 100.
 */
#include "shell/homepage.h"

#include "shell/dialogs.h"

#include <QTime>
#include <QUrl>

#include <random>

namespace HomePage {

double RandomFromTimeOfDay()
{
    std::mt19937 generator(
        static_cast<unsigned>(QTime::currentTime().msecsSinceStartOfDay() / 1000));
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

int Draw(double r)
{
    // Example: r = 0.063 gives 6 + 1 = 7, which opens the page.
    return static_cast<int>(r * 100) + 1;
}

void OpenHomePageAtRandom(Dialogs& dialogs, const std::function<double()>& random)
{
    if (Draw(random()) == 7) {
        dialogs.openUrl(QUrl(Address));
    }
}

} // namespace HomePage
