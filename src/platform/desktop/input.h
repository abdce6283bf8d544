#pragma once

#include "platform/desktop/geometry.h"
#include "platform/host/keys.h"

#include <vector>

class RawWindow;

/// Classes of messages, combined with `|`.
using IdcmpFlags = uint32_t;
inline constexpr IdcmpFlags IDCMP_NEWSIZE = 0x0002;
inline constexpr IdcmpFlags IDCMP_MOUSEBUTTONS = 0x0008;
/// Moves over the window, the move that leaves it, and all moves while a button pressed in it is held.
inline constexpr IdcmpFlags IDCMP_MOUSEMOVE = 0x0010;
inline constexpr IdcmpFlags IDCMP_MENUPICK = 0x0100;
inline constexpr IdcmpFlags IDCMP_CLOSEWINDOW = 0x0200;
/// Keys going down and up, and the wheel. Ctrl with A, C, X or V arrives as the right Amiga key with that letter.
inline constexpr IdcmpFlags IDCMP_RAWKEY = 0x0400;
inline constexpr IdcmpFlags IDCMP_DROPPEDFILES = 0x1000;
inline constexpr IdcmpFlags IDCMP_MINIMIZED = 0x2000;
inline constexpr IdcmpFlags IDCMP_RESTORED = 0x4000;
inline constexpr IdcmpFlags IDCMP_ACTIVEWINDOW = 0x04'0000;
inline constexpr IdcmpFlags IDCMP_INACTIVEWINDOW = 0x08'0000;
/// Ten times a second, with the current qualifiers.
inline constexpr IdcmpFlags IDCMP_INTUITICKS = 0x40'0000;

/// When an input happened, in milliseconds. The default is long ago.
struct InputTime {
    int64_t milliseconds = INT32_MIN;
};

/// One input for a window.
struct IntuiMessage {
    IdcmpFlags kind = 0;
    uint16_t code = 0; ///< A raw key code, or SELECTDOWN and its kin.
    uint16_t qualifier = 0;
    Point mouse; ///< Relative to the window; may lie outside it.
    InputTime time;
    RawWindow* window = nullptr;
    KeyCharacters characters;       ///< For `MapRawKey`.
    std::vector<std::string> paths; ///< The dropped files.

    /// `is_button(SELECTDOWN)`
    bool is_button(uint16_t button) const { return kind == IDCMP_MOUSEBUTTONS && code == button; }
    bool is_move() const { return kind == IDCMP_MOUSEMOVE; }
    /// Any key going down, or a notch of the wheel.
    bool is_key_down() const { return kind == IDCMP_RAWKEY && !(code & IECODE_UP_PREFIX); }
    /// `is_key(RAWKEY_ESC)`
    bool is_key(uint16_t key) const { return kind == IDCMP_RAWKEY && code == key; }
    /// -1 for a notch up, 1 for a notch down, else 0.
    int wheel() const { return is_key(RAWKEY_WHEEL_DOWN) - is_key(RAWKEY_WHEEL_UP); }
    /// Whether any of the qualifiers is held: `holds(IEQUALIFIER_SHIFT)`.
    bool holds(uint16_t qualifiers) const { return (qualifier & qualifiers) != 0; }
};

/// The Latin-1 characters of a key message, had `qualifier` been held. With Ctrl, letters give control codes.
std::string MapRawKey(const IntuiMessage& message, uint16_t qualifier);
inline std::string MapRawKey(const IntuiMessage& message) {
    return MapRawKey(message, message.qualifier);
}

/// Whether two clicks are close enough in time to be a double click.
bool DoubleClick(InputTime first, InputTime second);
