#pragma once

#include <QString>

#include <functional>

class Dialogs;

namespace HomePage {
// The maker's home page.
inline const QString Address = QStringLiteral("https://www.marvetta.example/");

// A random number in [0, 1) from a generator seeded with the seconds since midnight.
double RandomFromTimeOfDay();

// The draw 1..100 made from a random number r in [0, 1): integer part of r x 100, plus one.
int Draw(double r);

// Start-up step: draws one number from the random source and, when it is 7 (about one start in a
// hundred), hands the home page to the desktop. Whether the page opened is not reported.
void OpenHomePageAtRandom(Dialogs& dialogs,
                          const std::function<double()>& random = RandomFromTimeOfDay);
} // namespace HomePage
