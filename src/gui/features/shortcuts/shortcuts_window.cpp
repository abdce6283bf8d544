// "Shortcuts and gestures": the keys as they are bound now.

#include "gui/app/registry.h"
#include "gui/features/shortcuts/parts.h"
#include "gui/kit/window_kit.h"
#include "integration/shortcuts/shortcut_text.h"
#include "texts/shortcuts.h"

namespace {

using enum HotkeyAction;

// Null until the first toggle builds the window. Closing leaves them set, so later toggles reuse
// the same objects.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
} state;

void add_row(std::string_view label, std::string_view keys) {
    state.list->call(MUIM_ListPanel_AddEntry,
                     ListRow{.kind = ListKind::key_value, .value = -1, .text = label, .text2 = keys});
}

// For keys written out at the call: a character such as 'o', or Hotkey::raw plus a raw key code.
// If such a key is bound elsewhere to something new, its row in fill() has to be changed by hand.
void gui_shortcut_list_add_key(uint16_t qualifier, uint16_t key, TextId label) {
    add_row(cat_text(label), hotkey_key_text({qualifier, key}));
}

// Label and keys are both looked up from the action, so these rows need no change here when its
// keys do.
void gui_shortcut_list_add_action(HotkeyAction action) {
    add_row(hotkey_action_label(action), hotkey_action_keys_text(action));
}

/// The keys of eight numbered actions as one text.
void gui_shortcut_range_text(HotkeyAction first, TextId label) {
    add_row(cat_text(label), hotkey_range_text(first));
}

void add_caption(TextId caption) {
    state.list->call(MUIM_ListPanel_AddEntry, header_row(cat_text(caption)));
}

// Runs at each opening, which is what keeps the list in step with the bindings. The list outlives
// a closed window, so without the clear the rows would double.
void fill() {
    // Quiet spans the clear and all additions; a return in between would leave the list quiet.
    state.list->set(MUIA_ListPanel_Quiet, true);
    state.list->call(MUIM_ListPanel_Clear);
    gui_shortcut_list_add_key(Hotkey::shift, '?', Text::shortcut_show_these);
    add_caption(Text::shortcut_caption_general);
    for (const HotkeyAction action : {close_window, lock, minimize, quit, search, contacts})
        gui_shortcut_list_add_action(action);
    add_caption(Text::shortcut_caption_chats);
    gui_shortcut_list_add_action(previous_chat);
    gui_shortcut_list_add_action(next_chat);
    // The first action of the run is enough: one row stands for all eight.
    gui_shortcut_range_text(pinned_chat_1, Text::shortcut_open_pinned_by_number);
    gui_shortcut_list_add_action(previous_folder);
    gui_shortcut_list_add_action(next_folder);
    gui_shortcut_range_text(all_chats_folder, Text::shortcut_open_folder_by_number);
    for (const HotkeyAction action : {archived_chats, saved_messages, chat_menu, mark_read})
        gui_shortcut_list_add_action(action);
    gui_shortcut_list_add_key(Hotkey::ctrl, Hotkey::raw + RAWKEY_TAB, Text::shortcut_quick_switcher);
    add_caption(Text::shortcut_caption_writing);
    gui_shortcut_list_add_key(0, Hotkey::raw + RAWKEY_UP, Text::shortcut_edit_last);
    gui_shortcut_list_add_key(Hotkey::ctrl, Hotkey::raw + RAWKEY_UP, Text::shortcut_reply_previous);
    gui_shortcut_list_add_key(Hotkey::ctrl, Hotkey::raw + RAWKEY_DOWN, Text::shortcut_reply_next);
    gui_shortcut_list_add_key(Hotkey::ctrl, 'o', Text::shortcut_attach);
    gui_shortcut_list_add_key(Hotkey::ctrl | Hotkey::shift, 'v', Text::shortcut_paste_plain);
    gui_shortcut_list_add_action(stash_message);
    state.list->set(MUIA_ListPanel_Quiet, false);
}

// The button and the window's own closing share one id, so both end the same way.
void build() {
    state.window = add_dialog(
        {.title = Text::shortcuts_title, .id = "CVKL", .width = 30, .height = 60, .close_id = RID_SHORTCUTS_CLOSE},
        list_row(state.list), button_row(state.buttons, {Text::shortcuts_close}, RID_SHORTCUTS_CLOSE));
}

} // namespace

void register_shortcuts_window(Registry& app) {
    app.owns(state);
}

// The close goes first because its answer tells which way to toggle. A first call builds, fills
// and opens; a second one closes; a third fills and opens again without building.
void gui_shortcuts_window_toggle() {
    if (gui_shortcuts_window_close())
        return;
    if (!state.window)
        build();
    fill();
    open_dialog(state.window, state.list);
}

// True means that this call closed an open window; the toggle stops on that.
bool gui_shortcuts_window_close() {
    if (!is_open(state.window))
        return false;
    close_dialog(state.window);
    return true;
}
