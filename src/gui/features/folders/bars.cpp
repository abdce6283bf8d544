// The two tab bars: where the one in use stands, and its tabs and badges.

#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/draw/icons.h"
#include "gui/features/folders/parts.h"
#include "gui/kit/window_kit.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "platform/desktop/mui/timer.h"
#include "texts/chats.h"

#include <algorithm>
#include <array>

namespace {

// Stored as "1" for the bar on the left and "0" for the one on top.
constexpr std::string_view side_setting = "folders";
/// Counting goes through every chat for every folder, so a stream of events does not get it done more often.
constexpr Duration badge_interval = 250ms;

struct {
    // Empty until the first count, so that one is not put off.
    std::optional<Duration> badges_counted_at;
    // Holds at most one pending count: while it runs, refresh_badges_soon starts no other.
    mui::Timer next_count;
} state;

/// The main window's parts that the bars work on, from when it is built.
struct {
    FolderTabs* top_bar = nullptr;
    FolderTabs* side_bar = nullptr;
    GlyphButton* menu_button = nullptr;
    ChatList* chat_list = nullptr;
    mui::Menuitem* menu_folders_left = nullptr;
    mui::Menuitem* menu_folders_top = nullptr;
} parts;

// Both bars get the same selection and badges whether they are shown or not, so changing sides
// needs no refill.
std::array<FolderTabs*, 2> both_bars() {
    return {parts.top_bar, parts.side_bar};
}

FolderTab tab_for(const ChatFolder& folder) {
    if (folder.id == archive_folder_id)
        return {cat_text(Text::archive), Icon::tab_archive};
    if (folder.id == saved_messages_folder_id)
        return {cat_text(Text::saved_messages), Icon::bookmark};
    // The icon's number is used as an offset from Icon::folder_cat, so one past the known icons
    // falls back to the plain folder.
    const FolderIcon icon = to_underlying(folder.icon) < folder_icon_count ? folder.icon : FolderIcon::folder;
    return {folder.is_all_chats() ? cat_text(Text::all_chats) : folder.title.view(),
            icon_after(Icon::folder_cat, to_underlying(icon))};
}

// Set quietly, so that marking a tab from here does not count as the user picking one.
void mark_selected_tab() {
    for (FolderTabs* bar : both_bars())
        bar->set_quietly(MUIA_FolderTabs_Tabs, gui_selected_folder());
}

// The bars are marked from gui_selected_folder and not from the index, so they show the choice
// that really holds, and the bar that was not clicked follows.
void pick_tab(int32_t index) {
    select_folder(index);
    mark_selected_tab();
}

void show_archive() {
    const std::vector<ChatFolder>& folders = gui_folders().folders;
    const auto archive = std::ranges::find(folders, archive_folder_id, &ChatFolder::id);
    // A tab's index is its folder's place in the table. Without an archive folder in the table
    // nothing happens.
    if (archive != folders.end())
        pick_tab(static_cast<int32_t>(archive - folders.begin()));
}

void choose_side(bool on_left) {
    // Stored first, because gui_place_folder_bar reads the side back from the preferences.
    gui_prefs_store(side_setting, on_left ? "1" : "0");
    gui_place_folder_bar();
}

// With fewer than two folders no bar is shown, and a count that is already pending will take in
// these changes too. If the last count was at 1000 ms and a batch ends at 1100 ms, the 100 ms
// between are under 250, so the next count comes at about 1350 ms. A batch that ends at 1300 ms
// with no timer running is counted at once.
void refresh_badges_soon() {
    if (gui_folders().folders.size() < 2 || state.next_count.is_running())
        return;
    if (state.badges_counted_at && GetUpTime() - *state.badges_counted_at < badge_interval)
        state.next_count.start_once(badge_interval, refresh_folder_badges);
    else
        refresh_folder_badges();
}

void build_bars(const MainWindow& window) {
    parts = {.top_bar = window.folder_bar_top,
             .side_bar = window.folder_bar_side,
             .menu_button = window.menu_button,
             .chat_list = window.chat_list,
             .menu_folders_left = window.menu_folders_left,
             .menu_folders_top = window.menu_folders_top};
    // Each bar raises an id of its own, since the handler has to ask the clicked bar for its tab;
    // the other still stands at the earlier one.
    parts.top_bar->on(MUIA_FolderTabs_Tabs, raises(RID_FOLDER_TAB_TOP));
    parts.side_bar->on(MUIA_FolderTabs_Tabs, raises(RID_FOLDER_TAB_LEFT));
    gui_place_folder_bar();
}

} // namespace

void register_folder_bars(Registry& app) {
    app.owns(state);
    app.owns(parts);
    on_main_window(app, build_bars);
    app.on(program_settings_applied, gui_place_folder_bar);
    app.on_id(RID_FOLDER_TAB_TOP, [] { pick_tab(parts.top_bar->get(MUIA_FolderTabs_Tabs)); });
    app.on_id(RID_FOLDER_TAB_LEFT, [] { pick_tab(parts.side_bar->get(MUIA_FolderTabs_Tabs)); });
    app.on_id(RID_MENU_ARCHIVE, show_archive);
    app.on_id(RID_MENU_FOLDERS_LEFT, [] { choose_side(true); });
    app.on_id(RID_MENU_FOLDERS_TOP, [] { choose_side(false); });
    app.on_batch_end(Rank::folder_badges, refresh_badges_soon);
}

// Tabs go in the order of the folder table, which lets the rest of the code use one index for
// both.
void fill_folder_bars() {
    std::vector<FolderTab> tabs;
    for (const ChatFolder& folder : gui_folders().folders)
        tabs.push_back(tab_for(folder));
    // The side bar must be filled first: the same tabs then lose their icons for the top bar,
    // which shows text alone.
    parts.side_bar->call(MUIM_FolderTabs_SetTabs, tabs);
    for (FolderTab& tab : tabs)
        tab.icon = Icon::none;
    parts.top_bar->call(MUIM_FolderTabs_SetTabs, tabs);

    // New tabs need their mark and badges again, and the number of folders may have passed the
    // point where a bar is shown.
    mark_selected_tab();
    gui_place_folder_bar();
    refresh_folder_badges();
}

// At most one bar is visible. The menu checks follow the setting even when there are too few
// folders for a bar.
void gui_place_folder_bar() {
    const bool on_left = gui_prefs_bool(side_setting);
    gui_set_menu_check(parts.menu_folders_left, on_left);
    gui_set_menu_check(parts.menu_folders_top, !on_left);

    const bool has_folders = gui_folders().folders.size() > 1;
    show_object(parts.side_bar, has_folders && on_left);
    show_object(parts.top_bar, has_folders && !on_left);
    // The bar on the left has a menu button of its own.
    show_object(parts.menu_button, !has_folders || !on_left);
}

void refresh_folder_badges() {
    // Noted for direct calls as well, so a count after filling the bars also holds back the next
    // one from a batch.
    state.badges_counted_at = GetUpTime();
    for (int32_t index = 0; const ChatFolder& folder : gui_folders().folders) {
        const UnreadCount unread = parts.chat_list->call(MUIM_ChatList_UnreadInFolder, &folder);
        for (FolderTabs* bar : both_bars())
            bar->call(MUIM_FolderTabs_SetBadge, index, unread.count, unread.muted);
        ++index;
    }
}
