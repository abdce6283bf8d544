// The "New poll" window: question, description, up to twelve answers, the settings, and in a quiz the correct answers
// and an explanation. Its deadline and countries windows live in poll_limits.cpp.

#include "base/ascii.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/chats/chats.h"
#include "gui/features/compose/compose.h"
#include "gui/features/poll/parts.h"
#include "gui/features/poll/poll.h"
#include "gui/features/scheduling/scheduling.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/editor/tick_box.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "gui/windows/picker/picker.h"
#include "platform/desktop/screen.h"
#include "texts/poll.h"

namespace {

PollState poll;

constexpr int32_t question_size = 256;
constexpr int32_t description_size = 1024;
constexpr int32_t option_size = 101;
constexpr int32_t explanation_size = 201;

struct Counter {
    int32_t limit = 0; ///< Bytes; 0 for no counter.
    int32_t shown_from = 0;
};

Counter counter_of(int field) {
    if (field == question_field)
        return {255, 80};
    if (field == explanation_field)
        return {200, 60};
    if (field >= first_option_field && field < explanation_field)
        return {100, 30};
    return {};
}

std::string_view text_of(int field) {
    return poll.field[field]->get(MUIA_String_Contents);
}

void write_field(int field, std::string_view text) {
    poll.suppress_hook = true;
    poll.field[field]->set(MUIA_String_Contents, text);
    poll.suppress_hook = false;
}

void refresh_counter(int field) {
    const Counter counter = counter_of(field);
    if (counter.limit == 0)
        return;
    const int32_t remaining = counter.limit - static_cast<int32_t>(text_of(field).size());
    const std::string text = remaining <= counter.shown_from ? format_text("%ld", remaining) : std::string();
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
    if (mui::Group* group = edit.get(MUIA_Parent))
        poll.pane->call(MUIM_ScrollPane_ShowObject, group);
}

void refresh_ticks() {
    for (int option = 0; option < poll.visible_options; ++option) {
        const bool last = option == poll.visible_options - 1;
        const bool filled = option_filled(option);
        const bool correct = (poll.correct_mask >> option) & 1;
        TickKind kind = TickKind::none;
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
    hint.call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::poll_settings)));
    hint.set(MUIA_ListPanel_Quiet, false);
}

void show_options(int32_t count) {
    if (count == poll.visible_options)
        return;
    mui::GroupChange change(*poll.page);
    for (int option = 0; option < int{PollRequest::most_answers}; ++option)
        poll.option_group[option]->set(MUIA_ShowMe, option < count);
    poll.visible_options = count;
}

void clear_field(int field) {
    write_field(field, {});
    poll.field[field]->set(MUIA_TextEdit_StatusText, std::string_view{});
}

/// Keeps exactly one empty answer at the end, until twelve are shown.
void normalise_options() {
    int32_t count = poll.visible_options;
    while (count > 1 && !option_filled(count - 1) && !option_filled(count - 2))
        --count;
    if (option_filled(count - 1) && count < int32_t{PollRequest::most_answers}) {
        clear_field(first_option_field + count);
        ++count;
    }
    show_options(count);
    poll.correct_mask &= (uint32_t{1} << poll.visible_options) - 1;
    refresh_ticks();
    refresh_hint();
}

/// Removes bit `at`; the bits above it move down.
uint32_t remove_bit(uint32_t mask, int at) {
    const uint32_t below = mask & ((uint32_t{1} << at) - 1);
    return below | ((mask >> (at + 1)) << at);
}

/// Makes room for a clear bit at `at`.
uint32_t insert_bit(uint32_t mask, int at) {
    const uint32_t below = mask & ((uint32_t{1} << at) - 1);
    return below | ((mask >> at) << (at + 1));
}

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
        for (int option = gap; option < last; ++option) {
            write_field(first_option_field + option, text_of(first_option_field + option + 1));
            refresh_counter(first_option_field + option);
        }
        clear_field(first_option_field + last);
        poll.correct_mask = remove_bit(poll.correct_mask, gap);
        normalise_options();
    }
    focus_field(gap == 0 ? description_field : field - 1);
}

