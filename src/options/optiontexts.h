#pragma once

#include <QString>

// Texts that the split and save options show.
namespace OptionTexts {

// The example under the pages-per-piece box for the typed text T of value v:
// "pages (for example 1-T, (v+1)-(2v))", T exactly as typed, the numbers in their shortest form.
// Throws AppError (type mismatch) when the text is not numeric.
QString ExampleLabelText(const QString& typed);

// The output folder text for a folder chosen in the picker: a separator is added unless the
// folder already ends with one (the root "/").
QString OutputFolderText(const QString& chosenFolder);

} // namespace OptionTexts
