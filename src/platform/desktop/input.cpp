/*
 * Works out which Latin-1 characters a key message gives under chosen qualifiers, and whether two
 * clicks make a double click, from the arguments alone.
 */
#include "platform/desktop/input.h"

namespace {

constexpr int64_t double_click_milliseconds = 400;

std::string one_character(char character) {
    return character ? std::string(1, character) : std::string();
}

std::string characters_without_control(const IntuiMessage& message, uint16_t qualifier) {
    constexpr uint16_t levels = IEQUALIFIER_SHIFT | IEQUALIFIER_CAPSLOCK | IEQUALIFIER_ALT;
    const KeyCharacters& characters = message.characters;
    // The typed text holds only for the same shift levels, and not if Control or Command was held.
    const bool as_it_was_typed = (qualifier & levels) == (message.qualifier & levels)
                                 && !message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_COMMAND);
    // Alt has no characters of its own: with it, a key is a shortcut.
    if (qualifier & IEQUALIFIER_ALT)
        return {};
    if (as_it_was_typed)
        return characters.typed;
    return one_character(qualifier & IEQUALIFIER_SHIFT ? characters.shifted : characters.plain);
}

} // namespace

std::string MapRawKey(const IntuiMessage& message, uint16_t qualifier) {
    if (!message.is_key_down())
        return {};
    if (!(qualifier & IEQUALIFIER_CONTROL))
        return characters_without_control(message, qualifier);
    const char letter = message.characters.plain;
    // 'a' to 'z' become 1 to 26, so 'c' gives 3; other keys give nothing.
    return letter >= 'a' && letter <= 'z' ? one_character(letter - 'a' + 1) : std::string();
}

bool DoubleClick(InputTime first, InputTime second) {
    const int64_t gap = second.milliseconds - first.milliseconds;
    // Clicks passed in the wrong order have a negative gap and do not count.
    return gap >= 0 && gap <= double_click_milliseconds;
}
