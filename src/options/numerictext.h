#pragma once

#include <QString>

// The number rules of the pages-per-piece box. Numbers are read with the C locale: "." is the
// decimal separator, whatever the user's locale says, so that a stored value reads the same
// everywhere.
namespace NumericText {

// True when the text converts to a finite number: optional blanks around it, an optional sign,
// decimal digits with an optional fraction (".5" and "5." count), an optional exponent. The empty
// text is not numeric.
bool IsNumeric(const QString& text);

// The value of a numeric text. Throws AppError (type mismatch) when the text is not numeric.
double ToNumber(const QString& text);

// The number in its shortest decimal form, without a decimal point when it is whole
// (6, 3.5, -2); zero never carries a sign.
QString ShortestForm(double value);

// The text as a 16-bit whole number, rounded to the nearest, a half to the even neighbour
// (2.5 gives 2, 3.5 gives 4). Throws AppError: type mismatch when the text is not numeric,
// overflow when the rounded value lies outside -32768..32767.
int ToInteger16(const QString& text);

} // namespace NumericText
