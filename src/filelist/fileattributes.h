#pragma once

#include <QByteArray>
#include <QString>

// The attribute value of a file or folder, computed from what the file system says about it,
// as a sum of the classic attribute bits: read-only 1 when the user may not write it, hidden 2
// when its name begins with ".", folder 16 for a directory, archive 32 for a regular file,
// reparse point 1024 for a symbolic link (the folder and archive bits then describe the link's
// target). System 4 has no counterpart here and never occurs, so the values 22 and 1046 that the
// folder walk keeps out never arise from a real folder; the rule is kept all the same.
namespace FileAttributes {
constexpr int ReadOnly = 1;
constexpr int Hidden = 2;
constexpr int System = 4;
constexpr int Directory = 16;
constexpr int Archive = 32;
constexpr int ReparsePoint = 1024;

// A regular dot-file: the value the scan leaves out.
constexpr int HiddenArchive = Hidden + Archive;

// The value for the path, or -1 when the path cannot be read (missing, a dangling link's
// target does not count as missing). Never throws.
int of(const QString& path);
int ofNative(const QByteArray& nativePath);
} // namespace FileAttributes
