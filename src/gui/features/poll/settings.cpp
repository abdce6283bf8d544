// The window's list of settings: the switches that a chat or a channel offers, and a click on one of them.

#include "gui/app/registry.h"
#include "gui/features/poll/parts.h"
#include "texts/poll.h"

namespace pollwin_parts {

namespace {

// The fixed part of one switch row. Whether it is on or disabled is passed to `add_switch` apart
// from this, since both are worked out from the poll's state at each fill.
struct SwitchRow {
    PollSetting id;
    TextId text;
    TextId note;
    Icon icon;
    unsigned color;
};

// The clicked entry's number is looked up in `poll.row_ids`, so the two must stay in step: each
// row, even the plain note, has to be added through here and in the order shown. The longest fill,
// a channel's with both limits on, has 11 rows, well under the 24 ids that are kept.
void add_row(PollSetting id, const ListRow& row) {
    ListPanel& settings = *poll.settings;
    if (poll.row_ids.size() < 24)
        poll.row_ids.push_back(id);
    settings.call(MUIM_ListPanel_AddEntry, row);
}

// A disabled switch still shows whether it is on; `click_setting` is what refuses the click on it.
void add_switch(const SwitchRow& row, bool on, bool disabled = false) {
    add_row(row.id,
            {.kind = ListKind::icon_switch,
             .value = row.icon,
             .flags = ListFlag::color(row.color) | (disabled ? ListFlag::disabled : 0u) | (on ? ListFlag::checked : 0u),
             .text = cat_text(row.text),
             .text2 = cat_text(row.note)});
}

// Gives no text for no country, the country's name for one, and the number for more: 3 chosen
// countries read as the counted text with 3.
std::string countries_text() {
    if (poll.country_count == 0)
        return {};
    if (poll.country_count > 1)
        return cat_format(Text::poll_n_countries, static_cast<int32_t>(poll.country_count));
    return gui_poll_country_name(poll.countries[0]);
}

} // namespace

// Changes the poll's state first and then fills the whole list again, because one switch can add,
// drop or disable other rows.
void click_setting() {
    const int32_t entry = poll.settings->get(MUIA_ListPanel_EventEntry);
    if (entry < 0 || entry >= static_cast<int32_t>(poll.row_ids.size()))
        return;
    const ListPanelEntry* row = poll.settings->call(MUIM_ListPanel_GetEntry, entry);
    // Icon switches are the only rows that the fill ever disables, so the flag is tested for that
    // kind alone.
    if (!row || (row->kind == ListKind::icon_switch && row->has(ListFlag::disabled)))
        return;
    switch (poll.row_ids[entry]) {
    case PollSetting::public_voters:
        poll.public_voters = !poll.public_voters;
        // Adding answers needs public voters. The fill disables that switch without them, so it is
        // turned off here too, or it would stay on where nobody can click it.
        if (!poll.public_voters)
            poll.allow_adding = false;
        break;
    case PollSetting::multiple_answers:
        poll.multiple_answers = !poll.multiple_answers;
        // A single answer can have only one correct one. With answers 1, 2 and 4 marked the mask
        // is 22 (binary 10110), and 22 & -22 leaves 2, which is answer 1 alone; an empty mask
        // stays 0.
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
        // A quiz allows neither, and the fill disables both switches while it is on. Turning the
        // quiz off again enables them but does not bring their former values back.
        if (poll.quiz)
            poll.allow_revoting = poll.allow_adding = false;
        show_quiz_parts();
        refresh_ticks();
        break;
    case PollSetting::limit_by_country:
        poll.limit_by_country = !poll.limit_by_country;
        // The list is filled before the chooser opens, so that the row of countries is already
        // there. The return skips the fill at the end, which would be a second one.
        gui_poll_fill_settings();
        if (poll.limit_by_country && poll.country_count == 0)
            pollwin_open_countries();
        return;
    case PollSetting::countries:
        gui_poll_fill_settings();
        return pollwin_open_countries();
    case PollSetting::limit_duration:
        poll.limit_duration = !poll.limit_duration;
        // Hiding the results is offered only under a time limit, so it goes with the limit. A
        // limit that is turned on starts afresh as a duration of one day, with no deadline left
        // from before.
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
    // The explanatory row has an id only to keep the numbering whole; a click on it changes
    // nothing.
    case PollSetting::note:
        break;
    }
    gui_poll_fill_settings();
}

} // namespace pollwin_parts

using namespace pollwin_parts;

// Builds every row anew from the poll's state, so it may be called after any change. Without a
// window it does nothing.
void gui_poll_fill_settings() {
    if (!poll.window)
        return;
    ListPanel& settings = *poll.settings;
    // Set back to false at the end, so no return may be added between the two.
    settings.set(MUIA_ListPanel_Quiet, true);
    settings.call(MUIM_ListPanel_Clear);
    // Cleared together with the list, or the new rows' numbers would find the old ids.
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
