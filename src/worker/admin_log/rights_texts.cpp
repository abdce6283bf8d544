// How the admin log words a change of somebody's role or rights.

#include "tl/flag_bits.h"
#include "worker/admin_log/log_entry.h"
#include "worker/peers/names.h"
#include "worker/session/session.h"
#include "worker/text/formats.h"

namespace {

/// The service takes a longer restriction for a permanent one.
constexpr int64_t longest_restriction = 366 * 24 * 60 * 60;

// One line of a rights list. If `bits` holds several flags, a change of any one of them brings up
// the line.
struct RightName {
    uint32_t bits;
    TextId name;
};

// Joins flags into one mask, so that several can share a name. At least one argument is needed, as
// a fold over | has no value for an empty pack.
template <typename... Right>
constexpr uint32_t bits(Right... rights) {
    return (static_cast<uint32_t>(rights) | ...);
}

// The order of the table is the order of the lines in the entry. It is built for the entry at hand
// because the name for manage_call depends on whether the chat is a broadcast.
std::vector<RightName> admin_right_names(const LogEntry& entry) {
    using enum AdminRight;
    return {{bits(change_info), Text::log_right_change_info},
            {bits(post_messages), Text::log_right_post_messages},
            {bits(edit_messages), Text::log_right_edit_messages},
            {bits(delete_messages), Text::log_right_delete_messages},
            {bits(ban_users), Text::log_right_ban_users},
            {bits(invite_users), Text::log_right_add_users},
            {bits(pin_messages), Text::log_right_pin_messages},
            {bits(add_admins), Text::log_right_add_admins},
            {bits(anonymous), Text::log_right_anonymous},
            {bits(manage_call), entry.by_kind(Text::log_right_video_chats, Text::log_right_live_streams)},
            {bits(manage_topics), Text::log_right_manage_topics},
            {bits(manage_direct_messages), Text::log_right_direct_messages},
            {bits(manage_ranks), Text::log_right_member_tags},
            {bits(manage_welcome), Text::log_right_welcome_messages}};
}

// Stickers, GIFs, games and inline share one line. If one of them is allowed while another is
// forbidden, that line appears twice, once with "+" and once with "-".
std::vector<RightName> banned_right_names(RightsOwner owner) {
    using enum BannedRight;
    return {{bits(view_messages), Text::log_right_read_messages},
            {bits(send_stickers, send_gifs, send_games, send_inline), Text::log_right_stickers},
            {bits(embed_links), Text::log_right_embed_links},
            {bits(send_polls), Text::log_right_polls},
            {bits(change_info), Text::log_right_change_info},
            {bits(invite_users), Text::log_right_add_users},
            {bits(pin_messages), Text::log_right_pin_messages},
            {bits(manage_topics), Text::log_right_create_topics},
            {bits(send_photos), Text::log_right_photos},
            {bits(send_videos), Text::log_right_videos},
            {bits(send_round_videos), Text::log_right_video_messages},
            {bits(send_audios), Text::log_right_music},
            {bits(send_voices), Text::log_right_voice},
            {bits(send_documents), Text::log_right_files},
            {bits(send_plain), Text::log_right_messages},
            {bits(edit_rank), owner == RightsOwner::one_member ? Text::log_right_own_tag : Text::log_right_own_tags},
            {tl_flag::chat_banned_rights::send_reactions, Text::log_right_reactions}};
}

// Gained rights come first, then lost ones, each group in the order of the table. A changed bit
// that no table entry covers leaves no trace.
CVText rights_diff(std::span<const RightName> names, uint32_t gained, uint32_t lost) {
    CVText lines;
    for (const auto& [changed, sign] : {std::pair{gained, "\n+"}, std::pair{lost, "\n-"}}) {
        for (const RightName& right : names) {
            if ((changed & right.bits) != 0)
                lines.append(sign).append(cat_text(right.name));
        }
    }
    // Each line already starts with a break, so this one adds an empty line below the heading.
    // Without lines nothing is added.
    return lines.empty() ? lines : '\n' + lines;
}

// A peer that has no record gives the same empty string as one without a username, so callers need
// not tell them apart.
std::string username_of(PeerRef peer) {
    if (peer.kind == PeerKind::user) {
        const TlUser* user = wk_peer_find_user(peer.id);
        return user ? user->username : "";
    }
    const TlChat* chat = wk_peer_find_chat(peer);
    return chat ? chat->username : "";
}

SpannedText name_with_mention(PeerRef peer) {
    const SpannedText name = peer.kind == PeerKind::user ? wk_alog_peer_span(peer) : wk_peer_name(peer);
    const std::string username = username_of(peer);
    if (username.empty())
        return name;
    return log_text(Text::log_name_and_mention,
                    {{"name", name}, {"mention", SpannedText::link('@' + txt_from_utf8(username), "")}});
}

// With rights 0110 now and 0011 before, the masks give 0100 as gained and 0001 as lost; the bit
// set in both is not mentioned.
SpannedText wk_alog_admin_rights_text(const LogEntry& entry, const SpannedText& name, uint32_t now, uint32_t before) {
    SpannedText text = log_text(Text::log_privileges, {{"user", name}});
    return text += rights_diff(admin_right_names(entry), now & ~before, before & ~now);
}

SpannedText wk_alog_restriction_text(PeerKind kind, const SpannedText& name, TlBannedRights now, uint32_t before) {
    // The sum is formed in 64 bits, so it cannot overflow a 32-bit time. An `until` of 0 means no
    // end, and so does a date more than 366 days ahead; one 30 days ahead is shown as a date.
    const bool ends = now.until != 0 && now.until <= int64_t{worker_now()} + longest_restriction;
    const SpannedText until =
        ends ? log_text(Text::log_until, {{"date", wk_text_date_at(now.until)}}) : cat_text(Text::log_indefinitely);
    constexpr uint32_t ban = bits(BannedRight::view_messages);
    // A ban outweighs the other flags, so they are not listed beside it.
    if ((now.flags & ban) != 0)
        return log_text(ends ? Text::log_banned_until : Text::log_banned, {{"user", name}, {"until", until}});
    // For a user the lifted ban goes on to the list below, where view_messages becomes a "+" line.
    if (now.flags == 0 && (before & ban) != 0 && kind != PeerKind::user)
        return log_text(Text::log_unbanned, {{"user", name}});
    SpannedText text = log_text(Text::log_restrictions, {{"user", name}, {"until", until}});
    return text += wk_alog_banned_rights_diff(now.flags, before, RightsOwner::one_member);
}

} // namespace

