/*
 * Turns key and mouse messages into edits, cursor moves and announcements. A key passes through a
 * chain in handle_key, from the key target over navigation and editing keys to shortcuts and
 * characters, and the first handler that returns true ends it. A final false passes the message on
 * to others. Mouse presses set the cursor or a selection, and m_dragging decides whether mouse
 * moves are listened to. A handler that edits or announces does so as its last use of the editor,
 * since a listener may destroy it.
 */
#include "base/ascii.h"
#include "base/text_cut.h"
#include "gui/widgets/editor/edit_layout.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/editor/text_edit.h"
#include "integration/shortcuts/editor_guard.h"
#include "platform/desktop/mui/window.h"

#include <algorithm>

namespace {

/// Ahead of the lists and panes, which would take the cursor keys.
constexpr int event_priority = 1;

constexpr std::pair<uint16_t, NavKey> nav_keys[] = {
    {RAWKEY_UP, NavKey::up},       {RAWKEY_DOWN, NavKey::down}, {RAWKEY_RETURN, NavKey::enter},
    {RAWKEY_ENTER, NavKey::enter}, {RAWKEY_TAB, NavKey::tab},
};

// Shift has to match exactly: Ctrl+B is bold, while Ctrl+Shift+B matches nothing here.
struct StyleShortcut {
    char key;
    bool with_shift;
    EditStyle style;
};

// An entry without Shift also changes the answer of text_edit_takes_ctrl_key.
constexpr StyleShortcut style_shortcuts[] = {
    {'b', false, EditStyle::bold},         {'i', false, EditStyle::italic},   {'u', false, EditStyle::underline},
    {'x', true, EditStyle::strikethrough}, {'m', true, EditStyle::monospace}, {'p', true, EditStyle::spoiler},
    {'.', true, EditStyle::quote},
};

/// Besides the styles: Ctrl+K asks for a link.
constexpr char link_letter = 'k';

/// The small letter on the key, or 0.
char shortcut_letter(const IntuiMessage& message) {
    // Only Alt is passed on to the mapping, so Ctrl and Shift do not alter the character and
    // Ctrl+Shift+X still gives 'x'. A key that maps to no byte or to several gives 0, which
    // matches no shortcut.
    const std::string characters = MapRawKey(message, message.qualifier & IEQUALIFIER_ALT);
    return characters.size() == 1 ? to_lower(characters[0]) : 0;
}

RichBuffer::Selecting selecting_with(const IntuiMessage& message) {
    return message.holds(IEQUALIFIER_SHIFT) ? RichBuffer::Selecting::yes : RichBuffer::Selecting::no;
}

} // namespace

mui::EventResult TextEdit::handle_event(const IntuiMessage& message) {
    // set_dragging asks only for keys, mouse buttons and mouse moves, so what is not a key belongs
    // to the mouse.
    const bool handled = message.kind == IDCMP_RAWKEY ? handle_key(message) : handle_mouse(message);
    return handled ? mui::EventResult::eat : mui::EventResult::pass;
}

bool TextEdit::handle_key(const IntuiMessage& message) {
    // Wheel turns come as key messages too and are left to others.
    if (!is_active() || !message.is_key_down() || message.wheel() != 0)
        return false;
    if (offer_key_to_target(message))
        return true;
    // This has to come before the editing keys, or a key that is meant for others would change the
    // text first.
    if (hotkey_editor_key(window(), message))
        return false;
    if (handle_nav_key(message) || handle_editing_key(message))
        return true;
    if (message.holds(IEQUALIFIER_CONTROL))
        return handle_control_shortcut(message);
    // Any Command key ends the chain here, so such a combination is never typed as a character.
    // Only the right one has shortcuts.
    if (message.holds(IEQUALIFIER_COMMAND))
        return message.holds(IEQUALIFIER_RCOMMAND) && handle_command_shortcut(message);
    return handle_character(message);
}