/// The lines after the first of a paste into answer `at` become answers of their own after it.
void paste_lines(int at, std::string_view rest) {
    int last = at;
    for (std::string_view line : split(rest, '\n')) {
        line = trim(line.substr(0, 100));
        if (line.empty())
            continue;
        const int most = int{PollRequest::most_answers};
        if (last + 1 >= most || (poll.visible_options == most && option_filled(most - 1)))
            break;
        if (poll.visible_options < most)
            show_options(poll.visible_options + 1);
        const int place = last + 1;
        for (int option = poll.visible_options - 1; option > place; --option) {
            write_field(first_option_field + option, text_of(first_option_field + option - 1));
            refresh_counter(first_option_field + option);
        }
        write_field(first_option_field + place, line);
        refresh_counter(first_option_field + place);
        poll.correct_mask = insert_bit(poll.correct_mask, place) & ((uint32_t{1} << most) - 1);
        last = place;
    }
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
    poll.correct_mask = poll.multiple_answers ? poll.correct_mask ^ bit : bit;
    refresh_ticks();
}

void swap_options(int first, int second) {
    const std::string text(text_of(first_option_field + first));
    write_field(first_option_field + first, text_of(first_option_field + second));
    write_field(first_option_field + second, text);
    const uint32_t a = (poll.correct_mask >> first) & 1, b = (poll.correct_mask >> second) & 1;
    poll.correct_mask &= ~((uint32_t{1} << first) | (uint32_t{1} << second));
    poll.correct_mask |= (a << second) | (b << first);
    refresh_counter(first_option_field + first);
    refresh_counter(first_option_field + second);
    refresh_ticks();
}

/// `y` is the pointer's height in the window, or `tick_box_released`.
void drag_tick(int option, int32_t y) {
    if (y == tick_box_released) {
        poll.drag_origin = -1;
        return;
    }
    if (poll.drag_origin < 0)
        poll.drag_origin = option;
    const int origin = poll.drag_origin;
    const Rect box = poll.option_group[origin]->box();
    if (y < box.y && origin > 0 && option_filled(origin - 1)) {
        swap_options(origin, origin - 1);
        poll.drag_origin = origin - 1;
    } else if (y >= box.bottom() && origin + 1 < poll.visible_options && option_filled(origin + 1)) {
        swap_options(origin, origin + 1);
        poll.drag_origin = origin + 1;
    }
}

std::unique_ptr<InputGroup> field_group(int field, InputGroup** handle, TextId placeholder, int32_t size,
                                        int32_t underline) {
    auto edit = text_field(poll.field[field], size, MUIA_TextEdit_Placeholder(cat_text(placeholder)));
    edit->on(MUIA_String_Contents, [field] { field_changed(field); });
    edit->on(MUIA_String_Acknowledge, [field] {
        if (!poll.suppress_hook)
            field_acknowledged(field);
    });
    edit->on(MUIA_TextEdit_EmptyBackspace, [field] {
        if (!poll.suppress_hook)
            backspace_in_empty(field);
    });
    auto group = mui::make<InputGroup>(MUIA_Group_Spacing(6), MUIA_InputGroup_Margin(14), MUIA_InputGroup_VMargin(0),
                                       MUIA_InputGroup_Inset(6), MUIA_InputGroup_Underline(underline));
    if (handle)
        *handle = group.get();
    const int option = field - first_option_field;
    if (field >= first_option_field && field < explanation_field) {
        edit->set(MUIA_TextEdit_FirstLinePaste, true);
        edit->on(MUIA_TextEdit_PasteRest, [option](std::string_view rest) {
            if (!poll.suppress_hook)
                paste_lines(option, rest);
        });
        auto tick = mui::make<TickBox>(mui::keep(poll.tick[option]));
        tick->on(MUIA_TickBox_Clicked, [option] { click_tick(option); });
        tick->on(MUIA_TickBox_Pressed, [option](int32_t y) { drag_tick(option, y); });
        group->add(std::move(tick));
    }
    group->add(std::move(edit));
    if (txt_emoji_count() > 0) {
        auto button =
            glyph_button(poll.emoji_button[field], GlyphKind::emoji, Slot::field_bg, tooltip(Text::tip_insert_emoji));
        button->on(MUIA_Pressed, false, [field] {
            poll.emoji_field = field;
            app_return_id(RID_POLL_EMOJI);
        });
        group->add(std::move(button));
    }
    return group;
}

