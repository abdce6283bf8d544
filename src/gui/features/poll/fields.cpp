// The question, the answers and the explanation: their counters, the ticks of correct answers, and what typing,
// pasting and dragging do to the list of answers.

#include "base/ascii.h"
#include "gui/app/registry.h"
#include "gui/features/poll/parts.h"
#include "gui/widgets/editor/tick_box.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "texts/poll.h"

namespace pollwin_parts {

namespace {

struct Counter {
    int32_t limit = 0; ///< Bytes; 0 for no counter.
    // The counter appears when this many bytes or fewer are left: at 80 for the question, that is
    // from 175 bytes of text on.
    int32_t shown_from = 0;
};

Counter counter_of(int field) {
    if (field == question_field)
        return {255, 80};
    if (field == explanation_field)
        return {200, 60};
    if (field >= first_option_field && field < explanation_field)
        return {100, 30};
    // The description ends up here: its field has a size, but no counter is shown for it.
    return {};
}

} // namespace

std::string_view text_of(int field) {
    return poll.field[field]->get(MUIA_String_Contents);
}

namespace {

// Writes without the handlers acting on it, since they return while the flag is up. Counters,
// ticks and the number of rows are therefore left to the caller.
void write_field(int field, std::string_view text) {
    poll.suppress_hook = true;
    poll.field[field]->set(MUIA_String_Contents, text);
    poll.suppress_hook = false;
}

} // namespace

void refresh_counter(int field) {
    const Counter counter = counter_of(field);
    if (counter.limit == 0)
        return;
    const int32_t remaining = counter.limit - static_cast<int32_t>(text_of(field).size());
    // An answer of 75 bytes leaves 25, which is within 30 and is shown; one of 60 leaves 40 and
    // gives an empty text, which also wipes an earlier count.
    const std::string text = remaining <= counter.shown_from ? format_text("%ld", remaining) : std::string();
    // The question's count stands in its caption row, the others in the field itself.
    if (field == question_field)
        poll.question_caption->call(MUIM_ListPanel_SetFlags, 0, HeaderFlag::no_line, std::string_view(text));
    else
        poll.field[field]->set(MUIA_TextEdit_StatusText, std::string_view(text));
}

bool option_filled(int option) {
    return !trim(text_of(first_option_field + option)).empty();
}

void focus_field(int field) {
    TextEdit& edit = *poll.field[field];
    poll.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&edit));
    edit.set(MUIA_String_BufferPos, static_cast<int32_t>(text_of(field).size()));
    // Scrolls to the whole row, so that the tick box and the emoji button come into view along
    // with the text.
    if (mui::Group* group = edit.get(MUIA_Parent))
        poll.pane->call(MUIM_ScrollPane_ShowObject, group);
}

void refresh_ticks() {
    for (int option = 0; option < poll.visible_options; ++option) {
        const bool last = option == poll.visible_options - 1;
        const bool filled = option_filled(option);
        // Bit 0 stands for the first answer: a mask of 5 marks the first and the third.
        const bool correct = (poll.correct_mask >> option) & 1;
        TickKind kind = TickKind::none;
        // The empty last answer is the place to add one, so it gets the round button even in a
        // quiz, and click_tick then only moves the focus there.
        if (last && !filled)
            kind = TickKind::round_button;
        else if (poll.quiz && !poll.multiple_answers)
            kind = correct ? TickKind::radio_on : TickKind::radio_off;
        else if (poll.quiz)
            kind = correct ? TickKind::check_on : TickKind::check_off;
        else if (filled)
            kind = TickKind::drag_handle;
        poll.tick[option]->set(MUIA_TickBox_Kind, kind);
        poll.option_group[option]->set(MUIA_InputGroup_Underline, last ? -1 : 14);
    }
}

