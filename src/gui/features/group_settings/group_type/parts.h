#pragma once

// What the files of "Group type" and "Too Many Public Links" share.

#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/session.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/channel_setup.h"
#include "worker/protocol/records/usernames.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grouptype_parts {

using mui::keep;

inline constexpr size_t longest_link = 39;
inline constexpr size_t shortest_link = 5;
/// A name that no one can hold: the service refuses it as invalid, unless the account may make no more chats
/// public, which it says first.
inline constexpr std::string_view probe_username = ".bad.";

enum class Role {
    public_type,
    private_type,
    primary_link,
    link_buttons,
    joiners,
    join_to_send,
    join_request,
    protection,
    username
};

struct TypeWindow {
    mui::Window* window = nullptr;
    ListPanel* types = nullptr;
    ListPanel* settings = nullptr; ///< Null in "Invite link", which has one list.
    PanelButton* buttons = nullptr;
};

struct GroupTypeState {
    TypeWindow group_type;
    TypeWindow invite_link;
    TypeWindow* current = &group_type;
    ChatListRow chat;       ///< Copied when the window opens.
    bool read_only = false; ///< The chat's type is not to be changed here: only the link, and "Close".
    InputGroup* link_group = nullptr;
    TextEdit* link_field = nullptr;
    RowActions<Role> type_rows;
    RowActions<Role> setting_rows;
    std::vector<UsernameList::Username> usernames; ///< In the order shown.
    int32_t first_username_row = -1;
    bool order_changed = false;
    bool username_op = false;      ///< A hide or show waits for its answer.
    bool username_showing = false; ///< That it is a show.

    bool is_public = false;
    bool join_to_send = false;
    bool join_request = false;
    bool no_forwards = false;
    bool may_go_public = true;
    bool links_pending = false;          ///< The chat's own links have been asked for.
    std::optional<std::string> saving;   ///< The link of a save that waits for the links, to ask about them.
    std::optional<std::string> checking; ///< The name that the worker checks now.
    std::string verified;                ///< The last name found free.

    // Too Many Public Links
    mui::Window* links_window = nullptr;
    ListPanel* links_list = nullptr;
    PanelButton* links_buttons = nullptr;
    RowActions<size_t> link_rows;
    std::unique_ptr<UsernameList> public_chats;
    bool revoking = false;
    DialogIndex links_chat = no_dialog; ///< The chat that wants a public link, for which one is to be revoked.
};

extern GroupTypeState state;

bool is_channel();
TypeWindow& current();

// Building and filling
void build_window();
void build_invite_window();
void gui_grouptype_switch(bool use_invite_link);
void gui_grouptype_buttons();
void gui_grouptype_page_fill();

// The link check
void gui_set_link_check_status(TextId text, bool good);
std::string typed_link();
void gui_check_public_link(const std::string& name);
void gui_grouptype_link_check();
void take_check(const ChannelSetupAnswer& answer);

// The usernames
std::string gui_usernames_active_text();
void username_menu(size_t index);
void toggle_username(size_t index);
void username_refused(int32_t rc, std::string_view error, const UsernameList& list);
void reorder();

// The choices
void ask_for_public_chats();
void choose_type(bool to_public);
void click(RowActions<Role>& rows, ListPanel* list);

// Saving
void gui_grouptype_confirm_links(const std::string& link);
void gui_grouptype_save();
void gui_grouptype_apply(const std::string& link, int32_t apply_to_links);
void press_button();
void gui_grouptype_sync_settings();

// Opening
void take_links(DialogIndex chat);
void gui_grouptype_window_open();
void gui_grouptype_invite_link_open(DialogIndex group);

// Too Many Public Links
void open_public_links(DialogIndex chat);
void revoke_clicked();
void take_usernames(UsernamesAnswer& answer);

} // namespace grouptype_parts
