/*
 * Checks text against a strict decimal pattern before converting it with the C locale, so forms
 * such as "1,5" are refused; the throwing readers build on that one check.
 */
#include "options/numerictext.h"

#include "shell/apperror.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace NumericText {
namespace {
constexpr int OverflowNumber = 6;

QString numberPart(const QString& text)
{
    // Only blanks and tabs may surround the number; "1e400" matches yet gives no finite value and
    // is refused after conversion.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^[ \t]*([+-]?(?:[0-9]+(?:\.[0-9]*)?|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)[ \t]*$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

bool convert(const QString& text, double& value)
{
    const QString number = numberPart(text);
    if (number.isEmpty()) {
        return false;
    }
    bool ok = false;
    value = QLocale::c().toDouble(number, &ok);
    return ok && std::isfinite(value);
}
} // namespace

bool IsNumeric(const QString& text)
{
    double value = 0;
    return convert(text, value);
}

double ToNumber(const QString& text)
{
    double value = 0;
    if (!convert(text, value)) {
        throw AppError(QStringLiteral("Type mismatch"), ErrorNumber::TypeMismatch);
    }
    return value;
}

QString ShortestForm(double value)
{
    // -0.0 equals 0.0, so negative zero also gives "0".
    if (value == 0.0) {
        return QStringLiteral("0");
    }
    // Plain digits up to the size where the written form would need an exponent anyway.
    const char format = std::fabs(value) < 1e15 ? 'f' : 'g';
    return QString::number(value, format, QLocale::FloatingPointShortest).toUpper();
}

int ToInteger16(const QString& text)
{
    const double rounded = std::nearbyint(ToNumber(text)); // the default mode rounds half to even
    // Example: "32767.5" rounds to 32768 and overflows, while "-32768.5" rounds to the even -32768
    // and is kept.
    if (rounded < -32768.0 || rounded > 32767.0) {
        throw AppError(QStringLiteral("Overflow"), OverflowNumber);
    }
    return static_cast<int>(rounded);
}

} // namespace NumericText
