// The boost status of a channel or group: its level, what the next level takes, and the link that boosts it.

#include "base/format.h"
#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/external.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "texts/group_settings.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/message.h"

#include <algorithm>

namespace {

/// The boost purpose of WCMD_CHANNEL_COLOR_SET that stands for automatic translation.
constexpr int32_t autotranslation_purpose = 1;
constexpr int32_t default_autotranslation_level = 3;

enum class Tag { link };

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Tag> rows;
    std::unique_ptr<ChannelBoostInfo> status;
    bool asked = false; ///< The page asked for the status; other answers are not its own.
} state;

void build_window() {
    state.window = add_dialog({.title = Text::autotranslation_title, .id = "CVBS", .width = 25, .height = 55},
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_BOOST_LIST))),
                              button_row(state.buttons, {Text::boost_copy_link}, RID_BOOST_BUTTON));
}

int32_t required_level(const ChannelBoostInfo& status) {
    if (status.needed > 0)
        return status.needed;
    const uint8_t level = status.level_minima[static_cast<size_t>(BoostFeature::channel_autotranslation)];
    return level != 0 ? level : default_autotranslation_level;
}

/// "**" pairs become bold.
std::string with_bold(std::string_view text) {
    std::string shown;
    bool bold = false;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.substr(at, 2) == "**") {
            shown += bold ? "\x1bn"
                          : "\x1b"
                            "b";
            bold = !bold;
            ++at;
        } else {
            shown += text[at];
        }
    }
    return shown;
}

void gui_boost_page_fill() {
    const ChannelBoostInfo& status = *state.status;
    const ListRefill refill = state.rows.refill(*state.list);
    const bool has_next = status.next_level > 0;
    const int32_t start = has_next ? std::max(status.boosts - status.level_start, 0) : std::max(status.boosts, 1);
    const int32_t end = has_next ? std::max(status.next_level, status.boosts + 1) - status.level_start : start;
    const int32_t shown_level = has_next ? status.level : std::max(status.level - 1, 0);
    const std::string levels =
        format_text("%s\t%s", cat_format(Text::level_n, shown_level), cat_format(Text::level_n, shown_level + 1));
    const std::string boosts = format_text("%ld", status.boosts);
    state.rows.add({.kind = ListKind::level_bar,
                    .data = static_cast<uint32_t>(std::max(start, 0)),
                    .flags = LevelBarFlag::current(static_cast<unsigned>(std::max(end, 1))),
                    .text = levels,
                    .text2 = boosts});
    state.rows.add(note_row(cat_text(Text::autotranslation_title), NoteFlag::plain | NoteFlag::bold));
    const std::string text =
        with_bold(cat_format(Text::autotranslation_needs_level, required_level(status))) + "\n\n"
        + std::string(cat_text(edit_state().is_broadcast() ? Text::ask_channel_boosts : Text::ask_group_boosts));
    state.rows.add(note_row(text, NoteFlag::plain));
    state.rows.add({.kind = ListKind::link_box, .text = status.boost_link.view()}, Tag::link);
}

void copy_link() {
    if (!state.status || state.status->boost_link.empty())
        return;
    // Says so only when the clipboard took it.
    if (gui_copy_message_text(state.status->boost_link.view()))
        state.list->set(MUIA_ListPanel_InfoText, cat_text(Text::boost_link_copied));
}

void gui_boost_status_show(std::unique_ptr<ChannelBoostInfo> status) {
    if (!state.window)
        build_window();
    state.status = std::move(status);
    gui_boost_page_fill();
    open_dialog(state.window);
}

void take_status(WorkerMsg& event) {
    auto status = event.data.take<ChannelBoostInfo>();
    if (!status || !std::exchange(state.asked, false) || status->dialog != edit_state().chat)
        return;
    gui_boost_status_show(std::move(status));
}

} // namespace

bool gui_autotranslation_locked() {
    const EditState& edit = edit_state();
    const uint8_t minimum =
        edit.summary ? edit.summary->boost_levels[static_cast<size_t>(BoostFeature::channel_autotranslation)] : 0;
    return edit.row.level < (minimum != 0 ? minimum : default_autotranslation_level);
}

void gui_boost_status_ask() {
    state.asked = gui_send_cmd(WCMD_CHANNEL_COLOR_SET, edit_state().chat, autotranslation_purpose);
}

void register_boosts_page(Registry& app) {
    app.owns(state);
    app.on_id(RID_BOOST_BUTTON, copy_link);
    app.on_id(RID_BOOST_LIST, [] {
        if (state.rows.clicked() == Tag::link)
            copy_link();
    });
    app.on_event(WEVT_CHANNEL_COLOR, take_status);
}
