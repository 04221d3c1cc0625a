#pragma once

#include <QString>

class Dialogs;

// The two guards around the word processor: whether one can be started at all (at start-up) and
// whether an office left behind by an earlier run is running (before every split run).

// The message shown when no word processor can be started: five paragraphs separated by an
// empty line.
QString WordNotInstalledMessage();

// The question asked when an office left behind by an earlier run is running.
QString WordOpenQuestion();

// Starts an office of the program's own and quits it again. When none can be started, shows
// WordNotInstalledMessage (OK only, no icon, application title) and returns false: the caller
// ends the program. Returns true when the office started.
bool CheckWordInstalled(Dialogs& dialogs);

// True when an office (soffice.bin) of the current user runs on one of the program's own private
// profiles (OfficeProfiles) that no running program holds and that this process did not start:
// one left behind by an earlier run that was killed, still holding its profile and its memory.
// The user's own LibreOffice, on the user's own profile, never counts. procRoot is the process
// table to read, for tests. Any failure counts as none running.
bool IsWordRunning(const QString& procRoot = QStringLiteral("/proc"));

// When IsWordRunning, asks WordOpenQuestion (Yes/No, application title). Returns true when the
// run must stop (the answer No), false when it may go on.
bool CheckWordOpen(Dialogs& dialogs, const QString& procRoot = QStringLiteral("/proc"));