Rect screen_box(const mui::Area& object) {
    return object.box().translated(object.window()->box().origin());
}

/// The picker opens beside the button and writes ":name:" at the field's cursor.
void pick_emoji() {
    const int field = std::exchange(poll.emoji_field, -1);
    if (!is_open(poll.window) || field < 0 || !poll.emoji_button[field])
        return;
    const int64_t now = time_now();
    if (std::exchange(poll.picker_closed_field, -1) == field && now - poll.picker_closed_at <= 1)
        return;
    GlyphButton& button = *poll.emoji_button[field];
    TextEdit& edit = *poll.field[field];
    const Rect box = screen_box(button);
    emojiwin_open(button, {box.right(), box.y}, {.emoji = [&edit](EmojiNumber emoji) {
                      gui_insert_emoji_code(edit, emoji);
                      return false;
                  }});
    if (screen_box(button).contains(screen().pointer())) {
        poll.picker_closed_field = field;
        poll.picker_closed_at = time_now();
    }
    if (is_open(poll.window))
        poll.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(&edit));
}

std::unique_ptr<ListPanel> section(ListPanel*& list) {
    return mui::make<ListPanel>(mui::keep(list), MUIA_ListPanel_FitContent(true));
}

void pollwin_build() {
    auto page = mui::make<ScrollPane>(mui::keep(poll.page));
    poll.pane = poll.page;
    ScrollPane& pane = *page;
    pane.add(section(poll.question_caption));
    pane.add(field_group(question_field, nullptr, Text::poll_question_placeholder, question_size, 14));
    pane.add(field_group(description_field, nullptr, Text::poll_description_placeholder, description_size, -1));
    pane.add(section(poll.options_caption));
    for (int option = 0; option < int{PollRequest::most_answers}; ++option)
        pane.add(field_group(first_option_field + option, &poll.option_group[option], Text::poll_option_placeholder,
                             option_size, 14));
    pane.add(section(poll.hint));
    auto settings = section(poll.settings);
    settings->on(MUIA_ListPanel_EventCount, raises(RID_POLL_SETTING));
    pane.add(std::move(settings));
    pane.add(section(poll.explanation_caption));
    pane.add(field_group(explanation_field, &poll.explanation_group, Text::poll_explanation_placeholder,
                         explanation_size, -1));
    pane.add(section(poll.explanation_note));
    pane.add(mui::make<mui::Rectangle>(background(Slot::panel_bg)));

    auto bar = mui::make<ScrollBar>();
    pane.set(MUIA_ScrollPane_Scroller, static_cast<mui::Area*>(bar.get()));
    poll.window = add_dialog({.title = Text::poll_title, .id = "CVPB", .width = 30, .height = 75},
                             tight_row(std::move(page), std::move(bar)),
                             button_row(poll.buttons, {Text::picker_create, Text::button_cancel}, RID_POLL_BUTTONS));
    // A right click on "Create" offers the send options.
    poll.buttons->set(MUIA_PanelButton_ContextClicks, 1);
    poll.buttons->on(MUIA_PanelButton_ContextClicks, raises(RID_POLL_SEND_OPTIONS));

    poll.question_caption->call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::poll_question_caption)));
    poll.options_caption->call(MUIM_ListPanel_AddEntry, spacer_row());
    poll.options_caption->call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::poll_options_caption)));
    poll.explanation_caption->call(MUIM_ListPanel_AddEntry, spacer_row());
    poll.explanation_caption->call(MUIM_ListPanel_AddEntry, header_row(cat_text(Text::poll_explanation_caption)));
    poll.explanation_note->call(MUIM_ListPanel_AddEntry, note_row(cat_text(Text::poll_explanation_note)));
}

struct SwitchRow {
    PollSetting id;
    TextId text;
    TextId note;
    Icon icon;
    unsigned color;
};

void add_row(PollSetting id, const ListRow& row) {
    ListPanel& settings = *poll.settings;
    if (poll.row_ids.size() < 24)
        poll.row_ids.push_back(id);
    settings.call(MUIM_ListPanel_AddEntry, row);
}

void add_switch(const SwitchRow& row, bool on, bool disabled = false) {
    add_row(row.id,
            {.kind = ListKind::icon_switch,
             .value = row.icon,
             .flags = ListFlag::color(row.color) | (disabled ? ListFlag::disabled : 0u) | (on ? ListFlag::checked : 0u),
             .text = cat_text(row.text),
             .text2 = cat_text(row.note)});
}