void refresh_hint() {
    int32_t filled = 0;
    for (int option = 0; option < poll.visible_options; ++option)
        filled += option_filled(option) ? 1 : 0;
    const int32_t remaining = int32_t{PollRequest::most_answers} - filled;
    // This runs on each change of an answer, but the rows are rebuilt only when the number left is
    // another one.
    if (remaining == poll.last_hint)
        return;
    poll.last_hint = remaining;
    ListPanel& hint = *poll.hint;
    hint.set(MUIA_ListPanel_Quiet, true);
    hint.call(MUIM_ListPanel_Clear);
    const std::string text = remaining == 1  ? cat_format(Text::poll_one_more, remaining)
                             : remaining > 1 ? cat_format(Text::poll_more, remaining)
                                             : std::string(cat_text(Text::poll_no_more));
    hint.call(MUIM_ListPanel_AddEntry, note_row(text));
    // The heading of the settings lives in the same list as the hint, so the clearing above
    // removes it and it has to be added again.
    hint.call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::poll_settings)));
    hint.set(MUIA_ListPanel_Quiet, false);
}

// Hidden fields keep their text, which is why normalise_options clears a row before it brings it
// into view.
void show_options(int32_t count) {
    if (count == poll.visible_options)
        return;
    mui::GroupChange change(*poll.page);
    for (int option = 0; option < int{PollRequest::most_answers}; ++option)
        poll.option_group[option]->set(MUIA_ShowMe, option < count);
    poll.visible_options = count;
}

// The status text is emptied by hand, because the suppressed handler does not refresh the counter.
void clear_field(int field) {
    write_field(field, {});
    poll.field[field]->set(MUIA_TextEdit_StatusText, std::string_view{});
}

namespace {

/// Keeps exactly one empty answer at the end, until twelve are shown.
void normalise_options() {
    int32_t count = poll.visible_options;
    // Rows go only while the last two are both empty: "A", empty, empty becomes "A", empty. A gap
    // further up stays until it is removed with backspace.
    while (count > 1 && !option_filled(count - 1) && !option_filled(count - 2))
        --count;
    if (option_filled(count - 1) && count < int32_t{PollRequest::most_answers}) {
        clear_field(first_option_field + count);
        ++count;
    }
    show_options(count);
    // Drops the marks of answers that are no longer shown; with three visible, only the lowest
    // three bits are kept.
    poll.correct_mask &= (uint32_t{1} << poll.visible_options) - 1;
    refresh_ticks();
    refresh_hint();
}

/// Removes bit `at`; the bits above it move down.
uint32_t remove_bit(uint32_t mask, int at) {
    // Binary 1101 without bit 1 becomes 111: bit 0 stays, and bits 2 and 3 move down to 1 and 2.
    const uint32_t below = mask & ((uint32_t{1} << at) - 1);
    return below | ((mask >> (at + 1)) << at);
}

/// Makes room for a clear bit at `at`.
uint32_t insert_bit(uint32_t mask, int at) {
    // Binary 111 with room made at 1 becomes 1101, the reverse of remove_bit.
    const uint32_t below = mask & ((uint32_t{1} << at) - 1);
    return below | ((mask >> at) << (at + 1));
}

} // namespace

void show_quiz_parts() {
    mui::GroupChange change(*poll.page);
    show_object(poll.explanation_caption, poll.quiz);
    show_object(poll.explanation_group, poll.quiz);
    show_object(poll.explanation_note, poll.quiz);
}

void field_changed(int field) {
    if (poll.suppress_hook)
        return;
    refresh_counter(field);
    if (field >= first_option_field && field < explanation_field)
        normalise_options();
}

// Moves down the form one field at a time, which relies on question, description and answers
// having consecutive numbers. On the last visible answer and in the explanation nothing happens.
void field_acknowledged(int field) {
    if (field == question_field || field == description_field)
        return focus_field(field + 1);
    const int option = field - first_option_field;
    if (field < explanation_field && option < poll.visible_options - 1)
        focus_field(field + 1);
}

void backspace_in_empty(int field) {
    if (field == description_field)
        return focus_field(question_field);
    if (field < first_option_field || field >= explanation_field)
        return;
    const int gap = field - first_option_field;
    if (option_filled(gap))
        return;
    const int last = poll.visible_options - 1;
    if (gap != last) {
        // Goes upwards through the indexes, so each text is read before its own row is
        // overwritten. With "A", empty, "C", empty and the gap at 1, "C" moves up to 1; the marks
        // move with it, and normalise_options then hides the surplus row.
        for (int option = gap; option < last; ++option) {
            write_field(first_option_field + option, text_of(first_option_field + option + 1));
            refresh_counter(first_option_field + option);
        }
        clear_field(first_option_field + last);
        poll.correct_mask = remove_bit(poll.correct_mask, gap);
        normalise_options();
    }
    // Also reached when the gap is the last answer: nothing is removed then, and only the focus
    // moves up.
    focus_field(gap == 0 ? description_field : field - 1);
}

