#pragma once

// The objects of the main window. They exist from `Rank::main_window` of the build phase until the program ends. The
// shell only makes them: each feature takes those that it uses through on_main_window(), at `Rank::main_window_parts`,
// and installs its own notifications there.

#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/menu.h"
#include "platform/desktop/mui/window.h"

class ButtonGrid;
class ChatList;
class ChatView;
class FolderTabs;
class GlyphButton;
class InputGroup;
class KeyCapture;
class ListPanel;
class PanelButton;
class TextEdit;

struct MainWindow {
    mui::Window* win_main = nullptr;
    mui::Group* main_root_pages = nullptr; ///< See `RootPage`.
    KeyCapture* main_key_capture = nullptr;

    // The column of the chat list. Both folder bars start hidden.
    FolderTabs* folder_bar_side = nullptr;
    FolderTabs* folder_bar_top = nullptr;
    mui::Group* chat_column = nullptr;
    mui::Group* chats_group = nullptr;
    GlyphButton* menu_button = nullptr;
    TextEdit* chat_search_field = nullptr;
    GlyphButton* lock_button = nullptr;
    PanelButton* connection_notice = nullptr; ///< Hidden while the connection is up, or nobody tries to bring it up.
    ChatList* chat_list = nullptr;

    // A forum's topics, which take the place of `chats_group`.
    mui::Group* topic_panel = nullptr;
    ChatList* topic_header = nullptr;
    mui::Group* topic_search_row = nullptr;
    GlyphButton* topic_back_button = nullptr;
    TextEdit* topic_search_field = nullptr;
    struct {
        GlyphButton* date = nullptr;
        GlyphButton* sender = nullptr;
        GlyphButton* clear = nullptr;
    } topic_buttons;
    ChatList* topic_list = nullptr;

    // The open chat
    mui::Group* right_group = nullptr;
    mui::Group* chat_area_pages = nullptr; ///< Page 0 is `chat_page`; a feature may add a page of its own.
    mui::Group* chat_page = nullptr;
    ChatList* chat_header = nullptr;
    PanelButton* selection_bar = nullptr;
    InputGroup* msg_search_group = nullptr;
    TextEdit* msg_search_field = nullptr;
    GlyphButton* msg_search_sender = nullptr; ///< Hidden in chats with one other person.
    GlyphButton* msg_search_older = nullptr;
    GlyphButton* msg_search_newer = nullptr;
    GlyphButton* msg_search_close = nullptr;
    ChatView* chat_view = nullptr;
    mui::Area* mono_font_text = nullptr; ///< Hidden; it lends its font to editors.

    // Writing
    ChatList* mention_list = nullptr;
    PanelButton* edit_bar = nullptr;
    mui::Group* compose_pages = nullptr; ///< Page 0 is `compose_bar`, page 1 `chat_action_button`.
    InputGroup* compose_bar = nullptr;
    GlyphButton* bot_menu_button = nullptr;
    GlyphButton* attach_button = nullptr; ///< Hidden while no feature handles its id, like `emoji_button`.
    TextEdit* message_field = nullptr;
    GlyphButton* auto_delete_button = nullptr;
    GlyphButton* schedule_button = nullptr;
    GlyphButton* bot_keyboard_show = nullptr;
    GlyphButton* bot_keyboard_hide = nullptr;
    GlyphButton* emoji_button = nullptr; ///< Hidden without emoji, too.
    GlyphButton* compose_divider = nullptr;
    GlyphButton* send_button = nullptr;
    PanelButton* chat_action_button = nullptr;
    ButtonGrid* bot_keyboard = nullptr;

    // The info panel; a feature may add a group of its own to its end.
    mui::Area* info_divider = nullptr; ///< The bar at its left, to be hidden with it.
    mui::Group* info_panel = nullptr;
    ChatList* info_header = nullptr;
    InputGroup* info_search_group = nullptr;
    TextEdit* info_search_field = nullptr;
    GlyphButton* info_search_close = nullptr;
    mui::Group* info_list_group = nullptr;
    ChatList* info_list = nullptr;
    mui::Group* media_group = nullptr;
    ListPanel* media_panel = nullptr;

    // The menus. Their items raise their ids already, and are disabled while no feature handles those.
    mui::Menustrip* menu_strip = nullptr;
    mui::Menuitem* menu_show_log = nullptr;
    mui::Menuitem* menu_show_info = nullptr;
    mui::Menuitem* menu_dark_theme = nullptr;
    mui::Menuitem* menu_folders_left = nullptr;
    mui::Menuitem* menu_folders_top = nullptr;
};

/// What fills the main window.
enum class RootPage { chats, login, lock };

/// For the build phase: the shell itself makes only the page of the chats.
void main_window_add_page(RootPage page, std::unique_ptr<mui::Area> contents);
bool main_window_has_page(RootPage page);

/// Does nothing for a page that nobody has added.
void main_window_show_page(RootPage page);

/// For an info panel that the user asks for: where it has no room beside the chat, it takes the chat's place in
/// `right_group` until it is hidden, the window is wide enough for both, or this is called with false, as a chat that
/// opens does. Otherwise the panel steps aside for the chat when the window narrows.
void main_window_info_in_place_of_chat(mui::Group& right_group, bool in_place);
/// In pixels at a font of this height: the least width that the chat keeps with an info panel beside it.
int readable_chat_width(int font_height);
RootPage main_window_page();
