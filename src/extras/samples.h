#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Dialogs;
class FileEntries;

// The sample documents installed in the "Samples" folder beside the program. Their list is taken
// once, at the first start, and kept in the settings under "Snapshot" in scrambled form; "Load
// Sample/Example Files" adds the listed samples that still exist.
namespace Samples {

inline const QString ScrambleKey = QStringLiteral("gullwing");

// The program folder followed by "/Samples".
QString SamplesFolder(const QString& programFolder);

// Adds the codes of the text and of the key, the key taken cyclically from its first character;
// a sum above 255 wraps to 1..255. Text and result are made of codes 1 to 255 (one byte each).
// Throws AppError (invalid argument) for a character outside 1..255 or an empty key.
QString Scramble(const QString& text, const QString& key);

// The reverse of Scramble: subtracts the key's codes, wrapping below 1 back into 1..255.
QString Unscramble(const QString& text, const QString& key);

// A path as the one-byte text that is scrambled: its UTF-8 bytes, one character per byte, so that
// every path round-trips whatever characters it holds. FromByteText reverses it.
QString ToByteText(const QString& text);
QString FromByteText(const QString& byteText);

// The names (no folder) of the files of a folder matching a wildcard pattern, in listing order.
using FileLister = std::function<QStringList(const QString& folder, const QString& pattern)>;

// Records the full paths of the files now in the samples folder, joined with "|", scrambled,
// under "Snapshot". Throws AppError when the store cannot be written.
void RecordSampleFiles(const QString& programFolder, const FileLister& listFiles);

// True when some row of the list has exactly this text (case counts).
bool IsAlreadyListed(const FileEntries& list, const QString& path);

// Appends every recorded sample that exists and is not listed yet, then offers to open the
// samples folder in the file browser.
void LoadSampleFiles(FileEntries& list, Dialogs& dialogs, const QString& programFolder);

} // namespace Samples
