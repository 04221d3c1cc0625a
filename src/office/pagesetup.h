#pragma once

// The page layout of the text at one place of a document, lengths in points (1/72 inch).
struct PageSetup {
    int orientation = 0; // 0 portrait, 1 landscape
    double topMargin = 0;
    double bottomMargin = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double headerDistance = 0;
    double footerDistance = 0;
    double pageWidth = 0;
    double pageHeight = 0;
    bool mirrorMargins = false;
};

// Conversions between points and the office's 1/100 mm.
namespace PageUnits {
constexpr double HundredthMmPerPoint = 2540.0 / 72.0;
inline double toPoints(int hundredthMm)
{
    return hundredthMm / HundredthMmPerPoint;
}
inline int toHundredthMm(double points)
{
    const double value = points * HundredthMmPerPoint;
    return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}
} // namespace PageUnits
