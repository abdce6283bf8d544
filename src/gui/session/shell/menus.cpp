/*
 * Builds the menu strip, ties its items to return ids and decides which of them Ctrl with their
 * letter may choose. The view menu is made here and handed to the strip builder, which returns the
 * remaining items to be bound. Items offered a Ctrl key are remembered, because a change in the
 * shortcut table has to work out their keys again. Whether an item is enabled is settled while the
 * strip is built, so the handlers of the ids must be registered by then.
 */
#include "base/ascii.h"
#include "gui/app/app.h"
#include "gui/app/preferences.h"
#include "gui/session/shell/parts.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/text_edit.h"
#include "integration/shortcuts/hotkey.h"
#include "integration/shortcuts/shortcuts.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/menu_strip_builder.h"
#include "texts/program.h"
#include "texts/shell.h"

namespace {

constexpr std::pair<MenuLabel, TextId> menu_labels[] = {
    {MenuLabel::project, Text::menu_project},           {MenuLabel::about, Text::menu_about},
    {MenuLabel::about_mui, Text::menu_about_mui},       {MenuLabel::check_for_updates, Text::menu_check_for_updates},
    {MenuLabel::auto_update, Text::menu_auto_update},   {MenuLabel::help, Text::menu_help},
    {MenuLabel::iconify, Text::menu_iconify},           {MenuLabel::quit, Text::menu_quit},
    {MenuLabel::settings, Text::menu_settings},         {MenuLabel::program_settings, Text::menu_program_settings},
    {MenuLabel::mui_settings, Text::menu_mui_settings},
};

// Given to the strip builder as its source of labels; one that the table lacks yields an empty
// text.
std::string_view gui_menu_label(MenuLabel wanted) {
    for (const auto& [label, text] : menu_labels) {
        if (label == wanted)
            return cat_text(text);
    }
    return {};
}

// The item is borrowed from the menu strip. With `same` left at none, any action that the table
// binds to the key takes it from the item.
struct ControlKeyItem {
    mui::Menuitem* item;
    HotkeyAction same; ///< What the item does, where the shortcut table has it too.
};

// The change listener walks this list, so the items must live as long as the listener is set;
// register_menus() removes it on exit.
struct {
    std::vector<ControlKeyItem> control_key_items;
} state;

/// Ctrl with an item's letter chooses it too, where the program gives that key no other meaning: neither the editor
/// nor the shortcut table. Where the table binds it to what the item does anyway, the table's action answers.
void update_control_key(const ControlKeyItem& entry) {
    mui::Menuitem* item = entry.item;
    const HotkeyAction same = entry.same;
    const std::string_view shortcut = item->get(MUIA_Menuitem_Shortcut);
    // Only a shortcut of a single character stands for a Ctrl key; with an empty or longer one the
    // item's attribute stays as it is.
    if (shortcut.size() != 1)
        return;
    const char letter = to_lower(shortcut.front());
    const Hotkey key{Hotkey::ctrl, static_cast<uint16_t>(letter)};
    const HotkeyAction bound = hotkey_action_for_key(key);
    // For the search item with "F" the key is Ctrl and f. It is free if the table has nothing or
    // search on it, and taken if the table has another action there. The lookup with 1 must find
    // nothing at all: there even the item's own action counts as taken.
    const bool is_free = !text_edit_takes_ctrl_key(letter) && !hotkey_builtin(key)
                         && (bound == HotkeyAction::none || bound == same)
                         && hotkey_action_for_key(key, 1) == HotkeyAction::none;
    // With no action bound the item itself answers the key. With its own action bound the key is
    // only shown beside the item, as otherwise both the table and the menu would act on one press.
    const mui::ControlKey answer = bound == HotkeyAction::none ? mui::ControlKey::answered : mui::ControlKey::shown;
    item->set(MUIA_Menuitem_ControlKey, is_free ? answer : mui::ControlKey::none);
}

/// The user may give a key to another action at any time.
void update_control_keys() {
    for (const ControlKeyItem& entry : state.control_key_items)
        update_control_key(entry);
}

void offer_control_key(mui::Menuitem* item, HotkeyAction same = HotkeyAction::none) {
    // An item that the strip lacks may be passed as null and is left out of the list, so
    // update_control_key() can rely on a real item.
    if (!item)
        return;
    state.control_key_items.push_back({item, same});
    // Worked out at once, since the listener runs only when a shortcut changes later.
    update_control_key(state.control_key_items.back());
}

// The item must not be null. A plain command raises its id when it is chosen, a switch when its
// check mark changes, which is why the cause can be given.
mui::Menuitem* bind(mui::Menuitem* item, ReturnId id, mui::Attribute<bool> cause = MUIA_Menuitem_Trigger) {
    item->on(cause, raises(id));
    item->set(MUIA_Menuitem_Enabled, app_handles(id));
    return item;
}

mui::Menuitem* add_command(mui::Menu& menu, TextId title, ReturnId id, std::string_view shortcut = {}) {
    return bind(menu.add(menu_new_item(cat_text(title), shortcut)), id);
}

mui::Menuitem* add_switch(mui::Menu& menu, TextId title, ReturnId id, bool on, std::string_view shortcut = {}) {
    mui::Menuitem* item = menu.add(menu_new_item(cat_text(title), shortcut));
    // The first check mark is set before bind() installs the notification, so building the menu
    // does not raise the switch's id.
    item->set(MUIA_Menuitem_Checkit(true), MUIA_Menuitem_Toggle(true), MUIA_Menuitem_Checked(on));
    return bind(item, id, MUIA_Menuitem_Checked);
}

// The two items exclude each other like radio buttons. An exclusion mask has one bit for each
// position in the menu, so the bits are taken from the item count before either is added, and the
// two must follow each other directly. With four items already there, left_bit is 16 and top_bit
// is 32, and each item carries the bit of the other.
void add_folder_places(mui::Menu& menu, MainWindow& handles) {
    const uint32_t left_bit = 1u << menu.items().size();
    const uint32_t top_bit = left_bit << 1;
    const bool on_the_left = gui_prefs_bool("folders");
    handles.menu_folders_left = add_command(menu, Text::menu_folders_left, RID_MENU_FOLDERS_LEFT);
    handles.menu_folders_top = add_command(menu, Text::menu_folders_top, RID_MENU_FOLDERS_TOP);
    handles.menu_folders_left->set(MUIA_Menuitem_Checkit(true), MUIA_Menuitem_Exclude(top_bit),
                                   MUIA_Menuitem_Checked(on_the_left));
    handles.menu_folders_top->set(MUIA_Menuitem_Checkit(true), MUIA_Menuitem_Exclude(left_bit),
                                  MUIA_Menuitem_Checked(!on_the_left));
}

std::unique_ptr<mui::Menu> make_view_menu(MainWindow& handles) {
    auto menu = mui::make<mui::Menu>(MUIA_Menu_Title(cat_text(Text::menu_view)));
    handles.menu_show_log = add_switch(*menu, Text::menu_show_log, RID_MENU_SHOW_LOG, gui_prefs_is_on("showlog"), "L");
    offer_control_key(handles.menu_show_log);
    // Starts checked whatever the preferences hold; later changes from code go through
    // gui_set_menu_check().
    handles.menu_show_info = add_switch(*menu, Text::menu_show_info_panel, RID_MENU_INFO_PANEL, true);
    menu_add_bar(*menu);
    handles.menu_dark_theme =
        add_switch(*menu, Text::menu_dark_theme, RID_MENU_DARK_THEME, draw_theme_index() == Theme::dark);
    add_folder_places(*menu, handles);
    menu_add_bar(*menu);
    add_command(*menu, Text::menu_archive, RID_MENU_ARCHIVE);
    add_command(*menu, Text::saved_messages, RID_MENU_SAVED_MESSAGES);
    menu_add_bar(*menu);
    // The shortcut table may have search on this key already; naming that action keeps the key
    // shown beside the item.
    offer_control_key(add_command(*menu, Text::menu_search_in_chat, RID_MENU_SEARCH_IN_CHAT, "F"),
                      HotkeyAction::search);
    add_command(*menu, Text::menu_jump_to_date, RID_MENU_JUMP_TO_DATE);
    return menu;
}

} // namespace