std::string countries_text() {
    if (poll.country_count == 0)
        return {};
    if (poll.country_count > 1)
        return cat_format(Text::poll_n_countries, static_cast<int32_t>(poll.country_count));
    return gui_poll_country_name(poll.countries[0]);
}

} // namespace

PollState& poll_state() {
    return poll;
}

void gui_poll_fill_settings() {
    if (!poll.window)
        return;
    ListPanel& settings = *poll.settings;
    settings.set(MUIA_ListPanel_Quiet, true);
    settings.call(MUIM_ListPanel_Clear);
    poll.row_ids.clear();
    const bool channel = poll.is_channel;
    if (!channel)
        add_switch({PollSetting::public_voters, Text::poll_show_voters, Text::poll_show_voters_note,
                    Icon::poll_show_voters, 3},
                   poll.public_voters);
    add_switch({PollSetting::multiple_answers, Text::poll_multiple, Text::poll_multiple_note, Icon::poll_multiple, 2},
               poll.multiple_answers);
    if (!channel)
        add_switch({PollSetting::allow_adding, Text::poll_adding, Text::poll_adding_note, Icon::poll_adding, 3},
                   poll.allow_adding, poll.quiz || !poll.public_voters);
    add_switch({PollSetting::allow_revoting, Text::poll_revoting, Text::poll_revoting_note, Icon::poll_revoting, 5},
               poll.allow_revoting, poll.quiz);
    add_switch({PollSetting::shuffle, Text::poll_shuffle, Text::poll_shuffle_note, Icon::poll_shuffle, 6},
               poll.shuffle);
    add_switch({PollSetting::quiz, Text::poll_correct,
                poll.multiple_answers ? Text::poll_correct_note_many : Text::poll_correct_note, Icon::poll_quiz, 1},
               poll.quiz);
    if (channel) {
        add_switch({PollSetting::subscribers_only, Text::poll_subscribers, Text::poll_subscribers_note,
                    Icon::poll_subscribers, 4},
                   poll.subscribers_only);
        add_switch(
            {PollSetting::limit_by_country, Text::poll_by_country, Text::poll_by_country_note, Icon::poll_countries, 3},
            poll.limit_by_country);
        if (poll.limit_by_country) {
            const std::string text = countries_text();
            add_row(PollSetting::countries,
                    {.kind = ListKind::key_value, .value = -1, .text = cat_text(Text::poll_countries), .text2 = text});
        }
    }
    add_switch({PollSetting::limit_duration, Text::poll_limit_duration, Text::poll_limit_duration_note,
                Icon::poll_duration, 0},
               poll.limit_duration);
    if (poll.limit_duration) {
        const std::string ends = gui_poll_end_text();
        add_row(PollSetting::ends,
                {.kind = ListKind::key_value, .value = -1, .text = cat_text(Text::poll_ends), .text2 = ends});
        add_row(PollSetting::hide_results, {.kind = ListKind::toggle,
                                            .value = -1,
                                            .flags = SwitchFlag::plain | (poll.hide_results ? ListFlag::checked : 0u),
                                            .text = cat_text(Text::poll_hide_results)});
        add_row(PollSetting::note, note_row(cat_text(Text::poll_hide_results_note)));
    }
    settings.set(MUIA_ListPanel_Quiet, false);
}

