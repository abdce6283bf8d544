#pragma once

// The ways between the features that administer a group or channel (its settings, members, invite links, recent
// actions and creation): the windows that one opens for another, and the news that they share. The feature that owns
// a window joins its hook; the others call it without including the owner.

#include "core/catalog.h"
#include "core/time.h"
#include "gui/app/hook.h"
#include "gui/session/member_standing.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/records/channel_setup.h"
#include "worker/protocol/records/invite_links.h"
#include "worker/protocol/records/members.h"
#include "worker/protocol/records/profile_actions.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class ListPanel;
namespace mui {
class Window;
}

// Members

/// Opens the first Members window on one of the chat's lists.
inline Hook<void(const ChatListRow& chat, MemberListMode list)> open_members;
/// Opens "Member requests", the people who wait to be let into the chat.
inline Hook<void(const ChatListRow& chat)> open_join_requests;
/// A join request of the chat was let in or dismissed, and the service agreed: one fewer is pending.
inline Hook<void(DialogIndex chat)> join_request_decided;
/// Asks for a date and time in the "Restricted until" window, titled `title`, starting at `start`. `accepted` gets the
/// chosen time once the user saves one that lies ahead by at most a year; cancelling calls nothing.
inline Hook<void(TextId title, UnixTime start, std::function<void(UnixTime chosen)> accepted)> ask_until_date;
// The worker sends the people of every paged list (members, joiners of a link, join requests, administrators of the
// recent actions) through one pair of events, told apart by the tag of each request (gui/session/requests.h).

/// Offered a MemberRow that the Members windows did not ask for: a list that takes its row leaves `row` null.
inline Hook<void(MemberRow& answer)> member_row_arrived;
/// Every MembersPageEnd, after the Members windows have seen it.
inline Hook<void(const MembersPageEnd& end)> member_page_done;
/// Opens the service's account that explains why adding people is limited (the "Learn more" of such refusals).
inline Hook<void()> open_spam_info;
/// Every answer to a profile action, after the member editors have seen it.
inline Hook<void(const ProfileActionDone& answer)> profile_action_done;
/// A join of `chat` was sent, from the chat's bar or the panel's button: until its answer comes as a
/// `profile_action_done`, each of them says that it waits and takes no click.
inline Hook<void(DialogIndex chat)> join_sent;
/// Reads a MemberStatus answer of `chat` into `states`. When it is about `pending`: with `edit` it opens the
/// restrictions editor for him (to look only, for the creator and administrators); with `learn` it says whether he is
/// known to be banned.
inline Hook<bool(const MemberStatus& answer, const ChatListRow& chat, const LogMenuUser& pending,
                 LogUserStates& states)>
    restriction_reply;
/// Opens the restrictions editor of `chat` for `user`. A restricted member's rights and date are shown as they stand.
inline Hook<void(bool view_only, MemberStanding standing, uint32_t rights, UnixTime until, const ChatListRow& chat,
                 const LogMenuUser& user)>
    open_restriction_editor;

// Settings

/// "Edit group" opened for another chat than before: the pages and windows that served the one before close.
inline Hook<void(DialogIndex chat)> settings_chat_changed;
/// The counters and settings of a chat, as ChatSummary brings them; `abilities` are `ChatAbility` bits.
inline Hook<void(DialogIndex chat, int32_t abilities, const ChatMemberSummary& summary)> chat_summary_arrived;
/// Whether `chat` is the one that "Edit group" serves, or last served.
inline Hook<bool(DialogIndex chat)> is_edited_chat;
/// The "Edit group" window while it is open on `chat`, for what is told over it; else null.
inline Hook<mui::Window*(DialogIndex chat)> edited_chat_window;
/// A short word in the settings list of "Edit group", while it is built.
inline Hook<void(std::string_view text)> settings_notice;
/// Whether `chat` now belongs to a community, and to which, as a change in "Community" has left it.
inline Hook<void(DialogIndex chat, bool in_community, PeerKey community, std::string_view title)> community_changed;
/// Every ChannelSetupAnswer, after New Channel has seen it; its step tells which window it answers.
inline Hook<void(const ChannelSetupAnswer& answer)> channel_setup_answered;
/// Opens "Too Many Public Links": the account's public chats, one of which may give up its link for `chat`.
inline Hook<void(DialogIndex chat)> open_public_links_choice;
/// A public chat gave up its link in "Too Many Public Links" so that `chat` may have one.
inline Hook<void(DialogIndex chat)> public_link_freed;
/// The service has answered on a chat's new photo: taken, or refused.
inline Hook<void(DialogIndex chat)> chat_photo_answered;