std::unique_ptr<mui::Menustrip> make_menu_strip(MainWindow& handles) {
    MenuStripSpec spec;
    spec.program_name = cat_text(Text::program_name);
    spec.auto_update_checked = gui_prefs_is_on("autoupdate"); // the update items themselves are not offered
    spec.menus.push_back(make_view_menu(handles));
    spec.label = gui_menu_label;

    MenuStripItems items;
    // Fills `items` with pointers into the strip, so the bindings below have to come after it.
    auto strip = menu_build_strip(std::move(spec), items);
    bind(items.about, RID_MENU_ABOUT);
    bind(items.about_mui, RID_MENU_ABOUT_MUI);
    bind(items.help, RID_MENU_HELP);
    bind(items.iconify, RID_MENU_ICONIFY);
    bind(items.program_settings, RID_PROGRAM_SETTINGS);
    bind(items.mui_settings, RID_MENU_MUI_SETTINGS);
    for (mui::Menuitem* item : {items.about, items.help, items.iconify, items.program_settings})
        offer_control_key(item);
    offer_control_key(items.quit, HotkeyAction::quit);
    // Set once the items are in the list; each has had its key worked out when it was offered.
    hotkey_set_change_listener(update_control_keys);
    // Quitting goes to the application as its own return id instead of through bind(), so the item
    // is not disabled for want of a handler.
    items.quit->on(MUIA_Menuitem_Trigger,
                   [] { mui::application().call(MUIM_Application_ReturnID, MUIV_Application_ReturnID_Quit); });
    // The handle only borrows the strip; the caller receives the ownership.
    handles.menu_strip = strip.get();
    return strip;
}

void gui_set_menu_check(mui::Menuitem* item, bool checked) {
    // Set quietly, because a change of the check mark is what raises a switch's id: showing a new
    // state must not act like a choice by the user.
    if (item)
        item->set_quietly(MUIA_Menuitem_Checked, checked);
}

void register_menus(Registry& app) {
    app.owns(state);
    // Removed at the first exit rank, so that no later change of a shortcut reaches the remembered
    // items.
    app.on_exit(Rank::first, [] { hotkey_set_change_listener(nullptr); });
    app.on_id(RID_MENU_ICONIFY, [] { mui::application().set(MUIA_Application_Iconified, true); });
    // The window is looked up when the item is chosen, as it does not exist yet when the handlers
    // are registered.
    app.on_id(RID_MENU_ABOUT_MUI, [] { mui::application().call(MUIM_Application_AboutMUI, main_window().win_main); });
    app.on_id(RID_MENU_MUI_SETTINGS, [] { mui::application().call(MUIM_Application_OpenConfigWindow); });
}
