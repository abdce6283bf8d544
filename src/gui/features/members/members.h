#pragma once

// The member lists of a group or channel (members, administrators, exceptions, removed users), and the editors of one
// member's administrator rights, restrictions and tag.

#include "core/catalog.h"
#include "core/time.h"
#include "gui/app/hook.h"
#include "gui/session/group_hooks.h"
#include "gui/session/open_hooks.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/records/members.h"

#include <functional>
#include <string>
#include <vector>

struct ProfileActionDone;

class Registry;

void register_members(Registry& app);

// The worker sends the people of every paged list (members, joiners of a link, join requests, administrators of the
// recent actions) through one pair of events, told apart by the chat and a tag.

/// A fresh tag for a MembersWanted or JoinersWanted request, which no other list uses.
int32_t gui_next_member_tag();

/// Opens the service's account that explains why adding people is limited (the "Learn more" of such refusals).
void gui_open_spam_info();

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

/// Reads a MemberStatus answer of `chat` into `states`. When it is about `pending`: with `edit` it opens the
/// restrictions editor for him (to look only, for the creator and administrators); with `learn` it says whether he is
/// known to be banned.
bool gui_restriction_reply(const MemberStatus& answer, const ChatListRow& chat, const LogMenuUser& pending,
                           LogUserStates& states);

/// Opens the restrictions editor of `chat` for `user`. A restricted member's rights and date are shown as they stand.
void gui_restriction_editor_from_reply(bool view_only, MemberStanding standing, uint32_t rights, UnixTime until,
                                       const ChatListRow& chat, const LogMenuUser& user);
