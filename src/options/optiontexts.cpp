/*
 * Builds the texts the options show from typed or picked values.
 */
#include "options/optiontexts.h"

#include "options/numerictext.h"
#include "shell/paths.h"

namespace OptionTexts {

QString ExampleLabelText(const QString& typed)
{
    const double value = NumericText::ToNumber(typed);
    // Example: "5" gives "pages (for example 1-5, 6-10)"; "2.5" gives "1-2.5, 3.5-5".
    return QStringLiteral("pages (for example 1-") + typed + QStringLiteral(", ") +
           NumericText::ShortestForm(value + 1) + QLatin1Char('-') +
           NumericText::ShortestForm(2 * value) + QLatin1Char(')');
}

QString OutputFolderText(const QString& chosenFolder)
{
    const QChar separator = Paths::separator();
    return chosenFolder.endsWith(separator) ? chosenFolder : chosenFolder + separator;
}

} // namespace OptionTexts
