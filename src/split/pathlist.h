#pragma once

#include <QString>
#include <QStringList>

// Reads a list of paths from the file at path ("-" is standard input): one per line, or, with
// nulSeparated, each ended by a NUL character, so that a name may hold a newline. Empty entries
// are left out; a last entry without its end counts. Names are taken as the program's arguments
// are (UTF-8). Returns false and sets error (saying why, with the file's name) when the file
// cannot be read.
bool ReadPathList(const QString& path, bool nulSeparated, QStringList* paths, QString* error);
