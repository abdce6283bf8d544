/*
 * Turns Qt's key presses, releases and composed text into the host's key events. A keystroke is
 * first looked up among the named keys; failing that, its characters are gathered from the event's
 * text and the X server's keyboard map, and the raw code follows from the plain one. Composed text
 * skips both lookups and becomes one event per character. Both paths pass text through the same
 * Latin-1 filter, and nothing is remembered between calls.
 */
#include "platform/host/qt/keyboard.h"

#include "base/text_cut.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <xcb/xcb.h>

#include <cstdlib>

namespace host {

namespace {

// Qt's modifier flags don't tell left from right, so one side's qualifier stands for both.
constexpr std::pair<Qt::KeyboardModifier, uint16_t> qualifiers[] = {
    {Qt::ShiftModifier, IEQUALIFIER_LSHIFT},      {Qt::ControlModifier, IEQUALIFIER_CONTROL},
    {Qt::AltModifier, IEQUALIFIER_LALT},          {Qt::MetaModifier, IEQUALIFIER_RCOMMAND},
    {Qt::KeypadModifier, IEQUALIFIER_NUMERICPAD},
};

// Several Qt keys may share a raw code: Tab and Backtab differ only in the Shift qualifier that
// travels beside it.
constexpr std::pair<Qt::Key, uint16_t> named_keys[] = {
    {Qt::Key_Backspace, RAWKEY_BACKSPACE},
    {Qt::Key_Tab, RAWKEY_TAB},
    {Qt::Key_Backtab, RAWKEY_TAB},
    {Qt::Key_Enter, RAWKEY_ENTER},
    {Qt::Key_Return, RAWKEY_RETURN},
    {Qt::Key_Escape, RAWKEY_ESC},
    {Qt::Key_Delete, RAWKEY_DEL},
    {Qt::Key_Insert, RAWKEY_INSERT},
    {Qt::Key_PageUp, RAWKEY_PAGE_UP},
    {Qt::Key_PageDown, RAWKEY_PAGE_DOWN},
    {Qt::Key_Up, RAWKEY_UP},
    {Qt::Key_Down, RAWKEY_DOWN},
    {Qt::Key_Right, RAWKEY_RIGHT},
    {Qt::Key_Left, RAWKEY_LEFT},
    {Qt::Key_Home, RAWKEY_HOME},
    {Qt::Key_End, RAWKEY_END},
    {Qt::Key_Help, RAWKEY_HELP},
    {Qt::Key_Shift, RAWKEY_LSHIFT},
    {Qt::Key_CapsLock, RAWKEY_CAPS_LOCK},
    {Qt::Key_Control, RAWKEY_CONTROL},
    {Qt::Key_Alt, RAWKEY_LALT},
    {Qt::Key_Meta, RAWKEY_RCOMMAND},
    {Qt::Key_Super_L, RAWKEY_RCOMMAND},
    {Qt::Key_Super_R, RAWKEY_RCOMMAND},
};

std::optional<uint16_t> named_key_code(int key) {
    // Relies on the raw codes of F1 to F10 being consecutive, as Qt's are: F3 gives RAWKEY_F1 + 2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10)
        return RAWKEY_F1 + (key - Qt::Key_F1);
    for (const auto& [name, code] : named_keys) {
        if (name == key)
            return code;
    }
    return std::nullopt;
}

/// 0 unless it is printable Latin-1. Within Latin-1, X's key symbols are code points too.
char printable(uint32_t code_point) {
    const bool is_printable = (code_point >= 0x20 && code_point < 0x7F) || (code_point >= 0xA0 && code_point <= 0xFF);
    return is_printable ? static_cast<char>(code_point) : 0;
}

/// Program text: what Latin-1 lacks becomes a character escape, and control characters go.
std::string printable_text(const QString& text) {
    std::string typed;
    // UCS-4 joins surrogate pairs, so a character beyond the 16-bit range yields one escape, not
    // two.
    for (const char32_t code_point : text.toUcs4()) {
        if (const char character = printable(code_point))
            typed += character;
        else if (code_point > 0xFF && code_point <= last_code_point && (code_point < 0xD800 || code_point > 0xDFFF))
            put_character_escape(typed, code_point);
    }
    return typed;
}

/// Each character on its own: a byte, or a whole escape.
std::vector<std::string> characters_of_text(const std::string& text) {
    std::vector<std::string> characters;
    // The piece just appended says how far to advance, so a non-empty rest must always yield at
    // least one byte for the loop to end.
    for (std::string_view rest = text; !rest.empty(); rest.remove_prefix(characters.back().size()))
        characters.emplace_back(rest.substr(0, first_character_size(rest)));
    return characters;
}

/// Qt tells only what a keystroke typed. What its key types with other qualifiers is in the X server's keyboard map,
/// which lists a plain and a shifted symbol for each of the first two layouts. A layout without Latin letters borrows
/// the other's, so that shortcuts keep working.
KeyCharacters characters_on_key(const QKeyEvent& event) {
    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto request = xcb_get_keyboard_mapping(connection, static_cast<xcb_keycode_t>(event.nativeScanCode()), 1);
    // Waits for the server's answer, which the caller must free. Without one the key simply has no
    // mapped characters.
    const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
        xcb_get_keyboard_mapping_reply(connection, request, nullptr), std::free);
    if (!reply)
        return {};
    // Points into the reply, so it must not outlive it.
    const std::span symbols(xcb_get_keyboard_mapping_keysyms(reply.get()), reply->keysyms_per_keycode);