bool TextEdit::offer_key_to_target(const IntuiMessage& message) {
    if (!m_key_target || message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_ALT | IEQUALIFIER_COMMAND))
        return false;
    // The end of the selection is tested and not the cursor: with the first 3 bytes selected it is
    // 3, so the target does not take the key for one at the start, even if the cursor is at 0.
    const bool at_start = m_buffer.selection().to == 0 && !message.holds(IEQUALIFIER_SHIFT);
    return m_key_target->call(MUIM_InputGroup_Key, message.code, at_start);
}

// In this mode the keys are eaten before handle_editing_key sees them, so Return neither breaks a
// line nor acknowledges, and Up and Down do not move the cursor.
bool TextEdit::handle_nav_key(const IntuiMessage& message) {
    for (const auto& [code, key] : nav_keys) {
        if (m_nav_mode && message.is_key(code)) {
            set(MUIA_TextEdit_NavKey, key);
            return true;
        }
    }
    return false;
}

// A false result does not end the chain: a Return or an Up that finds no use here goes on to the
// shortcuts and characters in handle_key.
bool TextEdit::handle_editing_key(const IntuiMessage& message) {
    switch (message.code) {
    case RAWKEY_BACKSPACE:
        erase_backward(message);
        return true;
    case RAWKEY_DEL:
        erase_forward(message);
        return true;
    case RAWKEY_RETURN:
    case RAWKEY_ENTER:
        return press_return(message);
    case RAWKEY_LEFT:
    case RAWKEY_RIGHT:
        move_sideways(message);
        return true;
    case RAWKEY_HOME:
    case RAWKEY_END:
        move_to_edge(message);
        return true;
    case RAWKEY_UP:
    case RAWKEY_DOWN:
        return move_vertically(message);
    default:
        return false;
    }
}

// A selection is erased whatever the qualifiers are. Shift erases back to the start of the text:
// with the cursor at 4 that is 0 to 4, and at 0 the range is empty, which erase ignores without a
// notification.
void TextEdit::erase_backward(const IntuiMessage& message) {
    const size_t cursor = m_buffer.cursor();
    if (m_buffer.empty())
        set(MUIA_TextEdit_EmptyBackspace, m_empty_backspace_count + 1);
    else if (!m_buffer.selection().empty())
        erase(m_buffer.selection());
    else if (message.holds(IEQUALIFIER_SHIFT))
        erase({0, cursor});
    else if (message.holds(IEQUALIFIER_CONTROL))
        erase({m_buffer.previous_word_start(cursor), cursor});
    else
        erase({m_buffer.previous(cursor), cursor});
}

// The mirror of erase_backward, except that an empty field announces nothing. With Shift at the
// end of the text the range is empty and nothing happens.
void TextEdit::erase_forward(const IntuiMessage& message) {
    const size_t cursor = m_buffer.cursor();
    if (!m_buffer.selection().empty())
        erase(m_buffer.selection());
    else if (message.holds(IEQUALIFIER_SHIFT))
        erase({cursor, m_buffer.size()});
    else if (message.holds(IEQUALIFIER_CONTROL))
        erase({cursor, m_buffer.next_word_end(cursor)});
    else
        erase({cursor, m_buffer.next(cursor)});
}

bool TextEdit::press_return(const IntuiMessage& message) {
    // Without m_return_sends both Return and Shift+Return break the line. The break goes through
    // insert, so a list of accepted bytes without it drops it, though the key is still eaten.
    if (is_multi_line() && !(m_return_sends && !message.holds(IEQUALIFIER_SHIFT))) {
        insert("\n");
        return true;
    }
    // Only a one-line field asks whether somebody listens. With several lines the key is eaten
    // either way.
    if (!is_multi_line() && !has_notification(MUIA_String_Acknowledge))
        return false;
    announce(MUIA_String_Acknowledge, text());
    return true;
}

