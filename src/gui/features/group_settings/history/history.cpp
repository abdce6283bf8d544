// "Chat history for new members": whether those who join see the messages from before. Saved with Edit group.

#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/group_settings.h"

#include <tuple>

namespace {

// Lets the user pick one of two radio rows and keeps the pick in the page's own state until it is
// saved. open_page loads it from edit_state(), choose changes it and redraws, and save_or_cancel
// writes it back, from where it goes out with Edit group. Cancelling and closing both pass through
// gui_confirm_discard_changes. The window is built at the first opening and used again after that.
enum class Choice { visible, hidden };

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Choice> rows;
    bool hidden = false; ///< As chosen on the page, until it is saved into the settings.
    bool hidden_at_opening = false;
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
    const TextId hidden_note =
        edit_state().is_basic_group() ? Text::history_hidden_note_basic : Text::history_hidden_note;
    for (const auto& [choice, label, note] :
         {std::tuple(Choice::visible, Text::history_visible, Text::history_visible_note),
          std::tuple(Choice::hidden, Text::history_hidden, hidden_note)}) {
        // With hidden false the visible row matches, as false equals false; with hidden true the
        // other one does. Exactly one row is checked.
        const bool chosen = state.hidden == (choice == Choice::hidden);
        state.rows.add({.kind = ListKind::radio,
                        .flags = chosen ? ListFlag::checked : 0,
                        .text = cat_text(label),
                        .text2 = cat_text(note)},
                       choice);
    }
}

void open_page() {
    if (!state.window)
        build_window();
    // Both are loaded at each opening from the value Edit group holds now, so a choice discarded
    // last time does not come back.
    state.hidden = state.hidden_at_opening = edit_state().history_hidden.now;
    gui_fill_history_visibility();
    open_dialog(state.window);
}

void choose() {
    const auto choice = state.rows.clicked();
    // A click on the row already chosen changes nothing and saves a refill.
    if (!choice || state.hidden == (*choice == Choice::hidden))
        return;
    state.hidden = *choice == Choice::hidden;
    gui_fill_history_visibility();
}

} // namespace

/// Closes the page, asking first when the choice was changed since it opened. Returns the answer: 1 when it closed.
int gui_confirm_discard_changes() {
    // A page that was never built has nothing to lose, so it counts as closed.
    if (!state.window)
        return 1;
    int answer = 1;
    // The values are compared, not the clicks: changing the choice and changing it back asks
    // nothing.
    if (state.hidden != state.hidden_at_opening)
        answer = Requester_Message(state.window, {}, cat_text(Text::program_name), cat_text(Text::buttons_close_anyway),
                                   "%s", cat_text(Text::discard_changes_question));
    if (answer == 1)
        close_dialog(state.window);
    return answer;
}

namespace {

void save_or_cancel() {
    // "Save" is the first button, value 0; the other one goes through the question.
    if (state.buttons->get(MUIA_PanelButton_Value) != 0)
        return (void)gui_confirm_discard_changes();
    close_dialog(state.window);
    // Only the edit state changes here, and the refill after it lets Edit group show the new
    // value.
    edit_state().history_hidden.now = state.hidden;
    gui_chat_settings_fill();
}

} // namespace

void register_history_page(Registry& app) {
    app.owns(state);
    gui_settings_page_follows_chat(app, state.window);
    app.on_id(RID_HISTORY_LIST, choose);
    app.on_id(RID_HISTORY_BUTTONS, save_or_cancel);
    app.on_id(RID_HISTORY_CLOSE, [] { gui_confirm_discard_changes(); });
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::history, open_page); });
}
