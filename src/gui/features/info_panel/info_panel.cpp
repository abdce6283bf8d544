// Showing and hiding the panel, and the way from the open chat's profile to others and back.

#include "gui/app/registry.h"
#include "gui/features/info_panel/parts.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/option_bytes.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "texts/chats.h"
#include "worker/protocol/records/chat_info.h"

namespace {

struct {
    DialogIndex chat = no_dialog;
    std::optional<ProfileKind> other_profile; ///< Nothing for the open chat's own.
    bool shows_section = false;
    bool opened_for_profile = false; ///< The panel was hidden before, and closes with the profile.
    bool wanted = true;              ///< The user's choice; the panel stands beside a chat or a profile only.
} state;

InfoParts parts;

ChatList& list() {
    return *parts.list;
}

bool is_shown() {
    return state.wanted;
}

/// With no chat open there is nothing to show, so the panel keeps the user's choice out of sight.
void show_panel(bool shown) {
    state.wanted = shown;
    const bool has_contents = state.chat != no_dialog;
    show_object(parts.divider, shown && has_contents);
    show_object(parts.panel, shown && has_contents); // the layout lights the header's button while it is in sight
    gui_set_menu_check(parts.menu_show_info, shown);
}

void put_in_place_of_chat(bool in_place) {
    if (parts.chat_and_panel)
        main_window_info_in_place_of_chat(*parts.chat_and_panel, in_place);
}

/// The user asks for the panel: where it has no room beside the chat, it takes the chat's place.
void ask_for_panel() {
    show_panel(true);
    put_in_place_of_chat(true);
}

void empty_list() {
    list().call(MUIM_ChatList_Clear);
    list().set(MUIA_ChatList_EmptyText, "");
}

std::string_view header_title() {
    if (!state.other_profile || state.other_profile == ProfileKind::chat)
        return {};
    return cat_text(info_shows_own_profile() ? Text::my_profile : Text::user_info);
}

PeerKey open_subchat_peer() {
    const ChatListRow* row = gui_current_row();
    return row && row->has(RowFlag::thread_view) && row->has(RowFlag2::saved_subchat) ? row->subchat_peer_key : 0;
}

void show_profile(DialogIndex chat, std::optional<ProfileKind> kind) {
    state.chat = chat;
    state.other_profile = kind;
    state.opened_for_profile &= kind.has_value();
    show_panel(state.wanted);
    gui_close_peer_search();
    info_overlay_closer();

    const bool can_go_back = kind == ProfileKind::user || kind == ProfileKind::chat;
    parts.header->set(MUIA_ChatList_Title(header_title()), MUIA_ChatList_BackButton(can_go_back));
    list().set(MUIA_ChatList_BackButton(can_go_back), MUIA_ChatList_NoMediaCounts(info_shows_own_profile()),
               MUIA_ChatList_HighlightPeer(open_subchat_peer()));
    gui_info_reload();
}

void show_open_chat() {
    show_profile(gui_current_chat(), std::nullopt);
}

/// A chat that opens or closes comes to the front, and a panel that has no room beside it steps aside.
void follow_open_chat() {
    put_in_place_of_chat(false);
    show_open_chat();
}

void go_back() {
    if (info_overlay_closer())
        return;
    if (state.shows_section)
        gui_info_reload();
    else if (state.other_profile)
        show_open_chat();
}

/// The close icon leads back from another profile, and only then closes the panel. A panel that has stepped aside for
/// want of room is not in sight, and its unlit button asks for it again rather than taking the choice back.
void toggle_panel() {
    if (!is_shown() || !parts.panel->is_shown()) {
        ask_for_panel();
        return;
    }
    if (state.other_profile)
        app_return_id(RID_INFO_PANEL_BACK);
    if (!state.other_profile || std::exchange(state.opened_for_profile, false))
        show_panel(false);
}

void follow_menu() {
    const bool wanted = parts.menu_show_info->get(MUIA_Menuitem_Checked);
    if (!wanted && state.other_profile)
        app_return_id(RID_INFO_PANEL_BACK);
    if (wanted)
        ask_for_panel();
    else
        show_panel(false);
}

void open_clicked_link() {
    gui_open_address(std::string(list().get(MUIA_ChatList_ClickedLink)));
}

bool close_search() {
    const bool was_shown = parts.search_group->get(MUIA_ShowMe);
    gui_close_peer_search();
    return was_shown;
}

bool close_focused_search() {
    return gui_main_window()->active_object() == parts.search_field && close_search();
}

void toggle_search() {
    if (parts.search_group->get(MUIA_ShowMe)) {
        gui_close_peer_search();
        return;
    }
    show_object(parts.search_group, true);
    list().set(MUIA_ChatList_SearchToggle, true);
    gui_main_window()->set(MUIA_Window_ActiveObject, parts.search_field);
}

void build_panel(const MainWindow& window) {
    parts = {.divider = window.info_divider,
             .panel = window.info_panel,
             .chat_and_panel = window.right_group,
             .header = window.info_header,
             .search_group = window.info_search_group,
             .search_field = window.info_search_field,
             .list = window.info_list,
             .chat_header = window.chat_header,
             .chat_list = window.chat_list,
             .message_field = window.message_field,
             .menu_show_info = window.menu_show_info};
    for (ChatList* part : {window.chat_header, window.info_list, window.info_header})
        part->on(MUIA_ChatList_MenuClicked, raises(RID_INFO_PANEL_TOGGLE));
    for (ChatList* part : {window.info_list, window.info_header})
        part->on(MUIA_ChatList_BackClicked, raises(RID_INFO_PANEL_BACK));
    list().on(MUIA_ChatList_ClickedLink, raises(RID_PROFILE_LINK));
    list().on(MUIA_ChatList_SearchClicked, raises(RID_INFO_SEARCH_TOGGLE));
    window.info_search_close->on(MUIA_Pressed, false, raises(RID_INFO_SEARCH_CLOSE));
    window.info_search_field->forward(MUIA_String_Contents, list(), MUIA_ChatList_Filter);
    show_panel(true);
}

} // namespace

