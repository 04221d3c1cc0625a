#pragma once

#include <QString>
#include <QStringList>

// The result of the multi-select file-open dialog as one text, the way the add-files button reads
// it: one file is its full path; several are their folder, then each name, separated by NUL
// characters. The dialog's result buffer holds 30,000 characters.
namespace FileDialogResult {
constexpr int BufferLimit = 30000;

// The result text for the chosen full paths ("" for none). Several paths are written relative to
// the folder they share. Throws AppError number 20476 (the buffer is too small) when the text is
// longer than BufferLimit.
QString fromPaths(const QStringList& paths);

// The entries to append for a result text: none for ""; the text unchanged for a single part;
// otherwise the folder joined with each name and normalised.
QStringList entries(const QString& result);
} // namespace FileDialogResult
