// "Permissions": what every member of a group may do, slow mode, the boosters' exemption, and the way to exceptions.

#include "base/format.h"
#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/features/members/members.h"
#include "gui/features/members/restriction_rows.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "texts/group_settings.h"
#include "worker/protocol/message.h"

namespace {

constexpr int32_t set_default_rights_action = 15; ///< `ProfileAction::set_default_rights`.
/// Banned rights that keep members from sending; with any of them, boosters may be exempted.
constexpr uint32_t sending_rights = 0x0BF801F8;
constexpr int32_t most_booster_count = 5;

/// The choices of slow mode, in seconds.
constexpr int32_t slow_mode_steps[] = {0, 5, 10, 30, 60, 300, 900, 3600};

enum class Tag { right, booster_switch, booster_count, slow_mode, exceptions, removed_users };

struct Row {
    Tag tag = Tag::right;
    uint32_t bit = 0;
    bool operator==(const Row&) const = default;
};

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Row> rows;
    uint32_t banned = 0;
    int32_t slow_mode_index = 0;
    int32_t booster_count = 0;
    bool saving = false;
} state;

void build_window() {
    state.window =
        add_dialog({.title = Text::permissions, .id = "CVPM", .width = 30, .height = 70},
                   list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_PERMISSIONS_ENTRY))),
                   button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_PERMISSIONS_BUTTONS));
}

bool offers_slow_mode() {
    return edit_state().row.kind == PeerKind::channel;
}

std::string slow_mode_labels() {
    std::string labels;
    for (const int32_t seconds : slow_mode_steps) {
        if (!labels.empty())
            labels += '\t';
        if (seconds == 0)
            labels += cat_text(Text::slow_mode_off);
        else if (seconds < 60)
            labels += cat_format(Text::slow_mode_seconds_label, seconds);
        else if (seconds >= 3600)
            labels += cat_format(Text::slow_mode_hours_label, seconds / 3600);
        else
            labels += cat_format(Text::slow_mode_minutes_label, seconds / 60);
    }
    return labels;
}

std::string slow_mode_note() {
    const int32_t seconds = slow_mode_steps[state.slow_mode_index];
    if (seconds == 0)
        return std::string(cat_text(Text::slow_mode_note_off));
    std::string every;
    if (seconds < 60)
        every = cat_format(seconds == 1 ? Text::every_second : Text::every_seconds, seconds);
    else
        every = cat_format(seconds == 60 ? Text::every_minute : Text::every_minutes, seconds / 60);
    return cat_format(Text::slow_mode_note, every);
}

void gui_fill_permissions() {
    const EditState& edit = edit_state();
    const ListRefill refill = state.rows.refill(*state.list);
    state.rows.add(header_row(cat_text(Text::what_members_can_do)));
    for (const RightRow& right : restriction_rows) {
        ListFlags flags = right.role == RightRole::heading ? ListFlag::group_header : 0;
        if (right.role == RightRole::child)
            flags |= ListFlag::group_child;
        const bool allowed = right.role == RightRole::heading ? true : (state.banned & right.bit) == 0;
        if (allowed && right.role != RightRole::heading)
            flags |= ListFlag::checked;
        state.rows.add({.kind = ListKind::check, .flags = flags, .text = cat_text(right.label)},
                       Row{Tag::right, right.bit});
    }
    state.rows.add(spacer_row());
    const bool restricts_sending = (state.banned & sending_rights) != 0 || state.slow_mode_index > 0;
    if (offers_slow_mode() && restricts_sending) {
        state.rows.add({.kind = ListKind::toggle,
                        .flags = state.booster_count > 0 ? ListFlag::checked : 0,
                        .text = cat_text(Text::do_not_restrict_boosters)},
                       Row{Tag::booster_switch});
        if (state.booster_count > 0) {
            state.rows.add({.kind = ListKind::slider,
                            .data = 1,
                            .flags = static_cast<ListFlags>(state.booster_count - 1),
                            .text = "1\t2\t3\t4\t5"},
                           Row{Tag::booster_count});
            state.rows.add(note_row(cat_text(Text::boosters_note)));
        }
    }
    if (offers_slow_mode()) {
        state.rows.add(header_row(cat_text(Text::slow_mode), HeaderFlag::no_line));
        const std::string labels = slow_mode_labels();
        state.rows.add({.kind = ListKind::slider,
                        .data = 2,
                        .flags = static_cast<ListFlags>(state.slow_mode_index),
                        .text = labels},
                       Row{Tag::slow_mode});
        const std::string note = slow_mode_note();
        state.rows.add(note_row(note));
        const std::string restricted =
            edit.summary && edit.summary->banned > 0 ? format_text("%ld", edit.summary->banned) : "";
        const std::string removed =
            edit.summary && edit.summary->kicked > 0 ? format_text("%ld", edit.summary->kicked) : "";
        state.rows.add({.kind = ListKind::action,
                        .flags = ActionFlag::setting,
                        .text = cat_text(Text::exceptions),
                        .text2 = restricted},
                       Row{Tag::exceptions});
        state.rows.add({.kind = ListKind::action,
                        .flags = ActionFlag::setting,
                        .text = cat_text(Text::removed_users),
                        .text2 = removed},
                       Row{Tag::removed_users});
    } else if (edit.is_creator()) {
        state.rows.add({.kind = ListKind::action, .flags = ActionFlag::setting, .text = cat_text(Text::exceptions)},
                       Row{Tag::exceptions});
    }
}

