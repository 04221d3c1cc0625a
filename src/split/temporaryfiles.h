#pragma once

#include <QString>

// The temporary files of a split under way, removed even when the program is stopped by a
// signal (Ctrl+C in a terminal, the session ending), so that none is left beside the user's
// documents.
namespace TemporaryFiles {

// Starts and stops keeping track of one of the program's own temporary files.
void Track(const QString& path);
void Untrack(const QString& path);

// Installs handlers for SIGINT, SIGTERM and SIGHUP that delete every tracked file and then let
// the signal end the program as it would have. Call once, early in main().
void RemoveOnSignals();

} // namespace TemporaryFiles
