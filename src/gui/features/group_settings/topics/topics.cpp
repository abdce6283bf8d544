// "Topics": whether the group is divided into topics, and whether they show as tabs or as a list. Saved with Edit
// group.

#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "texts/group_settings.h"

namespace {

// The rows that react to a click. Notes, headers and the spacer are added without a value.
enum class TopicsRow { enable, tabs, list };

// The page works on its own copies of the two switches. Cancel needs no undoing, because the next
// opening reads them from the settings again.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<TopicsRow> rows;
    bool enabled = false; ///< As chosen on the page, until it is saved into the settings.
    bool tabs = false;
} state;

void build_window() {
    state.window = add_dialog({.title = Text::topics, .id = "CVTB", .width = 25, .height = 35},
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_TOPICS_ENTRY))),
                              button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_TOPICS_BUTTONS));
}

// Runs after each click as well as on opening, since switching topics on or off adds or removes
// the layout rows.
void gui_fill_topics_settings() {
    const ListRefill refill = state.rows.refill(*state.list);
    state.rows.add(note_row(cat_text(Text::topics_note)));
    state.rows.add({.kind = ListKind::toggle,
                    .flags = SwitchFlag::plain | (state.enabled ? ListFlag::checked : 0),
                    .text = cat_text(Text::topics_enable)},
                   TopicsRow::enable);
    if (!state.enabled)
        return;
    state.rows.add(spacer_row());
    state.rows.add(header_row(cat_text(Text::topics_layout)));
    // Both radio rows are drawn from `tabs`, so exactly one of them is checked.
    state.rows.add(
        {.kind = ListKind::radio, .flags = state.tabs ? ListFlag::checked : 0, .text = cat_text(Text::forum_tabs)},
        TopicsRow::tabs);
    state.rows.add(
        {.kind = ListKind::radio, .flags = state.tabs ? 0 : ListFlag::checked, .text = cat_text(Text::forum_list)},
        TopicsRow::list);
    state.rows.add(note_row(cat_text(Text::topics_layout_note)));
}

void open_page() {
    const EditState& edit = edit_state();
    // A channel's discussion group takes its topics from the channel's comments.
    if (edit.is_supergroup() && edit.row.has(RowFlag2::has_linked_chat))
        return gui_msg_topics_unavailable(edit_group_window());
    if (!state.window)
        build_window();
    // Takes `now` rather than `loaded`, so a choice kept earlier but not yet saved with the group
    // shows again.
    state.enabled = edit.forum.now;
    state.tabs = edit.forum_tabs.now;
    gui_fill_topics_settings();
    open_dialog(state.window);
}

void choose() {
    const auto row = state.rows.clicked();
    // Empty when the clicked row has no action.
    if (!row)
        return;
    if (*row == TopicsRow::enable)
        state.enabled = !state.enabled;
    else
        state.tabs = *row == TopicsRow::tabs;
    // `tabs` is not touched by the first switch, so turning topics off and on again on the page
    // brings back the same layout.
    gui_fill_topics_settings();
}

void save_or_cancel() {
    // Either button closes the page; only value 0, Save, goes on to store the choice.
    close_dialog(state.window);
    if (state.buttons->get(MUIA_PanelButton_Value) != 0)
        return;
    EditState& edit = edit_state();
    edit.forum.now = state.enabled;
    // Without topics the layout goes back to tabs: with `enabled` false and `tabs` false, true is
    // stored. The list layout is therefore kept only together with topics.
    edit.forum_tabs.now = state.enabled ? state.tabs : true;
    // Rebuilds the settings list so that it follows the values just stored.
    gui_chat_settings_fill();
}

} // namespace

void register_topics_page(Registry& app) {
    app.owns(state);
    gui_settings_page_follows_chat(app, state.window);
    app.on_id(RID_TOPICS_ENTRY, choose);
    app.on_id(RID_TOPICS_BUTTONS, save_or_cancel);
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::topics, open_page); });
}
