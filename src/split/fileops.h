#pragma once

#include <QString>

#include <functional>

// File steps of the split engine: the temporary copies it makes and removes.
namespace FileOps {

// Copies source to destination, replacing the destination, when both are given, the
// destination's folder exists and the source can be looked at. Both names are literal: wildcard
// characters in them mean nothing. A destination that is the source itself (under any name) or
// that is not a plain file is never written. Returns whether a copy was made; never throws.
bool CopyFileChecked(const QString& source, const QString& destination);

// Copies the bytes of source into destination: into the file that is there when it is a plain
// file this program may write (so that it stays the same file), otherwise into a new one; never
// through a link, never onto the source itself. Returns 0, or the errno of the failure (ENOSPC for
// a full disk), in which case the destination is removed.
int CopyContent(const QString& source, const QString& destination);

// Why the document at path cannot be read, in a few words ("not found", "permission denied",
// "it is a folder", "its name is not valid UTF-8"), or "" when it can be.
QString UnreadableReason(const QString& path);

// Calls yield once, then deletes the file, read-only or not. Failures, a missing file
// included, are ignored.
void DeleteFileQuietly(const QString& path, const std::function<void()>& yield);

// A name in folder for a temporary file of the program: prefix + name when no file of that name
// exists, otherwise prefix + n + "~" + name for the first n from 2 that is free. The file is
// created empty at once, so that the name stays ours; "" when the folder cannot take it.
QString ReserveTemporaryFile(const QString& folder, const QString& prefix, const QString& name);

} // namespace FileOps
