/*
 * Turns decoded service objects into the rows and blocks that the worker's records carry. Each
 * function handles one kind of object and keeps no state of its own; names and keys of peers come
 * from the peer helpers. Reactions, poll answers and call rows are cut off at their record's
 * maximum, and the surplus is dropped without a sign. Polls alone also travel back, from block to
 * decoded form, and both directions read the same flag table.
 */
#include "worker/peers/records.h"

#include "base/ascii.h"
#include "tl/flag_bits.h"
#include "worker/peers/names.h"
#include "worker/text/formats.h"

namespace {

// Read in both directions, so a flag added here survives the round trip. The three flags that
// wk_text_poll_block sets apart from this table are not written back.
constexpr std::pair<uint32_t, PollFlag> poll_flags[] = {
    {tl_flag::poll::closed, PollFlag::closed},
    {tl_flag::poll::public_voters, PollFlag::public_voters},
    {tl_flag::poll::multiple_choice, PollFlag::multiple_choice},
    {tl_flag::poll::quiz, PollFlag::quiz},
    {tl_flag::poll::revoting_disabled, PollFlag::revoting_disabled},
    {tl_flag::poll::open_answers, PollFlag::open_answers},
    {tl_flag::poll::creator, PollFlag::own_poll},
};

constexpr std::pair<std::string_view, BotSuffix> bot_suffixes[] = {
    {"app", BotSuffix::app},   {"agent", BotSuffix::agent}, {"ai", BotSuffix::ai},
    {"game", BotSuffix::game}, {"gay", BotSuffix::gay},
};

// "ChessGame" gives game, while "gamebot" gives none, because only the ending counts. No ending in
// the table ends with another one, so the order of the entries does not matter.
BotSuffix bot_suffix_of(std::string_view username) {
    for (const auto& [ending, suffix] : bot_suffixes) {
        if (ends_with_ignoring_case(username, ending))
            return suffix;
    }
    return BotSuffix::none;
}

PollAnswerEntry answer_entry(const TlPollAnswer& answer) {
    return {.text = wk_text_one_line(answer.text),
            .option = answer.option,
            .chosen = answer.chosen,
            .correct = answer.correct,
            .vote_count = answer.voters,
            .recent_voters = wk_peer_name_list(answer.recent_voters),
            .added_date = static_cast<UnixTime>(answer.added_date),
            .added_by_me = wk_peer_is_self(answer.added_by)};
}

} // namespace

// Replaces the reactions that the record held before, so it can be called again for the same
// message.
void wk_text_copy_reactions(CVChatMsg& record, const TlMessage& message) {
    record.reactions.clear();
    for (const TlReactionCount& reaction : message.reactions) {
        if (record.reactions.size() < CVChatMsg::most_reactions)
            record.reactions.push_back({txt_from_utf8(reaction.text), reaction.count, reaction.chosen});
    }
    record.flags.set(MessageFlag::can_list_reactions, message.reactions_listable);
}

void wk_text_copy_replies(CVChatMsg& record, const RepliesInfo& replies) {
    record.replies = replies.replies;
    record.replies_max_id = replies.max_id;
    record.replies_read_id = replies.read_max_id;
    record.repliers = wk_peer_name_list(replies.recent_repliers);
}

PollBlock wk_text_poll_block(const TlPoll& poll) {
    PollBlock block;
    for (const auto& [bit, flag] : poll_flags)
        block.flags.set(flag, poll.poll_flags & bit);
    block.flags.set(PollFlag::has_results, poll.has_results);
    block.flags.set(PollFlag::partial_results, poll.min);
    block.flags.set(PollFlag::has_poll, poll.decoded);
    // The casts keep all 64 bits: an id of 0xFFFFFFFFFFFFFFFF becomes -1 here and turns back into
    // the same id in wk_text_poll_of_block.
    block.poll_id = static_cast<int64_t>(poll.poll_id);
    block.poll_value = static_cast<int64_t>(poll.poll_hash);
    block.total_voters = poll.total_voters;
    block.recent_voters = wk_peer_name_list(poll.recent_voters);
    block.question = wk_text_one_line(poll.question);
    for (const TlPollAnswer& answer : poll.answers) {
        if (block.answers.size() < PollBlock::most_answers)
            block.answers.push_back(answer_entry(answer));
    }
    block.explanation = wk_text_one_line(poll.solution);
    return block;
}

// Vote counts, voters, marks of correct answers and the explanation are not carried back. Question
// and answers return in their one-line form, and no more answers than the block kept.
TlPoll wk_text_poll_of_block(const PollBlock& block) {
    TlPoll poll;
    for (const auto& [bit, flag] : poll_flags)
        poll.poll_flags |= block.flags.has(flag) ? bit : 0;
    poll.poll_id = static_cast<uint64_t>(block.poll_id);
    poll.poll_hash = static_cast<uint64_t>(block.poll_value);
    poll.question = txt_to_utf8(block.question);
    for (const PollAnswerEntry& entry : block.answers) {
        TlPollAnswer& answer = poll.answers.emplace_back();
        answer.text = txt_to_utf8(entry.text);
        answer.option = entry.option;
        answer.chosen = entry.chosen;
    }
    return poll;
}

