// The settings of translation, opened from the Settings window's "Language".

#include "gui/app/registry.h"
#include "gui/features/session/session.h"
#include "gui/features/settings/settings.h"
#include "gui/features/translation/language_chooser.h"
#include "gui/features/translation/parts.h"
#include "gui/features/translation/translate_settings.h"
#include "gui/features/translation/translation.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/settings.h"
#include "texts/translation.h"
#include "worker/protocol/chat_row.h"

namespace {

// Names what a click on a list entry means; `none` is for the note, which does nothing.
enum class Row : uint32_t { none, show_button, whole_chats, skip_list };

// `rows` runs parallel to the entries of `list`: the same index names the same row in both.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    std::vector<Row> rows;
} state;

// False as well while there is no row for the user's own account.
bool is_premium() {
    const ChatListRow* own = gui_own_row();
    return own && own->has(RowFlag::premium);
}

ListFlags switch_flags(bool on) {
    return SwitchFlag::plain | (on ? ListFlag::checked : 0);
}

// The one place where entries are added, so that the list and `rows` grow together and click_row()
// can turn an entry's index into its meaning.
void add(Row row, const ListRow& entry) {
    state.list->call(MUIM_ListPanel_AddEntry, entry);
    state.rows.push_back(row);
}

void fill() {
    if (!state.window)
        return;
    // Quiet spans the whole rebuild, from the clearing to the last entry, and has to be switched
    // off again at the end.
    state.list->set(MUIA_ListPanel_Quiet, true);
    state.list->call(MUIM_ListPanel_Clear);
    state.rows.clear();
    const bool premium = is_premium();
    add(Row::show_button, {.kind = ListKind::toggle,
                           .flags = switch_flags(tr_show_button()),
                           .text = cat_text(Text::translate_show_button)});
    // Without premium the switch is disabled and unchecked whatever the preference says, but the
    // row keeps its meaning, so that a click can explain why.
    add(Row::whole_chats,
        {.kind = ListKind::toggle,
         .flags = premium ? switch_flags(tr_translate_chats()) : SwitchFlag::plain | ListFlag::disabled,
         .text = cat_text(Text::translate_entire_chats)});
    const std::string summary = tr_skip_summary();
    // The list is offered only while something uses it: the menu entry, or whole chats, which
    // count only with premium. With both off, the note moves up to index 2, which is why clicks go
    // by `rows` and not by fixed numbers.
    if (tr_show_button() || (premium && tr_translate_chats()))
        add(Row::skip_list,
            {.kind = ListKind::key_value, .text = cat_text(Text::translate_do_not_translate), .text2 = summary});
    add(Row::none, note_row(cat_text(Text::translate_settings_note)));
    state.list->set(MUIA_ListPanel_Quiet, false);
}

void build() {
    state.window = add_dialog(
        {.title = Text::translate_settings_title, .id = "CVTR", .width = 25, .height = 40, .covers_opener = true},
        list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_TRANSLATE_SETTINGS_ROW))),
        closing_button_row(Text::button_close));
}

void click_row() {
    // The event may carry no entry at all, so the index is checked against `rows` before use. A
    // click does not refill the list here; the setters announce the change through the host's
    // `changed` hook.
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    if (index < 0 || index >= std::ssize(state.rows))
        return;
    switch (state.rows[static_cast<size_t>(index)]) {
    case Row::show_button:
        return tr_set_show_button(!tr_show_button());
    case Row::whole_chats:
        if (is_premium())
            return tr_set_translate_chats(!tr_translate_chats());
        Requester_Message(state.window, {}, cat_text(Text::translate_realtime_title), cat_text(Text::done_button), "%s",
                          cat_text(Text::translate_realtime_premium));
        return;
    case Row::skip_list:
        return tr_open_skip_chooser();
    case Row::none:
        return;
    }
}

} // namespace

void gui_translate_settings_open() {
    if (!state.window)
        build();
    // The list is filled at each opening, because gui_translate_settings_refill() passes over
    // changes while the window is closed.
    fill();
    open_dialog(state.window, state.list);
}

void gui_translate_settings_refill() {
    if (is_open(state.window))
        fill();
}

void register_translate_settings_window(Registry& app) {
    app.owns(state);
    app.on_id(RID_TRANSLATE_SETTINGS_ROW, click_row);
    // Premium is read from the user's own row, so a change there can enable or disable the switch
    // for whole chats.
    app.on(own_row_changed, gui_translate_settings_refill);
    gui_settings_on_action(SettingsAction::language, gui_translate_settings_open);
}
