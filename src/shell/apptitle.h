#pragma once

#include <QString>

// The product title is the window caption and the settings section; the application title, cut
// from it, is the caption of every message box that names none of its own.
namespace AppTitle {
inline const QString ProductTitle = QStringLiteral("Quillory Suite");

// Cuts the title before its last blank at least once, then again while it is longer than 40
// characters. A title without a blank is kept whole.
QString shortened(const QString& title);

// The application title in force (set at start-up; the shortened product title until then).
QString application();
void setApplication(const QString& title);
} // namespace AppTitle

// Start-up step: makes the shortened product title the application title, which is also the name
// the program is listed under by the system (the window class of its windows).
void SetApplicationTitle();