const InfoParts& info_parts() {
    return parts;
}

void register_info_panel(Registry& app) {
    app.owns(state);
    app.owns(parts);
    on_main_window(app, build_panel);
    app.on_id(RID_INFO_PANEL_TOGGLE, toggle_panel);
    app.on_id(RID_MENU_INFO_PANEL, follow_menu);
    app.on_id(RID_INFO_PANEL_BACK, go_back);
    app.on_id(RID_PROFILE_LINK, open_clicked_link);
    app.on_id(RID_INFO_SEARCH_TOGGLE, toggle_search);
    app.on_id(RID_INFO_SEARCH_CLOSE, gui_close_peer_search);
    app.on(open_profile, gui_info_show_profile);
    app.on_escape(Rank::escape_focused_search, close_focused_search);
    app.on_escape(Rank::escape_info_search, close_search);
    app.on(chat_opened, [](DialogIndex) { follow_open_chat(); });
    app.on(chat_closed, follow_open_chat);
    // A profile asked for while the connection was down never came; it is asked for again once it is back.
    app.on(connection_changed, [](bool connected) {
        if (connected && state.chat != no_dialog && !info_profile_heard())
            gui_info_reload();
    });
    register_info_contents(app);
    register_info_actions(app);
    register_info_bots(app);
    register_option_bytes(app);
    app.on(run_info_action, gui_info_action);
}

DialogIndex gui_info_chat() {
    return state.chat;
}

bool info_shows_section() {
    return state.shows_section;
}

bool info_shows_own_profile() {
    return state.other_profile == ProfileKind::own;
}

void gui_info_show_profile(DialogIndex user, ProfileKind kind) {
    state.opened_for_profile |= !is_shown();
    show_panel(true);
    show_profile(user, kind);
    put_in_place_of_chat(true);
}

void gui_info_show_section(std::string_view title) {
    state.shows_section = true;
    empty_list();
    list().set(MUIA_ChatList_SectionTitle, title);
}

void gui_info_reload() {
    state.shows_section = false;
    empty_list();
    list().set(MUIA_ChatList_SectionTitle, "");
    list().set(MUIA_ChatList_BotInfo, gui_bot_info(state.chat)); // another profile's would show its rows here
    if (state.chat == no_dialog)
        return;
    const ChatListRow* row = gui_chat_row(state.chat);
    const bool is_account = info_shows_own_profile() || (row && row->has(RowFlag::saved_messages));
    const bool as_user = state.other_profile && is_account;
    info_show_known_profile(as_user ? nullptr : row); // the own profile looks unlike the chat's row
    session.send(ChatInfoWanted{.chat = state.chat, .as_user = as_user});
}

void gui_close_peer_search() {
    if (!parts.search_group->get(MUIA_ShowMe))
        return;
    show_object(parts.search_group, false);
    parts.search_field->set(MUIA_String_Contents, "");
    list().set(MUIA_ChatList_SearchToggle, false);
}