void TextEdit::move_sideways(const IntuiMessage& message) {
    const bool leftwards = message.is_key(RAWKEY_LEFT);
    const size_t cursor = m_buffer.cursor();
    const EditRange selection = m_buffer.selection();
    // Ctrl is tested before Shift, so Ctrl+Shift extends the selection by a word, while Shift
    // alone jumps to the start or end of the text without selecting. A plain key leaves a
    // selection at the edge it points to: from 2 to 5, Left goes to 2 and Right to 5.
    if (message.holds(IEQUALIFIER_CONTROL))
        move_cursor(leftwards ? m_buffer.previous_word_start(cursor) : m_buffer.next_word_end(cursor),
                    selecting_with(message));
    else if (message.holds(IEQUALIFIER_SHIFT))
        move_cursor(leftwards ? 0 : m_buffer.size());
    else if (!selection.empty())
        move_cursor(leftwards ? selection.from : selection.to);
    else
        move_cursor(leftwards ? m_buffer.previous(cursor) : m_buffer.next(cursor));
}

void TextEdit::move_to_edge(const IntuiMessage& message) {
    const EditLayout lines = layout();
    const int line = lines.line_of(m_buffer.cursor());
    // The scope is the line as laid out, or the whole text with Ctrl. In "ab\ncd" with the cursor
    // at 4, Home goes to 3 and Ctrl+Home to 0.
    const EditRange scope = message.holds(IEQUALIFIER_CONTROL) ? EditRange{0, m_buffer.size()}
                                                               : EditRange{lines.line(line).from, lines.line_end(line)};
    move_cursor(message.is_key(RAWKEY_HOME) ? scope.from : scope.to, selecting_with(message));
}

bool TextEdit::move_vertically(const IntuiMessage& message) {
    const bool upwards = message.is_key(RAWKEY_UP);
    const bool is_plain = !message.holds(IEQUALIFIER_SHIFT | IEQUALIFIER_CONTROL | IEQUALIFIER_ALT);
    // Tested before the number of lines, so that it works in a one-line field too.
    if (upwards && is_plain && m_up_in_empty && m_buffer.empty()) {
        set(MUIA_TextEdit_NavKey, NavKey::up_in_empty);
        return true;
    }
    if (!is_multi_line())
        return false;

    const EditLayout lines = layout();
    const int line = lines.line_of(m_buffer.cursor());
    const int target = upwards ? line - 1 : line + 1;
    // The column is kept in pixels, since letters differ in width. It is measured from the present
    // cursor at each step.
    const int x = lines.width({lines.line(line).from, m_buffer.cursor()});
    if (target < 0 || target == lines.line_count())
        move_cursor(upwards ? 0 : m_buffer.size());
    else
        move_cursor(lines.position_at({lines.line(target).from, lines.line_end(target)}, x));
    return true;
}

bool TextEdit::handle_control_shortcut(const IntuiMessage& message) {
    const char letter = shortcut_letter(message);
    const bool with_shift = message.holds(IEQUALIFIER_SHIFT);
    // This stands before the test for a rich field, so it works in plain ones too. It pastes
    // everything, even where m_first_line_paste limits the Command shortcut.
    if (letter == 'v' && with_shift && !message.holds(IEQUALIFIER_COMMAND)) {
        paste();
        return true;
    }
    if (!is_rich())
        return false;
    for (const StyleShortcut& shortcut : style_shortcuts) {
        if (shortcut.key == letter && shortcut.with_shift == with_shift) {
            toggle_style(shortcut.style);
            return true;
        }
    }
    if (letter == 'n' && with_shift)
        clear_formats();
    else if (letter == link_letter && !with_shift)
        request_link();
    else
        return false;
    return true;
}

bool TextEdit::handle_command_shortcut(const IntuiMessage& message) {
    const char letter = shortcut_letter(message);
    // The order of the two tests for 'v' matters, as the second one takes any paste that is left.
    // In a secret field 'c' and 'x' are eaten as well, though they do nothing.
    if (letter == 'a')
        select_all();
    else if (letter == 'c')
        copy();
    else if (letter == 'x')
        cut();
    else if (letter == 'v' && m_first_line_paste)
        paste_first_line();
    else if (letter == 'v')
        paste();
    else
        return false;
    return true;
}

