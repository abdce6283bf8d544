#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct IntuiMessage;

/// A key combination.
struct Hotkey {
    static constexpr uint16_t ctrl = 1;
    static constexpr uint16_t shift = 2;
    static constexpr uint16_t alt = 4;
    /// Added to the raw code of a key that is not taken as a character.
    static constexpr uint16_t raw = 0x8000;

    uint16_t qualifier = 0;
    uint16_t key = 0; ///< A printable character in lower case, a raw key, or 0 for none.

    bool empty() const { return key == 0; }
    bool operator==(const Hotkey&) const = default;
};

constexpr Hotkey raw_hotkey(uint16_t qualifier, uint16_t code) {
    return {qualifier, static_cast<uint16_t>(Hotkey::raw + code)};
}

inline constexpr Hotkey no_hotkey{};
/// Recorded for a key that cannot be a shortcut by itself.
inline constexpr Hotkey refused_hotkey{0xFFFF, 0xFFFF};

// What the main window reports for its fixed keys, which no table holds.
inline constexpr Hotkey builtin_ctrl_up{0xFFFF, 0x64};
inline constexpr Hotkey builtin_ctrl_down{0xFFFF, 0x65};
inline constexpr Hotkey builtin_ctrl_o{0xFFFF, 0x66};
inline constexpr Hotkey builtin_ctrl_tab{0xFFFF, 0x67};
inline constexpr Hotkey builtin_question_mark{0xFFFF, 0x68};
inline constexpr Hotkey builtin_ctrl_shift_tab{0xFFFF, 0x69};

/// Which of those with Ctrl a combination is, if any.
std::optional<Hotkey> hotkey_builtin(Hotkey key);

/// The combination of a key message. None for a qualifier key, and with an Amiga key, which belongs to the menus.
std::optional<Hotkey> hotkey_from_event(const IntuiMessage& message);

/// The printable character that the message's key types with these qualifiers, or 0.
char hotkey_map_char(const IntuiMessage& message, uint16_t qualifier);

/// "Ctrl+Alt+Home"; empty for no key.
std::string hotkey_key_text(Hotkey key);