// Invite links

/// Opens "Invite links" with the account's own links of the chat.
inline Hook<void(const ChatListRow& chat)> open_invite_links;
/// Every answer to an operation on links (the first InviteLinksAnswer of each, without links), such as a join request
/// accepted.
inline Hook<void(const InviteLinksAnswer& answer)> invite_link_answered;
/// The links of a chat have arrived, or could not be had, whether or not "Invite links" is open.
inline Hook<void(DialogIndex chat)> invite_links_arrived;
/// Loads the account's own links of the chat without showing them, for another window that shows its primary link.
/// When it `shows_primary` and the chat has none yet, one is asked for. False when nothing could be asked.
inline Hook<bool(const ChatListRow& chat, bool shows_primary)> load_invite_links;
/// How many links of the chat exist, the account's own and the other administrators', once they are loaded.
inline Hook<std::optional<int32_t>(DialogIndex chat)> invite_links_total;
/// How many of the account's own links of the chat are active, as the service counts them, once they are loaded.
inline Hook<std::optional<int32_t>(DialogIndex chat)> own_active_invite_links;
/// Opens the "QR Code" window for a link.
inline Hook<void(std::string_view link)> open_invite_qr;

/// How the primary link of a chat looks in a list, once its links are loaded.
struct PrimaryLinkLook {
    std::string link;   ///< Without its scheme.
    std::string joined; ///< "%ld joined", empty when nobody has.
    std::string keys;   ///< The peer keys of the latest joiners, in hexadecimal, tab-separated.
};
inline Hook<std::optional<PrimaryLinkLook>(DialogIndex chat)> primary_link_look;
/// The account's own primary link of the chat, whole; empty while it is not known.
inline Hook<std::string(DialogIndex chat)> primary_invite_link;

/// The rows of the primary link: the link itself, its copy and share buttons, and its joiners.
enum class PrimaryLinkPart : uint8_t { link, buttons, joiners };
/// A click on such a row in `list`, as the same row in "Invite links" answers it.
inline Hook<void(mui::Window* over, ListPanel& list, PrimaryLinkPart part)> primary_link_clicked;

// Creating

/// Opens the picker that adds members to an existing group, or subscribers to a channel; `members` are left out.
inline Hook<void(const ChatListRow& chat, std::span<const PeerKey> members)> open_add_members;
/// The account's default auto-delete period in seconds, that a new group takes; below 1 for none or while not known.
inline Hook<int32_t()> default_auto_delete;
/// The first chat that the last add or invite of the chat picker went to, while that send is the latest; null before
/// any.
inline Hook<const ChatListRow*()> picker_kept_first;
/// Opens "Community" for a group or channel, to make one for it or to add it to one.
inline Hook<void(const ChatListRow& chat)> open_community_choice;
/// Opens "New Group" with a name made from the channel's, to be its discussion group. `created` gets the group once the
/// service has made it; closing the window calls nothing.
inline Hook<void(const ChatListRow& channel, std::function<void(DialogIndex group)> created)> open_new_discussion_group;

// Recent actions

/// Opens the recent actions of a group or channel.
inline Hook<void(DialogIndex chat)> open_recent_actions;
