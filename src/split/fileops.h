#pragma once

#include <QString>

#include <functional>

// File steps of the split engine: the temporary copies it makes and removes.
namespace FileOps {

// Copies source to destination, replacing the destination, when both are given, the
// destination's folder exists and the source can be looked at. With "*" or "?" in the source,
// the destination is taken as the folder to copy into. Returns whether a copy was made; never
// throws.
bool CopyFileChecked(const QString& source, const QString& destination);

// Calls yield once, then deletes the file, read-only or not. Failures, a missing file
// included, are ignored.
void DeleteFileQuietly(const QString& path, const std::function<void()>& yield);

// A name in folder for a temporary file of the program: prefix + name when no file of that name
// exists, otherwise prefix + n + "~" + name for the first n from 2 that is free. The file is
// created empty at once, so that the name stays ours; "" when the folder cannot take it.
QString ReserveTemporaryFile(const QString& folder, const QString& prefix, const QString& name);

} // namespace FileOps
