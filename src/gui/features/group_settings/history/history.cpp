// "Chat history for new members": whether those who join see the messages from before. Saved with Edit group.

#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "texts/group_settings.h"

namespace {

enum class Choice { visible, hidden };

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Choice> rows;
    bool hidden = false; ///< As chosen on the page, until it is saved into the settings.
} state;

void build_window() {
    state.window = add_dialog({.title = Text::history_for_new_members,
                               .id = "CVHV",
                               .width = 25,
                               .height = 25,
                               .close_id = RID_HISTORY_CLOSE},
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_HISTORY_LIST))),
                              button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_HISTORY_BUTTONS));
}

void gui_fill_history_visibility() {
    const ListRefill refill = state.rows.refill(*state.list);
    for (const auto& [choice, label] :
         {std::pair(Choice::visible, Text::history_visible), std::pair(Choice::hidden, Text::history_hidden)}) {
        const bool chosen = state.hidden == (choice == Choice::hidden);
        state.rows.add({.kind = ListKind::radio, .flags = chosen ? ListFlag::checked : 0, .text = cat_text(label)},
                       choice);
    }
}

void open_page() {
    if (!state.window)
        build_window();
    state.hidden = edit_state().history_hidden.now;
    gui_fill_history_visibility();
    open_dialog(state.window);
}

void choose() {
    const auto choice = state.rows.clicked();
    if (!choice || state.hidden == (*choice == Choice::hidden))
        return;
    state.hidden = *choice == Choice::hidden;
    gui_fill_history_visibility();
}

void save_or_cancel() {
    close_dialog(state.window);
    if (state.buttons->get(MUIA_PanelButton_Value) != 0)
        return;
    edit_state().history_hidden.now = state.hidden;
    gui_chat_settings_fill();
}

} // namespace

void register_history_page(Registry& app) {
    app.owns(state);
    app.on_id(RID_HISTORY_LIST, choose);
    app.on_id(RID_HISTORY_BUTTONS, save_or_cancel);
    app.on_id(RID_HISTORY_CLOSE, [] { close_dialog(state.window); });
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::history, open_page); });
}
