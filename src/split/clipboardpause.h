#pragma once

#include <functional>

// The wait of the clipboard steps: the window keeps handling its events while the program waits.
namespace ClipboardPause {

// The local time of day in seconds since midnight, with fractions.
double SecondsSinceMidnight();

// Handles the window's pending events once and then rests a moment, so that a wait does not keep
// a processor busy.
void HandlePendingEvents();

// Returns once the given seconds have passed on the clock, calling yield over and over meanwhile.
// The clock gives the time of day in seconds since midnight; a reading smaller than the first one
// means midnight has passed and counts a day on. A request of 0 seconds or less returns at once.
void PauseSeconds(double seconds, const std::function<double()>& clock,
                  const std::function<void()>& yield);

// The same on the real clock, handling the window's events.
void PauseSeconds(double seconds);

} // namespace ClipboardPause