    KeyCharacters characters;
    for (size_t first = 0; first + 1 < symbols.size() && first < 4; first += 2) {
        const bool was_typed =
            event.nativeVirtualKey() == symbols[first] || event.nativeVirtualKey() == symbols[first + 1];
        // The first printable pair is kept provisionally, and a later one replaces it only if it
        // holds the typed symbol. With Cyrillic first and Latin second, the first pair fails the
        // printable test and the second supplies a and A. With z first and y second, typing y
        // replaces z.
        if (!printable(symbols[first]) || (characters.plain && !was_typed))
            continue;
        characters = {.plain = printable(symbols[first]), .shifted = printable(symbols[first + 1])};
        if (was_typed)
            break;
    }
    return characters;
}

KeyCharacters characters_of(const QKeyEvent& event) {
    const std::string typed = printable_text(event.text());
    // The server lists navigation symbols for keypad keys, which are not Latin-1, while Qt's key
    // value for a digit or sign is its character: Key_5 is 0x35.
    if (event.modifiers().testFlag(Qt::KeypadModifier))
        return {.typed = typed, .plain = printable(event.key()), .shifted = printable(event.key())};
    KeyCharacters characters = characters_on_key(event);
    characters.typed = typed;
    return characters;
}

} // namespace

uint16_t qualifier_of(Qt::KeyboardModifiers modifiers) {
    uint16_t qualifier = 0;
    for (const auto& [modifier, bit] : qualifiers)
        qualifier |= modifiers.testFlag(modifier) ? bit : 0;
    return qualifier;
}

std::optional<Event> key_event_of(const QKeyEvent& event) {
    const bool is_release = event.type() == QEvent::KeyRelease;
    // Qt reports a held key as repeated releases and presses. Dropping those releases leaves a run
    // of presses and one final release.
    if (is_release && event.isAutoRepeat())
        return std::nullopt;

    Event key{.kind = Event::Kind::key, .qualifier = qualifier_of(event.modifiers())};
    // Named keys go first, because some of them, such as Tab, also carry text.
    if (const std::optional<uint16_t> code = named_key_code(event.key())) {
        key.code = *code;
    } else {
        key.characters = characters_of(event);
        // Either one is enough: a key may type something that its map entry lacks, and then the
        // raw code is looked up for 0.
        if (!key.characters.plain && key.characters.typed.empty())
            return std::nullopt;
        key.code = raw_key_of_character(key.characters.plain);
    }
    // Added last, so that a release carries the same base code as its press.
    key.code |= is_release ? IECODE_UP_PREFIX : 0;
    key.qualifier |= event.isAutoRepeat() ? IEQUALIFIER_REPEAT : 0;
    return key;
}

std::vector<Event> key_events_of(const QString& composed) {
    std::vector<Event> keys;
    for (const std::string& character : characters_of_text(printable_text(composed))) {
        // A character that no key of the map types has no key of its own.
        const char key = character.size() == 1 ? character.front() : 0;
        // Only a press is made, without qualifiers or a matching release. An escape keeps its full
        // text in typed, while plain and shifted stay 0.
        keys.push_back({.kind = Event::Kind::key,
                        .code = raw_key_of_character(key),
                        .characters = {.typed = character, .plain = key, .shifted = key}});
    }
    return keys;
}

} // namespace host
