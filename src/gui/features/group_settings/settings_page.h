#pragma once

// What the pages of the settings share: the chat whose window is open, its pending changes, and the rows of its list.

#include "gui/features/group_settings/group_settings.h"
#include "worker/protocol/chat_info.h"

#include <functional>
#include <optional>
#include <string>

class ListPanel;
class Registry;
namespace mui {
class Window;
}

/// The rows of the settings list, each with the action that a click on it starts.
enum class SettingsRow : uint8_t {
    none = 0,
    type = 1,
    discussion = 2,
    direct_messages = 3,
    history = 4,
    topics = 5,
    appearance = 6,
    autotranslation = 7,
    signatures = 8,
    reactions = 9,
    welcome = 10,
    permissions = 11,
    invite_links = 12,
    administrators = 13,
    members = 14,
    removed_users = 15,
    recent_actions = 16,
    add_to_community = 17,
    sticker_set = 18,
    delete_chat = 19,
    member_requests = 20,
    signature_profiles = 21,
    community = 22,
    leave_community = 23,
};

/// A switch of the page, as loaded and as the user has set it.
struct Setting {
    bool loaded = false;
    bool now = false;

    bool changed() const { return loaded != now; }
    void load(bool value) { loaded = now = value; }
};

struct TextSetting {
    std::string loaded;
    std::string now;

    bool changed() const { return loaded != now; }
    void load(std::string_view value) { loaded = now = value; }
};

/// The discussion group chosen on its page: its id in decimal, or "0" to unlink; whether its history is to be shown.
struct DiscussionChoice {
    std::string id_text;
    bool uncover_history = false;
};

struct EditState {
    DialogIndex chat = no_dialog;
    ChatListRow row;
    std::string name;
    std::string about;

    Setting signatures;
    Setting signature_profiles;
    Setting autotranslation;
    Setting history_hidden;
    Setting forum;
    Setting forum_tabs;
    TextSetting username;       ///< The public link; empty while private.
    std::string username_order; ///< The active usernames, one a line, when the user has reordered them.
    Setting join_to_send;
    Setting join_request;
    Setting no_forwards;
    int32_t apply_to_links = -1; ///< Whether a changed join approval holds for the existing links too; -1 not asked.

    std::optional<DiscussionChoice> discussion;
    std::string discussion_title;
    PeerKey discussion_key = 0;
    std::optional<int32_t> pending_price;     ///< Stars for a direct message, -1 for none, as the page has set it.
    std::optional<ChatMemberSummary> summary; ///< Only when it was received for this chat.
    std::optional<std::string> welcome_start; ///< The first words of its welcome message, once loaded; empty for none.
    int32_t abilities = 0;
    bool saving = false;

    bool is_creator() const { return row.has(RowFlag::creator); }
    bool is_admin() const { return row.has(RowFlag::admin); }
    bool is_broadcast() const { return row.kind == PeerKind::channel && row.has(RowFlag::broadcast); }
    bool is_supergroup() const { return row.kind == PeerKind::channel && !row.has(RowFlag::broadcast); }
    bool is_basic_group() const { return row.kind == PeerKind::chat; }
    bool has_right(AdminRight right) const { return is_creator() || row.admin_rights.has(right); }
    bool is_public() const { return !username.now.empty(); }
    bool may_change_info() const;
    bool can(ChatAbility ability) const { return (abilities & static_cast<int32_t>(ability)) != 0; }
};

EditState& edit_state();
mui::Window* edit_group_window();
mui::Window* gui_welcome_window();

/// Rebuilds the settings list from `edit_state`.
void gui_chat_settings_fill();

/// The list itself, and what a click on it does, for the window that holds it.
void gui_chat_settings_fill_list(ListPanel& list);
void gui_chat_settings_click();

/// For the pages: what a click on their row does.
void gui_settings_on_row(SettingsRow row, std::function<void()> action);
/// A page closes when the settings turn to another chat. `window` is the page's, which may be built later.
void gui_settings_page_follows_chat(Registry& app, mui::Window* const& window);

void register_edit_group(Registry& app);
void register_history_page(Registry& app);
void register_topics_page(Registry& app);
/// Closes "Chat history for new members", asking first when its choice changed; 1 when it closed.
int gui_confirm_discard_changes();
void register_permissions_page(Registry& app);
void register_direct_messages_page(Registry& app);
void register_reactions_page(Registry& app);
void register_group_type_page(Registry& app);
void register_discussion_page(Registry& app);
void register_welcome_page(Registry& app);
void register_my_chats(Registry& app);
void register_boosts_page(Registry& app);
void register_sticker_set_page(Registry& app);

/// Automatic translation needs a boost level that the chat has not reached.
bool gui_autotranslation_locked();
/// Opens the boost status for automatic translation once the worker has it.
void gui_boost_status_ask();
