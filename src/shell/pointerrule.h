#pragma once

// The main window's pointer value doubles as the busy mark: 0 default arrow, 11 hourglass,
// 99 the custom pointer. Moving the mouse never replaces the hourglass.
namespace Pointer {
constexpr int Default = 0;
constexpr int Hourglass = 11;
constexpr int Custom = 99;

enum class Area {
    PushButton, // the seven push buttons: custom pointer
    Background, // the window, a frame's background, the list: default pointer
};

// The pointer value after a mouse move over the area, given the value before it.
constexpr int afterMove(int current, Area area)
{
    if (current == Hourglass) {
        return current;
    }
    return area == Area::PushButton ? Custom : Default;
}
} // namespace Pointer
