/*
 * Turns key messages into key combinations, and combinations into readable text. A message loses
 * its release bit and is mapped to a character without Ctrl, Shift or Alt; the result holds either
 * that character in lower case or the raw code raised by Hotkey::raw. The text side tells the two
 * apart by the same offset. Nothing here keeps state between calls.
 */
#include "integration/shortcuts/hotkey.h"

#include "base/latin1.h"
#include "platform/desktop/input.h"
#include "texts/shortcuts.h"

namespace {

constexpr std::pair<uint16_t, TextId> translated_key_names[] = {
    {RAWKEY_SPACE, Text::key_space}, {RAWKEY_BACKSPACE, Text::key_backspace}, {RAWKEY_RETURN, Text::key_return},
    {RAWKEY_DEL, Text::key_del},     {RAWKEY_PAGE_UP, Text::key_page_up},     {RAWKEY_PAGE_DOWN, Text::key_page_down},
    {RAWKEY_UP, Text::key_up},       {RAWKEY_DOWN, Text::key_down},           {RAWKEY_RIGHT, Text::key_right},
    {RAWKEY_LEFT, Text::key_left},   {RAWKEY_HOME, Text::key_home},           {RAWKEY_END, Text::key_end},
};

constexpr std::pair<uint16_t, std::string_view> fixed_key_names[] = {
    {RAWKEY_TAB, "Tab"},
    {RAWKEY_ENTER, "Enter"},
    {RAWKEY_ESC, "Esc"},
    {RAWKEY_HELP, "Help"},
};

constexpr std::pair<Hotkey, Hotkey> builtin_keys[] = {
    {raw_hotkey(Hotkey::ctrl, RAWKEY_UP), builtin_ctrl_up},
    {raw_hotkey(Hotkey::ctrl, RAWKEY_DOWN), builtin_ctrl_down},
    {{Hotkey::ctrl, 'o'}, builtin_ctrl_o},
    {raw_hotkey(Hotkey::ctrl, RAWKEY_TAB), builtin_ctrl_tab},
    {raw_hotkey(Hotkey::ctrl | Hotkey::shift, RAWKEY_TAB), builtin_ctrl_shift_tab},
};

/// A key that has a name is never taken as a character.
std::optional<std::string> name_of_raw_key(uint16_t code) {
    for (const auto& [named, text] : translated_key_names) {
        if (named == code)
            return std::string(cat_text(text));
    }
    for (const auto& [named, text] : fixed_key_names) {
        if (named == code)
            return std::string(text);
    }
    // Relies on consecutive codes for the function keys: RAWKEY_F1 + 3 gives "F4".
    if (code >= RAWKEY_F1 && code <= RAWKEY_F10)
        return format_text("F%d", code - RAWKEY_F1 + 1);
    return std::nullopt;
}

std::string name_of_key(uint16_t key) {
    // Below Hotkey::raw the key is a character and is shown as a capital. From there on it is a
    // raw code, and one without a name is shown in hexadecimal: 0x0B becomes "#0B".
    if (key < Hotkey::raw)
        return std::string(1, to_latin1_upper(static_cast<char>(key)));
    const auto code = static_cast<uint16_t>(key - Hotkey::raw);
    return name_of_raw_key(code).value_or(format_text("#%02X", code));
}

uint16_t qualifier_of(const IntuiMessage& message) {
    return (message.holds(IEQUALIFIER_CONTROL) ? Hotkey::ctrl : 0)
           | (message.holds(IEQUALIFIER_SHIFT) ? Hotkey::shift : 0)
           | (message.holds(IEQUALIFIER_ALT) ? Hotkey::alt : 0);
}

} // namespace

std::optional<Hotkey> hotkey_builtin(Hotkey key) {
    // Qualifiers must match exactly, so Ctrl+Alt+Up is not taken for Ctrl+Up.
    for (const auto& [combination, builtin] : builtin_keys) {
        if (combination == key)
            return builtin;
    }
    return std::nullopt;
}

std::optional<Hotkey> hotkey_from_event(const IntuiMessage& message) {
    // Without the release bit, letting a key go yields the same combination as pressing it.
    const auto code = static_cast<uint16_t>(message.code & ~IECODE_UP_PREFIX);
    if (message.holds(IEQUALIFIER_COMMAND) || (code >= RAWKEY_LSHIFT && code <= RAWKEY_RCOMMAND))
        return std::nullopt;
    // Only the keypad bit goes into the mapping. Shift and the "1" key therefore give "1" with the
    // shift bit, not the character that Shift would type.
    const char character = hotkey_map_char(message, message.qualifier & IEQUALIFIER_NUMERICPAD);
    if (character == 0 || name_of_raw_key(code))
        return raw_hotkey(qualifier_of(message), code);
    return Hotkey{qualifier_of(message), to_latin1_lower(character)};
}

char hotkey_map_char(const IntuiMessage& message, uint16_t qualifier) {
    IntuiMessage press = message;
    press.code &= ~IECODE_UP_PREFIX;
    const std::string typed = MapRawKey(press, qualifier);
    // A key that types nothing or several characters counts as having no character, and
    // hotkey_from_event then falls back to its raw code.
    if (typed.size() != 1)
        return 0;
    const bool is_printable = typed[0] > ' ' && (typed[0] < 0x7F || typed[0] > 0x9F);
    return is_printable ? typed[0] : 0;
}

std::string hotkey_key_text(Hotkey key) {
    // Qualifiers without a key give no text either.
    if (key.empty())
        return {};
    const auto prefix = [key](uint16_t qualifier, TextId text) {
        return key.qualifier & qualifier ? cat_text(text) : std::string_view();
    };
    return format_text("%s%s%s%s", prefix(Hotkey::ctrl, Text::key_ctrl), prefix(Hotkey::alt, Text::key_alt),
                       prefix(Hotkey::shift, Text::key_shift), name_of_key(key.key));
}
