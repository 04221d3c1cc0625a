#pragma once

#include <QString>

class Dialogs;

// The two guards around the word processor: whether one can be started at all (at start-up) and
// whether the user has one running (before every split run).

// The message shown when no word processor can be started: five paragraphs separated by an
// empty line.
QString WordNotInstalledMessage();

// The question asked when the user has a word processor running.
QString WordOpenQuestion();

// Starts an office of the program's own and quits it again. When none can be started, shows
// WordNotInstalledMessage (OK only, no icon, application title) and returns false: the caller
// ends the program. Returns true when the office started.
bool CheckWordInstalled(Dialogs& dialogs);

// True when a LibreOffice (soffice.bin) of the current user runs that this program did not start
// (offices started by the program carry OfficeProcess::commandLineMarker() on their command
// line). procRoot is the process table to read, for tests. Any failure counts as none running.
bool IsWordRunning(const QString& procRoot = QStringLiteral("/proc"));

// When IsWordRunning, asks WordOpenQuestion (Yes/No, application title). Returns true when the
// run must stop (the answer No), false when it may go on.
bool CheckWordOpen(Dialogs& dialogs, const QString& procRoot = QStringLiteral("/proc"));