bool TextEdit::handle_character(const IntuiMessage& message) {
    // The length of the escape must equal that of the whole text, so an escape with more behind it
    // is refused. A key that types nothing could give 0 on both sides, hence the test for empty
    // text.
    const std::string typed = MapRawKey(message);
    // One character: a printable byte, or the escape of one beyond Latin-1.
    const bool is_one_escape = starts_with_character_escape(typed) == typed.size() && !typed.empty();
    const bool is_one_byte = typed.size() == 1 && !is_control(typed[0]) && !is_emoji_byte(typed[0]);
    if (!is_one_escape && !is_one_byte)
        return false;
    insert(typed);
    return true;
}

bool TextEdit::handle_mouse(const IntuiMessage& message) {
    // The drag is tested first, without a look at the position, so that moves and the release
    // count outside the field too.
    if (m_dragging && message.is_move()) {
        drag_to(message.mouse);
    } else if (m_dragging && message.is_button(SELECTUP)) {
        set_dragging(false);
    } else if (message.is_button(SELECTDOWN) && draw_point_in_object(*this, message.mouse)) {
        press(message);
    } else {
        // A press elsewhere makes the active editor inactive but is still passed on, so that the
        // object under the mouse gets it.
        if (message.is_button(SELECTDOWN) && is_active())
            window()->set(MUIA_Window_ActiveObject, MUIV_Window_ActiveObject_None);
        return false;
    }
    return true;
}

void TextEdit::press(const IntuiMessage& message) {
    const Click click{message.time, position_at(message.mouse)};
    // The new click is stored at once, so each press is compared with the one directly before it.
    // A second press on another position is a new click, however quick it is.
    const Click previous = std::exchange(m_last_click, click);
    if (message.holds(IEQUALIFIER_SHIFT)) {
        m_buffer.move_cursor(click.position, Selecting::yes);
    } else if (click.position == previous.position && DoubleClick(previous.time, click.time)) {
        m_buffer.select(m_buffer.word_at(click.position));
    } else {
        m_buffer.move_cursor(click.position);
        // Only a plain press starts a drag. After a double click a small move of the mouse would
        // otherwise replace the selected word.
        set_dragging(true);
    }
    // The buffer was changed directly, without a redraw. An inactive editor gets its redraw from
    // go_active once the window has made it the active object.
    if (is_active())
        redraw(MADF_DRAWUPDATE);
    else
        window()->set(MUIA_Window_ActiveObject, this);
}

void TextEdit::drag_to(Point mouse) {
    // Left of the box one position is taken off: if the line is scrolled to byte 8 and the point
    // gives 8, the cursor goes to the position before it and draw scrolls there. Each further move
    // of the mouse goes back again.
    size_t position = position_at(mouse);
    // Dragging out at the left brings back what has scrolled away.
    if (!is_multi_line() && mouse.x < box().x)
        position = m_buffer.previous(position);
    // Most mouse moves stay on the same character and need no redraw.
    if (position != m_buffer.cursor())
        move_cursor(position, Selecting::yes);
}

// The constructor calls this with false, which is what first makes the editor listen to keys and
// buttons. Moves are added only for the length of a drag.
void TextEdit::set_dragging(bool dragging) {
    m_dragging = dragging;
    listen(IDCMP_RAWKEY | IDCMP_MOUSEBUTTONS | (dragging ? IDCMP_MOUSEMOVE : 0), event_priority);
}

// True for 'b', 'i', 'u' and 'k'. It knows nothing of the field's mode, whereas
// handle_control_shortcut uses these letters only in a rich field.
bool text_edit_takes_ctrl_key(char letter) {
    return letter == link_letter || std::ranges::any_of(style_shortcuts, [letter](const StyleShortcut& shortcut) {
               return shortcut.key == letter && !shortcut.with_shift;
           });
}