int32_t slow_mode_index_of(int32_t seconds) {
    int32_t index = 0;
    for (int32_t step = 0; step < std::ssize(slow_mode_steps); ++step) {
        if (slow_mode_steps[step] <= seconds)
            index = step;
    }
    return index;
}

void open_page() {
    const EditState& edit = edit_state();
    if (!state.window)
        build_window();
    state.banned = edit.row.default_banned_rights.bits();
    state.slow_mode_index = slow_mode_index_of(edit.summary ? edit.summary->slow_mode : 0);
    state.booster_count =
        edit.summary && edit.summary->info_complete ? std::max(edit.summary->boosts_unrestrict, 0) : 0;
    state.saving = false;
    gui_fill_permissions();
    open_dialog(state.window);
}

int32_t stop_of(int32_t index) {
    const ListPanelEntry* entry = state.list->call(MUIM_ListPanel_GetEntry, index);
    return entry ? SliderFlag::stop_of(entry->flags) : 0;
}

void click() {
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    const auto row = state.rows.at(index);
    if (!row || state.saving)
        return;
    const EditState& edit = edit_state();
    switch (row->tag) {
    case Tag::right:
        if (row->bit != 0)
            state.banned ^= row->bit;
        break;
    case Tag::booster_switch:
        state.booster_count = state.booster_count > 0 ? 0 : 1;
        break;
    case Tag::booster_count:
        state.booster_count = std::clamp(stop_of(index) + 1, 1, most_booster_count);
        break;
    case Tag::slow_mode:
        state.slow_mode_index = std::clamp<int32_t>(stop_of(index), 0, std::ssize(slow_mode_steps) - 1);
        break;
    case Tag::exceptions:
        return open_members(edit.row, MemberListMode::restricted);
    case Tag::removed_users:
        return open_members(edit.row, MemberListMode::removed);
    }
    const int32_t scroll = state.list->get(MUIA_ListPanel_Scroll);
    gui_fill_permissions();
    state.list->set(MUIA_ListPanel_Scroll, scroll);
}

void save_or_cancel() {
    if (state.buttons->get(MUIA_PanelButton_Value) != 0) {
        close_dialog(state.window);
        return;
    }
    if (state.saving)
        return;
    const EditState& edit = edit_state();
    const int32_t slow_mode = offers_slow_mode() ? slow_mode_steps[state.slow_mode_index] : -1;
    const int32_t boosts = offers_slow_mode() ? state.booster_count : -1;
    const std::string text = format_text("%lu %ld %ld", state.banned, slow_mode, boosts);
    state.saving = gui_send_cmd_text(WCMD_PROFILE_ACTION, edit.chat, set_default_rights_action, text);
    if (state.saving)
        state.window->set(MUIA_Window_Sleep, true);
}

void take_answer(const WorkerMsg& event) {
    if (event.b != set_default_rights_action || event.a != edit_state().chat || !state.saving)
        return;
    state.saving = false;
    state.window->set(MUIA_Window_Sleep, false);
    if (event.rc != 0)
        return;
    EditState& edit = edit_state();
    edit.row.default_banned_rights = Flags<BannedRight>::from_bits(state.banned);
    if (edit.summary) {
        edit.summary->slow_mode = slow_mode_steps[state.slow_mode_index];
        edit.summary->boosts_unrestrict = state.booster_count;
    }
    close_dialog(state.window);
    gui_chat_settings_fill();
}

} // namespace

void register_permissions_page(Registry& app) {
    app.owns(state);
    app.on_id(RID_PERMISSIONS_ENTRY, click);
    app.on_id(RID_PERMISSIONS_BUTTONS, save_or_cancel);
    app.on(profile_action_done, take_answer);
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::permissions, open_page); });
}
