#pragma once

#include <cstdint>
#include <string>

// Raw key codes. The keys that type characters have the codes below RAWKEY_SPACE.
inline constexpr uint16_t RAWKEY_SPACE = 0x40;
inline constexpr uint16_t RAWKEY_BACKSPACE = 0x41;
inline constexpr uint16_t RAWKEY_TAB = 0x42;
inline constexpr uint16_t RAWKEY_ENTER = 0x43;
inline constexpr uint16_t RAWKEY_RETURN = 0x44;
inline constexpr uint16_t RAWKEY_ESC = 0x45;
inline constexpr uint16_t RAWKEY_DEL = 0x46;
inline constexpr uint16_t RAWKEY_INSERT = 0x47;
inline constexpr uint16_t RAWKEY_PAGE_UP = 0x48;
inline constexpr uint16_t RAWKEY_PAGE_DOWN = 0x49;
inline constexpr uint16_t RAWKEY_UP = 0x4C;
inline constexpr uint16_t RAWKEY_DOWN = 0x4D;
inline constexpr uint16_t RAWKEY_RIGHT = 0x4E;
inline constexpr uint16_t RAWKEY_LEFT = 0x4F;
inline constexpr uint16_t RAWKEY_F1 = 0x50;
inline constexpr uint16_t RAWKEY_F10 = 0x59;
inline constexpr uint16_t RAWKEY_HELP = 0x5F;
inline constexpr uint16_t RAWKEY_LSHIFT = 0x60;
inline constexpr uint16_t RAWKEY_CAPS_LOCK = 0x62;
inline constexpr uint16_t RAWKEY_CONTROL = 0x63;
inline constexpr uint16_t RAWKEY_LALT = 0x64;
inline constexpr uint16_t RAWKEY_RCOMMAND = 0x67;
inline constexpr uint16_t RAWKEY_HOME = 0x70;
inline constexpr uint16_t RAWKEY_END = 0x71;
inline constexpr uint16_t RAWKEY_WHEEL_UP = 0x7A;
inline constexpr uint16_t RAWKEY_WHEEL_DOWN = 0x7B;
/// Set in the code of a key or button that is released.
inline constexpr uint16_t IECODE_UP_PREFIX = 0x80;

// The codes of the mouse buttons: "select" is the left one, "menu" the right one.
inline constexpr uint16_t SELECTDOWN = 0x68;
inline constexpr uint16_t MENUDOWN = 0x69;
inline constexpr uint16_t SELECTUP = SELECTDOWN | IECODE_UP_PREFIX;
inline constexpr uint16_t MENUUP = MENUDOWN | IECODE_UP_PREFIX;

// Qualifiers. The Super key is the right Amiga key, RCOMMAND.
inline constexpr uint16_t IEQUALIFIER_LSHIFT = 0x0001;
inline constexpr uint16_t IEQUALIFIER_RSHIFT = 0x0002;
inline constexpr uint16_t IEQUALIFIER_CAPSLOCK = 0x0004;
inline constexpr uint16_t IEQUALIFIER_CONTROL = 0x0008;
inline constexpr uint16_t IEQUALIFIER_LALT = 0x0010;
inline constexpr uint16_t IEQUALIFIER_RALT = 0x0020;
inline constexpr uint16_t IEQUALIFIER_LCOMMAND = 0x0040;
inline constexpr uint16_t IEQUALIFIER_RCOMMAND = 0x0080;
inline constexpr uint16_t IEQUALIFIER_NUMERICPAD = 0x0100;
inline constexpr uint16_t IEQUALIFIER_REPEAT = 0x0200;
// Either side.
inline constexpr uint16_t IEQUALIFIER_SHIFT = IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT;
inline constexpr uint16_t IEQUALIFIER_ALT = IEQUALIFIER_LALT | IEQUALIFIER_RALT;
inline constexpr uint16_t IEQUALIFIER_COMMAND = IEQUALIFIER_LCOMMAND | IEQUALIFIER_RCOMMAND;

/// What one keystroke means on the user's keyboard layout, in Latin-1; 0 and "" stand for nothing.
struct KeyCharacters {
    std::string typed; ///< With Shift, AltGr and a preceding dead key applied, but not Ctrl.
    char plain = 0;    ///< The key alone.
    char shifted = 0;  ///< The key with Shift.
};

/// The raw code of the key that types `character`, with or without Shift, on the American layout. Every other
/// character gets the code of the layout's spare key.
uint16_t raw_key_of_character(char character);
/// The two characters of a key of the American layout; nothing is `typed` yet.
KeyCharacters characters_of_raw_key(uint16_t code);