ListedPeer wk_text_read_date_row(PeerRef peer) {
    ListedPeer row;
    row.peer_key = worker_note_peer(peer);
    row.name = wk_peer_name(peer);
    // Only a user gets an id text and a status; other peers end with key and name.
    if (peer.kind != PeerKind::user)
        return row;

    row.id_text = worker_i64_to_dec(peer.id);
    // A user who is not found keeps the row's default status but still has the id text.
    if (const TlUser* user = wk_peer_find_user(peer.id)) {
        row.status_kind = user->status_kind;
        row.status_time = user->status_time;
        row.bot = user->is_bot;
        row.self = user->is_self;
    }
    return row;
}

void wk_peer_fill_user_row(ChatListRow& row, const TlUser& user) {
    row.kind = PeerKind::user;
    row.peer_key = worker_note_peer(user_ref(user.id));
    row.title = wk_text_one_line(wk_text_display_name(&user));
    // A short name that the caller has already set is kept. Otherwise the last name stands in for
    // an empty first name.
    if (row.short_name.empty())
        row.short_name = wk_text_one_line(user.first_name.empty() ? user.last_name : user.first_name);
    row.status_kind = user.status_kind;
    row.status_time = user.status_time;
    row.badge = badge_for(user.is_verified, user.is_scam, user.is_fake);
    row.flags.set(RowFlag::premium, user.is_premium);
    row.flags2.set(RowFlag2::deleted, user.is_deleted);
    // The bot fields are not reset for an ordinary user, so the row should not have described a
    // bot before.
    if (!user.is_bot)
        return;

    row.flags.set(RowFlag::bot);
    row.bot_users = static_cast<uint32_t>(user.bot_active_users);
    // Taken from the user, because the row's own username is the caller's to fill and may still be
    // empty.
    row.bot_suffix = bot_suffix_of(user.username);
}

// The count is clamped before it is narrowed to 16 bits: 70,000 becomes 65,535, where a bare cast
// would wrap to 4,464, and a negative count becomes 0.
StickerSetRow wk_acct_sticker_set_row(const StickerSetInfo& set) {
    return {.id = static_cast<int64_t>(set.id),
            .access_hash = static_cast<int64_t>(set.access_hash),
            .document_count = static_cast<uint16_t>(std::clamp(set.count, 0, UINT16_MAX)),
            .custom_emoji = (set.flags & tl_flag::sticker_set::emojis) != 0,
            .title = wk_text_one_line(set.title),
            .short_name = set.short_name};
}

// The flag bits are taken over as they are, so InviteLinkRow::Flag has to keep the bit layout of
// InviteRecord.
InviteLinkRow wk_chat_copy_set_row(const InviteRecord& invite) {
    return {.link = txt_from_utf8(invite.link),
            .title = wk_text_one_line(invite.title),
            .date = static_cast<UnixTime>(invite.date),
            .start_date = static_cast<UnixTime>(invite.start_date),
            .expiry_date = static_cast<UnixTime>(invite.expire_date),
            .usage_limit = invite.usage_limit,
            .usage = invite.usage,
            .requests = invite.requested,
            .flags = Flags<InviteLinkRow::Flag>::from_bits(invite.flags)};
}

int64_t worker_user_last_seen(const TlUser& user, UnixTime now) {
    if (user.is_self)
        return INT32_MAX;
    // Below the 0 of an unknown status, which puts bots behind everybody else.
    if (user.is_bot)
        return -1;
    const auto days_ago = [&](int64_t days) { return now - days * seconds_per_day; };
    switch (user.status_kind) {
    case UserStatusKind::online:
    case UserStatusKind::offline:
        return user.status_time;
    // From here on the status is only a rough period, so a time is made up from `now`. With now at
    // 1,000,000 this gives 1,000,000 - 3 * 86,400 = 740,800, and somebody seen exactly four days
    // ago sorts after it.
    case UserStatusKind::recently:
        return days_ago(3);
    case UserStatusKind::last_week:
        return days_ago(7);
    case UserStatusKind::last_month:
        return days_ago(30);
    default:
        return 0;
    }
}

void wk_call_row_collect(std::vector<CallRow>& rows, const TlMessage& message) {
    const bool is_call = message.action_kind == TlActionKind::phone_call && message.peer.kind == PeerKind::user;
    // The first calls offered are the ones kept, so the caller's order of messages decides which
    // calls make the list.
    if (!is_call || rows.size() >= CallRow::most)
        return;

    const auto end = static_cast<TlCallEnd>(message.value2);
    Flags<CallFlag> kind;
    // An incoming call that ended as busy counts as missed too; any other end gives incoming. This
    // assignment replaces the whole set, so the video flag must be added after it.
    if (!message.out)
        kind = end == TlCallEnd::missed || end == TlCallEnd::busy ? CallFlag::missed : CallFlag::incoming;
    kind.set(CallFlag::video, message.value3 != 0);
    rows.push_back({message.peer.id, message.id, message.date, kind});
}