namespace {

void click_setting() {
    const int32_t entry = poll.settings->get(MUIA_ListPanel_EventEntry);
    if (entry < 0 || entry >= static_cast<int32_t>(poll.row_ids.size()))
        return;
    const ListPanelEntry* row = poll.settings->call(MUIM_ListPanel_GetEntry, entry);
    if (!row || (row->kind == ListKind::icon_switch && row->has(ListFlag::disabled)))
        return;
    switch (poll.row_ids[entry]) {
    case PollSetting::public_voters:
        poll.public_voters = !poll.public_voters;
        if (!poll.public_voters)
            poll.allow_adding = false;
        break;
    case PollSetting::multiple_answers:
        poll.multiple_answers = !poll.multiple_answers;
        if (!poll.multiple_answers)
            poll.correct_mask &= -poll.correct_mask; // the lowest set bit alone
        refresh_ticks();
        break;
    case PollSetting::allow_adding:
        poll.allow_adding = !poll.allow_adding;
        break;
    case PollSetting::allow_revoting:
        poll.allow_revoting = !poll.allow_revoting;
        break;
    case PollSetting::shuffle:
        poll.shuffle = !poll.shuffle;
        break;
    case PollSetting::subscribers_only:
        poll.subscribers_only = !poll.subscribers_only;
        break;
    case PollSetting::hide_results:
        poll.hide_results = !poll.hide_results;
        break;
    case PollSetting::quiz:
        poll.quiz = !poll.quiz;
        if (poll.quiz)
            poll.allow_revoting = poll.allow_adding = false;
        show_quiz_parts();
        refresh_ticks();
        break;
    case PollSetting::limit_by_country:
        poll.limit_by_country = !poll.limit_by_country;
        gui_poll_fill_settings();
        if (poll.limit_by_country && poll.country_count == 0)
            pollwin_open_countries();
        return;
    case PollSetting::countries:
        gui_poll_fill_settings();
        return pollwin_open_countries();
    case PollSetting::limit_duration:
        poll.limit_duration = !poll.limit_duration;
        if (!poll.limit_duration)
            poll.hide_results = false;
        else {
            poll.deadline = 0;
            poll.duration = seconds_per_day;
        }
        break;
    case PollSetting::ends:
        gui_poll_fill_settings();
        return gui_poll_duration_menu();
    case PollSetting::note:
        break;
    }
    gui_poll_fill_settings();
}

std::string trimmed(std::string_view text, size_t size) {
    text = trim(text);
    return std::string(text.substr(0, size - 1));
}

void refuse(TextId message) {
    Requester_Message(poll.window, {}, cat_text(Text::poll_title), cat_text(Text::button_ok), "%s", cat_text(message));
}

bool pollwin_send() {
    if (!poll.window || poll.chat == no_dialog)
        return false;
    auto request = std::make_unique<PollRequest>();
    request->question = trim(trimmed(text_of(question_field), 260));
    uint32_t mask = 0;
    for (int option = 0; option < poll.visible_options; ++option) {
        if (!option_filled(option) || request->answers.size() >= PollRequest::most_answers)
            continue;
        if (poll.quiz && ((poll.correct_mask >> option) & 1))
            mask |= uint32_t{1} << request->answers.size();
        request->answers.emplace_back(trim(trimmed(text_of(first_option_field + option), 104)));
    }
    if (request->question.view().empty()) {
        refuse(Text::poll_no_question);
        focus_field(question_field);
        return false;
    }
    if (request->answers.size() < 2) {
        refuse(Text::poll_two_options);
        for (int option = 0; option < poll.visible_options; ++option) {
            if (!option_filled(option)) {
                focus_field(first_option_field + option);
                break;
            }
        }
        return false;
    }
    if (poll.quiz && mask == 0) {
        refuse(Text::poll_no_correct);
        return false;
    }
    const UnixTime now = time_now();
    if (poll.limit_duration && poll.deadline != 0 && int64_t{poll.deadline} <= int64_t{now}) {
        refuse(Text::poll_deadline_passed);
        pollwin_open_deadline();
        return false;
    }
    if (poll.is_channel && poll.limit_by_country && poll.country_count == 0) {
        refuse(Text::poll_no_country);
        pollwin_open_countries();
        return false;
    }
    Flags<NewPollFlag> flags;
    const auto flag_if = [&](bool wanted, NewPollFlag flag) {
        if (wanted)
            flags.set(flag);
    };
    flag_if(poll.public_voters && !poll.is_channel, NewPollFlag::public_voters);
    flag_if(poll.multiple_answers, NewPollFlag::multiple_choice);
    flag_if(poll.quiz, NewPollFlag::quiz);
    flag_if(poll.allow_adding && !poll.is_channel && !poll.quiz, NewPollFlag::open_answers);
    flag_if(poll.quiz || !poll.allow_revoting, NewPollFlag::revoting_disabled);
    flag_if(poll.shuffle, NewPollFlag::shuffle_answers);
    if (poll.is_channel) {
        flag_if(poll.subscribers_only, NewPollFlag::subscribers_only);
        if (poll.limit_by_country) {
            for (size_t index = 0; index < poll.country_count; ++index)
                request->countries.emplace_back(poll.countries[index]);
        }
    }
    if (poll.limit_duration) {
        flag_if(poll.hide_results, NewPollFlag::hide_results);
        if (poll.deadline != 0) {
            request->close_date = poll.deadline;
            request->close_period = static_cast<int32_t>(int64_t{poll.deadline} - int64_t{now});
        } else {
            request->close_period = poll.duration;
            request->close_date = static_cast<UnixTime>(int64_t{now} + poll.duration);
        }
    }
    request->flags = flags;
    request->correct_answers = mask;
    if (poll.quiz)
        request->explanation = trim(trimmed(text_of(explanation_field), 208));
    request->text = trim(trimmed(text_of(description_field), 1024));
    const DialogIndex chat = poll.chat;
    const int32_t reply_to = gui_reply_target(chat);
    gui_send_options_flush();
    if (!gui_send_cmd_block(WCMD_SEND_POLL, chat, reply_to, attach(std::move(*request))))
        return false;
    if (reply_to != 0)
        gui_reply_clear();
    pollwin_close();
    return true;
}

void press_buttons() {
    if (!poll.window)
        return;
    if (poll.buttons->get(MUIA_PanelButton_Value) == 0)
        app_return_id(RID_POLL_SEND);
    else
        pollwin_close();
}

void open_for_bot(DialogIndex chat) {
    pollwin_open(chat, false);
}

void open_from_attach_menu(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    pollwin_open(chat, row && row->has(RowFlag::broadcast));
}

} // namespace