// A set bit forbids something, so the masks are the other way round than for admin rights. With 10
// now and 01 before, the low bit was lifted and gets "+", the high bit was imposed and gets "-".
CVText wk_alog_banned_rights_diff(uint32_t now, uint32_t before, RightsOwner owner) {
    return rights_diff(banned_right_names(owner), before & ~now, now & ~before);
}

// The order of the checks decides the wording. The new role is looked at first; the old one counts
// by itself only if the new one is neither admin, creator nor banned. What matches nothing is
// worded as an invitation.
SpannedText wk_alog_participant_text(const LogEntry& entry) {
    using enum ParticipantKind;
    const ParticipantInfo& now = entry.event.new_participant;
    const ParticipantInfo& before = entry.event.old_participant;
    const SpannedText name = name_with_mention(now.peer);

    if (now.kind == admin && before.kind == creator)
        return {}; // The new owner has an event of their own.
    if (now.kind == creator && !wk_peer_is_self(now.peer))
        return log_text(Text::log_ownership, {{"user", name}});
    // A creator gets this far only if it is the account itself, since others have been handled
    // above.
    if (now.kind == admin || now.kind == creator)
        return wk_alog_admin_rights_text(entry, name, now.admin_rights, before.admin_rights);
    if (now.kind == banned)
        return wk_alog_restriction_text(now.peer.kind, name, {now.banned_rights, now.until}, before.banned_rights);
    // New rights of 0 make everything that the former admin could do appear as lost.
    if (before.kind == admin)
        return wk_alog_admin_rights_text(entry, name, 0, before.admin_rights);
    // Empty rights turn the old restrictions into "+" lines, or into the unbanned text for a
    // banned peer that is no user.
    if (before.kind == banned)
        return wk_alog_restriction_text(now.peer.kind, name, {}, before.banned_rights);
    return log_text(Text::log_invited, {{"user", name}});
}
