#pragma once

// Scrolling while an entry is moved by mouse: the thresholds are fixed screen coordinates (pixels
// from the top of the primary screen), not positions within the list or the window.
namespace ReorderScroll {
constexpr int UpperThreshold = 305;
constexpr int LowerThreshold = 365;

// The 1-based index of the entry to scroll into view after the moved entry was exchanged with
// the entry at hoverIndex (1-based) of count entries, with the pointer at screenY; 0 for none.
constexpr int target(int screenY, int hoverIndex, int count)
{
    if (screenY < UpperThreshold) {
        return hoverIndex >= 2 ? hoverIndex - 1 : 0;
    }
    if (screenY >= LowerThreshold && hoverIndex + 1 <= count) {
        return hoverIndex + 1;
    }
    return 0;
}
} // namespace ReorderScroll