void pollwin_close() {
    close_dialog(poll.window);
    gui_poll_close_limits();
    poll.chat = no_dialog;
}

DialogIndex pollwin_current_chat() {
    return is_open(poll.window) ? poll.chat : no_dialog;
}

void pollwin_open(DialogIndex chat, bool is_channel) {
    if (!poll.window) {
        pollwin_build();
        gui_poll_build_limits();
        poll.window->on(MUIA_Window_CloseRequest, [](auto&&...) { pollwin_close(); });
    }
    pollwin_close();
    poll.is_channel = is_channel;
    poll.public_voters = poll.allow_adding = !is_channel;
    poll.multiple_answers = poll.allow_revoting = poll.shuffle = true;
    poll.quiz = poll.subscribers_only = poll.limit_by_country = poll.limit_duration = poll.hide_results = false;
    poll.country_count = 0;
    poll.correct_mask = 0;
    poll.deadline = 0;
    poll.duration = seconds_per_day;
    poll.last_hint = poll.drag_origin = -1;
    poll.chat = chat;
    for (int field = 0; field < field_count; ++field)
        clear_field(field);
    refresh_counter(question_field);
    poll.visible_options = 0;
    show_options(1);
    show_quiz_parts();
    refresh_ticks();
    refresh_hint();
    gui_poll_fill_settings();
    poll.page->set(MUIA_ScrollPane_Top, 0);
    open_dialog(poll.window, poll.field[question_field]);
}

std::string pollwin_duration_text(int32_t seconds) {
    const int32_t hours = seconds / seconds_per_hour;
    if (hours % 24 != 0)
        return hours == 1 ? std::string(cat_text(Text::poll_one_hour)) : cat_format(Text::poll_hours, hours);
    return hours == 24 ? std::string(cat_text(Text::poll_one_day)) : cat_format(Text::poll_days, hours / 24);
}

void register_poll_window(Registry& app) {
    app.owns(poll);
    app.on_id(RID_POLL_SEND, [] { pollwin_send(); });
    app.on_id(RID_POLL_BUTTONS, press_buttons);
    app.on_id(RID_POLL_SETTING, click_setting);
    app.on_id(RID_POLL_EMOJI, pick_emoji);
    app.on_id(RID_POLL_SEND_OPTIONS, [] {
        if (is_open(poll.window) && poll.chat != no_dialog)
            gui_offer_send_options(*poll.buttons, poll.chat, SchedulePurpose::poll, RID_POLL_SEND);
    });
    app.on(bot_wants_poll, open_for_bot);
    app.on(attach_poll_requested, open_from_attach_menu);
    register_poll_limits(app);
}
