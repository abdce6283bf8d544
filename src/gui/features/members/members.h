#pragma once

// The member lists of a group or channel (members, administrators, exceptions, removed users), and the editors of one
// member's administrator rights, restrictions and tag.

#include "core/catalog.h"
#include "core/time.h"
#include "gui/app/hook.h"
#include "gui/session/group_hooks.h"
#include "gui/session/member_standing.h"
#include "gui/session/open_hooks.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/records/members.h"

#include <functional>
#include <string>
#include <vector>

struct ProfileActionDone;

class Registry;

void register_members(Registry& app);

/// Opens the service's account that explains why adding people is limited (the "Learn more" of such refusals).
void gui_open_spam_info();

// The recent actions' user menu reaches these through `restriction_reply` and `open_restriction_editor`.

/// Reads a MemberStatus answer of `chat` into `states`. When it is about `pending`: with `edit` it opens the
/// restrictions editor for him (to look only, for the creator and administrators); with `learn` it says whether he is
/// known to be banned.
bool gui_restriction_reply(const MemberStatus& answer, const ChatListRow& chat, const LogMenuUser& pending,
                           LogUserStates& states);

/// Opens the restrictions editor of `chat` for `user`. A restricted member's rights and date are shown as they stand.
void gui_restriction_editor_from_reply(bool view_only, MemberStanding standing, uint32_t rights, UnixTime until,
                                       const ChatListRow& chat, const LogMenuUser& user);
