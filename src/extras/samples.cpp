/*
 * Keeps a scrambled record of the sample documents' full paths in the settings, and brings the
 * ones that still exist back into the file list. Recording lists the samples folder, joins the
 * paths with '|', turns them into one-byte text and scrambles that with ScrambleKey under
 * Snapshot. Loading undoes these steps in reverse order with the same key and the same byte
 * conversion.
 */
#include "extras/samples.h"

#include "filelist/fileentries.h"
#include "shell/apperror.h"
#include "shell/apptitle.h"
#include "shell/dialogs.h"
#include "shell/paths.h"
#include "shell/settingsstore.h"

#include <QUrl>

namespace Samples {
namespace {
constexpr int InvalidArgument = 5;
const QString SnapshotKey = QStringLiteral("Snapshot");
const QChar Separator = QLatin1Char('|');

// Walks the text with the key advancing cyclically, so text position i uses key position i mod key
// length. Example: code 200 plus key code 100 is 300, above 255, so 45; unscrambling 45 minus 100
// gives -55, below 1, so 200 again. An empty text returns at once and checks none of the key's
// characters.
QString shift(const QString& text, const QString& key, int direction)
{
    if (key.isEmpty()) {
        throw AppError(QStringLiteral("Invalid procedure call or argument"), InvalidArgument);
    }
    QString result;
    result.reserve(text.size());
    qsizetype keyPosition = 0;
    for (const QChar character : text) {
        const int c = character.unicode();
        const int k = key.at(keyPosition).unicode();
        if (c < 1 || c > 255 || k < 1 || k > 255) {
            throw AppError(QStringLiteral("Invalid procedure call or argument"), InvalidArgument);
        }
        keyPosition = (keyPosition + 1) % key.size();
        int v = c + direction * k;
        if (v > 255) {
            v -= 255;
        } else if (v < 1) {
            v += 255;
        }
        result.append(QChar(v));
    }
    return result;
}
} // namespace

QString SamplesFolder(const QString& programFolder)
{
    return programFolder + Paths::separator() + QStringLiteral("Samples");
}

QString Scramble(const QString& text, const QString& key)
{
    return shift(text, key, +1);
}

QString Unscramble(const QString& text, const QString& key)
{
    return shift(text, key, -1);
}

QString ToByteText(const QString& text)
{
    return QString::fromLatin1(text.toUtf8());
}

QString FromByteText(const QString& byteText)
{
    return QString::fromUtf8(byteText.toLatin1());
}

void RecordSampleFiles(const QString& programFolder, const FileLister& listFiles)
{
    const QString folder = SamplesFolder(programFolder) + Paths::separator();
    QString joined;
    // The lister gets the folder without a trailing separator, while each recorded path is folder,
    // separator and name. The trailing '|' is chopped below, and an empty folder records an empty
    // text.
    for (const QString& name : listFiles(SamplesFolder(programFolder), QStringLiteral("*.*"))) {
        joined += folder + name + Separator;
    }
    if (!joined.isEmpty()) {
        joined.chop(1);
    }
    Settings::WriteSetting(SnapshotKey, Scramble(ToByteText(joined), ScrambleKey));
}

bool IsAlreadyListed(const FileEntries& list, const QString& path)
{
    for (int index = 1; index <= list.count(); ++index) {
        if (list.text(index) == path) {
            return true;
        }
    }
    return false;
}

void LoadSampleFiles(FileEntries& list, Dialogs& dialogs, const QString& programFolder)
{
    // A missing key reads as "False", which unscrambles to no existing file.
    const QString recorded = FromByteText(
        Unscramble(Settings::ReadSetting(SnapshotKey, Settings::FromTruth(false)), ScrambleKey));
    // An empty record yields no paths rather than one empty path.
    const QStringList paths =
        recorded.isEmpty() ? QStringList() : recorded.split(Separator, Qt::KeepEmptyParts);
    for (const QString& path : paths) {
        // A path recorded twice goes in once, because the first append makes it listed. Each check
        // scans every row.
        if (Paths::FileExists(path) && !IsAlreadyListed(list, path)) {
            list.append(path);
        }
    }
    const int answer = dialogs.messageBox(
        QStringLiteral("Would you like this software to open the folder where these sample files "
                       "are stored (so that you can view them before working with them)?"),
        MessageFlags::YesNo, AppTitle::application());
    if (answer == MessageAnswer::Yes) {
        dialogs.openUrl(QUrl::fromLocalFile(SamplesFolder(programFolder) + Paths::separator()));
    }
}

} // namespace Samples
