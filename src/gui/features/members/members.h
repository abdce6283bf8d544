#pragma once

// The member lists of a group or channel (members, administrators, exceptions, removed users), and the editors of one
// member's administrator rights, restrictions and tag.

#include "core/catalog.h"
#include "core/time.h"
#include "gui/app/hook.h"
#include "gui/session/open_hooks.h"
#include "worker/protocol/administration.h"

#include <functional>
#include <string>
#include <vector>

struct WorkerMsg;
struct ProfileActionDone;

class Registry;

void register_members(Registry& app);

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
// recent actions) through one pair of events, told apart by the chat and a tag.

/// A fresh tag for a WCMD_MEMBERS or WCMD_MEMBER_INFO request, which no other list uses.
int32_t gui_next_member_tag();

/// Opens the service's account that explains why adding people is limited (the "Learn more" of such refusals).
void gui_open_spam_info();

/// Offered a WEVT_MEMBER_ROW that the Members windows did not ask for: a list that takes its row clears `event.data`.
inline Hook<void(WorkerMsg& event)> member_row_arrived;
/// Every WEVT_MEMBERS_DONE, after the Members windows have seen it.
inline Hook<void(const WorkerMsg& event)> member_page_done;
/// Every answer to a profile action, after the member editors have seen it.
inline Hook<void(const ProfileActionDone& answer)> profile_action_done;

// The recent actions' user menu asks the service how a user stands before it offers to lift a ban, and restricts a
// user through the restrictions editor.

/// The user whom that menu is about.
struct LogMenuUser {
    std::string id_text; ///< In decimal.
    std::string name;
    PeerKey peer_key = 0;
};

enum class LogUserState : uint8_t { unknown = 0, not_banned = 1, banned = 2 };

/// Whether users of the log's chat are known to be banned. Holds the last 32 users; the oldest entry makes room.
class LogUserStates {
public:
    static constexpr size_t capacity = 32;

    void set(std::string_view id_text, LogUserState state);
    LogUserState get(std::string_view id_text) const;
    void clear() { m_entries.clear(), m_next = 0; }

private:
    std::vector<std::pair<std::string, LogUserState>> m_entries;
    size_t m_next = 0;
};

/// A member's standing in a WEVT_MEMBER_STATUS answer.
enum class MemberStanding : int32_t { member = 0, creator = 1, admin = 2, restricted = 3, banned = 4, left = 5 };

/// The tag of WCMD_MEMBER_STATUS: only learn how the user stands, or open the restrictions editor with the answer.
enum class MemberStatusUse : int32_t { learn = 0, edit = 1 };

/// Reads a WEVT_MEMBER_STATUS answer of `chat` into `states`. When it is about `pending`: with `edit` it opens the
/// restrictions editor for him (to look only, for the creator and administrators); with `learn` it says whether he is
/// known to be banned.
bool gui_restriction_reply(MemberStatusUse use, bool failed, std::string_view text, const ChatListRow& chat,
                           const LogMenuUser& pending, LogUserStates& states);

/// Opens the restrictions editor of `chat` for `user`. A restricted member's rights and date are shown as they stand.
void gui_restriction_editor_from_reply(bool view_only, MemberStanding standing, uint32_t rights, UnixTime until,
                                       const ChatListRow& chat, const LogMenuUser& user);
