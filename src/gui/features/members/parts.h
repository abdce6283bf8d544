#pragma once

#include "core/catalog.h"
#include "gui/chat/list/actions.h"
#include "gui/features/members/members.h"
#include "gui/session/requests.h"
#include "worker/protocol/dialogs.h"

#include <array>
#include <optional>
#include <string>

class ChatList;
class ListPanel;
struct ProfileActionDone;
class PanelButton;
class TextEdit;
namespace mui {
class Window;
}

/// One of the two Members windows. The first shows a list of the chat; the second picks a member for the first.
struct MemberWindow {
    mui::Window* window = nullptr;
    ChatList* list = nullptr;
    TextEdit* search = nullptr;
    PanelButton* buttons = nullptr;
    ListPanel* settings = nullptr; ///< The switch above the list, where one applies.

    /// 'A' for aggressive anti-spam, 'H' for hidden members, 0 for none.
    char switch_letter = 0;
    bool switch_on = false;
    bool switch_locked = false; ///< Too few members for it yet.
    /// The chat whose switch the service is turning over: the window sleeps until it answers.
    DialogIndex switch_pending = no_dialog;
    std::string title; ///< As the window shows it while it does not wait.

    DialogIndex chat = no_dialog;
    MemberListMode kind = MemberListMode::recent;
    Requests pages{window};
    int32_t tag = 0;    ///< Of the list shown, which each of its pages brings; a new search or reload renews it.
    int32_t loaded = 0; ///< The offset of the next page.
    int32_t total = 0;
    bool loading = false;
    bool at_end = false;
    /// Why the page after the loaded ones did not come; none while none failed. It is told under the rows and asked
    /// for again when the user brings the list back to its end or clicks that line, never by itself.
    std::optional<TextId> rest_failed;
    bool may_add = false;
    bool plain_rows = false;                             ///< Administrators get no "Promoted by" lines.
    MemberListMode picker_mode = MemberListMode::admins; ///< Of the second: what the first asked for.
    ChatListRow chat_row;
    std::string search_text;
    /// A loss turned members shown as online into last seen, as the list hears of no statuses: it is loaded again once
    /// the connection is back.
    bool statuses_forgotten = false;
};

inline constexpr int first_members_window = 0;
inline constexpr int second_members_window = 1;

void gui_member_window_open(int number, MemberListMode kind, const ChatListRow& chat);
void gui_members_request(MemberWindow& record, bool restart);
/// Loads the open lists of the chat again, after one of its members has changed.
void gui_members_reload(DialogIndex chat);

/// Notes that a Members window (`over`, when it is one) asked for `action` in `chat`, for its answer to be told there.
void gui_members_asked(mui::Window* over, ProfileAction action, DialogIndex chat);
/// The Members window that asked for the answered action, while it is open; null for none. Each ask is answered once.
mui::Window* gui_members_asker(const ProfileActionDone& answer);

/// A choice from a member's menu, or one that the Members windows derived from a click.
void gui_member_admin_action(mui::Window* over, MemberAction code, const ChatListRow& chat, const ChatListRow& member);
/// Explains why adding somebody failed, by the service's error name; without an answer, that it is not known.
void gui_show_action_error(mui::Window* over, DialogIndex chat, int32_t rc, std::string_view error);
/// Explains why a change of somebody's rights or restrictions failed.
void gui_show_rights_error(mui::Window* over, DialogIndex chat, int32_t rc, std::string_view error);

/// The member tag window, opened for one member of the chat.
void gui_member_tag_open(const ChatListRow& chat, const ChatListRow& member);
void gui_member_tag_answered(const ProfileActionDone& answer);
std::string gui_member_tag_sanitise(std::string_view text);

void register_member_windows(Registry& app);
void register_member_tag(Registry& app);
void register_join_requests(Registry& app);

/// Each word of `search` begins some word of the row's name, in any order; an empty search matches all.
bool gui_join_request_matches(const ChatListRow& row, std::string_view search);
void gui_join_requests_fill();
void register_rights_editor(Registry& app);
/// Both hold for one opening only.
struct RightsEditorOptions {
    bool view_only = false;
    uint32_t preset_rights = 0; ///< What a new administrator starts with, in place of the usual rights.
    /// The member is not in the chat yet (a bot that a channel takes only so): saving adds him as an administrator.
    bool promote_after_adding = false;
};
void gui_admin_rights_open(RightsMode mode, const ChatListRow& chat, const ChatListRow& member,
                           RightsEditorOptions options = {});
