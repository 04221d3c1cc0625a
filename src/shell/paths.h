#pragma once

#include <QString>

// Path and file helpers shared by every part of the program. The rules are written once over a
// separator: the program uses the platform's ("/"); the Windows form ("\") is kept so that the
// rules can be checked against their original examples.
namespace Paths {

enum class Style {
    Native,  // "/" separator; a leading run of separators becomes exactly one
    Windows, // "\" separator; a leading run becomes exactly two (a network path)
};

QChar separator(Style style = Style::Native);

// The part after the last separator; the whole path when there is none; "" for "".
QString FileNameOf(const QString& path, Style style = Style::Native);

// The part up to and including the last separator; "" when there is none.
QString FolderOf(const QString& path, Style style = Style::Native);

// Collapses doubled separators: away from the start every pair, found left to right without
// overlap, becomes one (so three become two, four become two); a leading run becomes exactly one
// separator (Native) or two (Windows). Every join of a folder and a name goes through it.
QString NormalizePath(const QString& path, Style style = Style::Native);

// Joins a folder and a name with a separator and normalises the result.
QString JoinPath(const QString& folder, const QString& name);

// True when the path's status (its date and time) can be read; false on any failure.
bool FileExists(const QString& path);

// True for an existing directory (links followed); false for anything else. Never throws.
bool IsFolder(const QString& path);

// True when the path names an existing regular file (or a link to one) that the system lets us
// look at; false for a folder, a missing file or any failure. Never throws.
bool IsFileAccessible(const QString& path);

// The path of a desktop special folder: 0 is the user's desktop (the home folder when there is
// no desktop folder). "" for a folder number the platform cannot resolve.
QString GetSpecialFolderPath(int folderNumber);

// The desktop folder followed by a separator: the default output folder.
QString GetDesktopFolder();

// The folder of the running executable, without a trailing separator.
QString ProgramFolder();

} // namespace Paths