/// The lines after the first of a paste into answer `at` become answers of their own after it.
void paste_lines(int at, std::string_view rest) {
    int last = at;
    for (std::string_view line : split(rest, '\n')) {
        // Cut to the 100 bytes that an answer may have, then trimmed; a blank line makes no
        // answer.
        line = trim(line.substr(0, 100));
        if (line.empty())
            continue;
        const int most = int{PollRequest::most_answers};
        // Stops when no place follows, or when the list is full and its final answer is filled,
        // since the shift below would push that answer out. The lines still left are dropped.
        if (last + 1 >= most || (poll.visible_options == most && option_filled(most - 1)))
            break;
        if (poll.visible_options < most)
            show_options(poll.visible_options + 1);
        const int place = last + 1;
        // Runs from the end downwards, so each text is copied on before its row is overwritten.
        // Pasting "X" after "A" into "A", "B", empty gives "A", "X", "B", empty.
        for (int option = poll.visible_options - 1; option > place; --option) {
            write_field(first_option_field + option, text_of(first_option_field + option - 1));
            refresh_counter(first_option_field + option);
        }
        write_field(first_option_field + place, line);
        refresh_counter(first_option_field + place);
        // The new answer starts unmarked and the marks after it move along; the final mask cuts
        // off a bit pushed past the last place.
        poll.correct_mask = insert_bit(poll.correct_mask, place) & ((uint32_t{1} << most) - 1);
        last = place;
    }
    // The writes above kept the handlers quiet, so the rows, ticks and hint are brought up to date
    // once for the whole paste.
    normalise_options();
    focus_field(first_option_field + last);
}

void click_tick(int option) {
    const auto kind = poll.tick[option]->get(MUIA_TickBox_Kind);
    if (kind == TickKind::round_button)
        return focus_field(first_option_field + option);
    if (!poll.quiz || kind == TickKind::none || kind == TickKind::drag_handle)
        return;
    const uint32_t bit = uint32_t{1} << option;
    // With several correct answers a click turns one mark on or off. With a single one it replaces
    // the mask, so a click on the marked answer leaves it marked.
    poll.correct_mask = poll.multiple_answers ? poll.correct_mask ^ bit : bit;
    refresh_ticks();
}

namespace {

void swap_options(int first, int second) {
    // A copy, not a view, because the next line overwrites the field it came from.
    const std::string text(text_of(first_option_field + first));
    write_field(first_option_field + first, text_of(first_option_field + second));
    write_field(first_option_field + second, text);
    const uint32_t a = (poll.correct_mask >> first) & 1, b = (poll.correct_mask >> second) & 1;
    // Both bits are cleared first, since the OR below can only set them. Swapping the first two
    // answers with a mask of 1 gives 2.
    poll.correct_mask &= ~((uint32_t{1} << first) | (uint32_t{1} << second));
    poll.correct_mask |= (a << second) | (b << first);
    refresh_counter(first_option_field + first);
    refresh_counter(first_option_field + second);
    refresh_ticks();
}

} // namespace

/// `y` is the pointer's height in the window, or `tick_box_released`.
void drag_tick(int option, int32_t y) {
    if (y == tick_box_released) {
        poll.drag_origin = -1;
        return;
    }
    if (poll.drag_origin < 0)
        poll.drag_origin = option;
    // drag_origin is where the dragged answer stands now, which moves on with each swap, while
    // `option` only sets the start. The pointer is compared with the row the answer has reached.
    const int origin = poll.drag_origin;
    const Rect box = poll.option_group[origin]->box();
    // One call moves the answer by one row at most, so a longer drag takes several. The neighbour
    // has to be filled, which keeps the empty answer at the end.
    if (y < box.y && origin > 0 && option_filled(origin - 1)) {
        swap_options(origin, origin - 1);
        poll.drag_origin = origin - 1;
    } else if (y >= box.bottom() && origin + 1 < poll.visible_options && option_filled(origin + 1)) {
        swap_options(origin, origin + 1);
        poll.drag_origin = origin + 1;
    }
}

} // namespace pollwin_parts
