/*
 * Serves three member commands of a chat: a page of its member list, a search among its members by
 * name, and one member's role and rights. For a page, load_members leaves the answer in the main
 * connection and in the last participants, and add_loaded_members joins the two by user id into
 * rows, which are sorted and then posted. Basic groups are read whole through the full chat,
 * channels with a filter on the service's side. Every command ends with one closing event, on
 * failure too.
 */
#include "api/members.h"

#include "api/administration.h"
#include "api/config.h"
#include "api/users.h"
#include "base/ascii.h"
#include "worker/admin/admin.h"
#include "worker/admin/managed_chat.h"
#include "worker/info/member_rows.h"
#include "worker/peers/names.h"
#include "worker/peers/records.h"

#include <algorithm>

namespace {

// Size of the first page of a plain list, kept small so that the first rows come soon.
constexpr int32_t first_page_size = 16;

struct MemberQuery {
    MemberListMode mode;
    int32_t offset;
    std::string search;

    bool is_for_admins() const { return mode == MemberListMode::admins; }
};

// A row waiting to be sorted. `last_seen` is the key outside the admins' list; a member added
// without one keeps 0.
struct ListedMember {
    std::unique_ptr<ChatListRow> row;
    int64_t last_seen = 0;
};

/// Folds the capitals of Latin-1 too.
std::string folded(std::string_view text) {
    constexpr char first_capital = '\xC0', last_capital = '\xDE', multiplication_sign = '\xD7';
    std::string lower = to_lower(text);
    for (char& letter : lower) {
        // Capitals and small letters lie 0x20 apart here as in ASCII, so 0xC4 becomes 0xE4. The
        // multiplication sign 0xD7 sits among the capitals and would turn into the division sign
        // 0xF7.
        if (letter >= first_capital && letter <= last_capital && letter != multiplication_sign)
            letter += 'a' - 'A';
    }
    return lower;
}

// The first match decides. Restricted and removed members have filters of their own, with or
// without a search. A search among admins uses the search filter, and add_loaded_members then
// drops those who are not admins.
ParticipantFilter filter_of(const MemberQuery& query) {
    if (query.mode == MemberListMode::restricted)
        return ParticipantFilter::banned;
    if (query.mode == MemberListMode::removed)
        return ParticipantFilter::kicked;
    if (!query.search.empty())
        return ParticipantFilter::search;
    return query.is_for_admins() ? ParticipantFilter::admins : ParticipantFilter::recent;
}

/// A basic group has all its members on the first page, and keeps no restricted or removed ones.
bool is_empty_page(const RawInputPeer& chat, const MemberQuery& query) {
    // The comparison rests on the order of MemberListMode: `restricted` and each mode after it
    // count as lists that a basic group does not have.
    return chat.is_chat() && (query.offset > 0 || query.mode >= MemberListMode::restricted);
}

ApiStatus load_members(const RawInputPeer& chat, const MemberQuery& query) {
    if (chat.is_chat())
        return api_messages_get_full_chat(main_connection(), chat.id());
    // Only a first page without a search and outside the admins' list is cut to `first_page_size`;
    // the others ask for as many as the connection holds.
    const bool is_glimpse = query.offset == 0 && query.search.empty() && !query.is_for_admins();
    return api_channels_get_participants(main_connection(), chat, filter_of(query), query.search, query.offset,
                                         is_glimpse ? first_page_size : MtpConnection::members_max);
}

// Adds the service's anti-spam user as a row of the admins' list. Without a configured id, or when
// the user does not load, the list goes on without it.
void add_antispam_member(std::vector<ListedMember>& members, PeerRef chat) {
    const uint64_t id = api_config_telegram_antispam_user_id();
    const ApiValue<TlUser> user = id != 0 ? api_users_get_users_batch(main_connection(), id) : API_ERR_BAD_ARG;
    if (!user.ok())
        return;
    auto row = wk_chat_member_row(user.value, 0, chat);
    // The row must look neither like the creator's nor like one whose rights can be edited.
    row->flags.set(RowFlag::creator, false);
    row->flags.set(RowFlag::member_editable, false);
    members.push_back({std::move(row)});
}

/// In a basic group only the creator can promote.
void name_creator_as_promoter(ChatListRow& row) {
    // Reads the roles of the last participants answer, so it has to run while that answer is still
    // the one for this chat. Without a creator among them the row keeps no promoter.
    const std::span<const ParticipantRole> roles = tl_last_participant_roles();
    const auto creator = std::ranges::find(roles, MemberRole::creator, &ParticipantRole::role);
    if (creator == roles.end())
        return;
    row.promoter = wk_peer_user_name(creator->user_id);
    row.promoter_id_text = worker_i64_to_dec(creator->user_id);
}

void add_loaded_members(std::vector<ListedMember>& members, PeerRef chat, const MemberQuery& query) {
    const std::vector<TlUser>& users = main_connection().members;
    int32_t next_position = query.offset;
    for (const uint64_t id : tl_last_participants()) {
        // The position advances for entries that are skipped below as well, so it stays the
        // entry's place in the service's list. With an offset of 200, the third entry gets 202
        // even if the second has no user record.
        const int32_t position = next_position++;
        const auto user = std::ranges::find(users, id, &TlUser::id);
        if (user == users.end() || members.size() == MtpConnection::members_max)
            continue;
        auto row = wk_chat_member_row(*user, position, chat);
        if (query.is_for_admins() && !row->has(RowFlag::creator) && !row->has(RowFlag::member_is_admin))
            continue;
        if (chat.kind == PeerKind::chat && row->has(RowFlag::member_is_admin))
            name_creator_as_promoter(*row);
        members.push_back({std::move(row), worker_user_last_seen(*user, worker_now())});
    }
}

void sort_members(std::vector<ListedMember>& members, const MemberQuery& query) {
    // Admins are sorted by folded title, others by when they were last seen, the latest first. The
    // sort is stable, so equal members stay in the order of the service.
    if (query.is_for_admins())
        std::ranges::stable_sort(members, {}, [](const ListedMember& member) { return folded(member.row->title); });
    else
        std::ranges::stable_sort(members, std::greater(), &ListedMember::last_seen);
}

// The text is "tag offset search". The tag comes back as `b` in each event, while the command's
// own `b` holds the mode and the anti-spam bit, which is masked off before the mode is made.
void wk_chat_members(WorkerMsg& command) {
    std::string_view text = command_text(command);
    const int32_t tag = next_number(text);
    // Braces evaluate from left to right, so the offset is off the text before the rest is read as
    // the search.
    const MemberQuery query{MemberListMode{command.b & ~members_with_antispam}, next_number(text),
                            txt_to_utf8(without_leading_blanks(text))};
    const auto post_done = [&](ApiResult result, size_t entries = 0, size_t total = 0) {
        worker_post_event(WEVT_MEMBERS_DONE,
                          {.a = command.a, .b = tag, .rc = result, .text = format_text("%lu %lu", entries, total)});
    };

    const auto chat = ManagedChat::of(command.a);
    if (!chat)
        return post_done(API_ERR_BAD_ARG);
    if (is_empty_page(chat->peer, query))
        return post_done(API_OK);
    if (const ApiStatus status = load_members(chat->peer, query); !status.ok()) {
        worker_report("Mitglieder: getParticipants %s rc=%d", status.error, status.rc);
        return post_done(status.rc);
    }

    std::vector<ListedMember> members;
    // Only the first page gets the anti-spam row, or it would appear again on each further page.
    if ((command.b & members_with_antispam) != 0 && query.is_for_admins() && query.offset == 0)
        add_antispam_member(members, chat->ref());
    add_loaded_members(members, chat->ref(), query);
    sort_members(members, query);
    for (ListedMember& member : members)
        worker_post_event(WEVT_MEMBER_ROW, {.a = command.a, .b = tag, .data = std::move(member.row)});
    // The first number is what the service sent, including entries that gave no row, so an offset
    // advanced by it passes those too. The total for admins is the number of rows made, as the
    // others were filtered out here.
    post_done(API_OK, tl_last_participants().size(),
              query.is_for_admins() ? members.size() : static_cast<size_t>(main_connection().member_total));
}

// A channel is searched by the service. A basic group comes whole and is matched here, with both
// sides folded so that capitals do not matter.
ApiResult post_sender_matches(const RawInputPeer& chat, const WorkerMsg& command) {
    const ApiStatus status =
        chat.is_chat() ? api_messages_get_full_chat(main_connection(), chat.id())
                       : api_channels_get_participants_query(main_connection(), chat, txt_to_utf8(command.text));
    if (!status.ok()) {
        worker_report("Von: getParticipants %s rc=%d", status.error, status.rc);
        return status.rc;
    }
    const std::string wanted = chat.is_chat() ? folded(command.text) : ""; // A channel's list is filtered already.
    int32_t position = 0;
    // Runs over a copy of the members, so the loop does not depend on the connection's own list
    // while rows are made and posted. The position counts users who do not match as well.
    for (const TlUser& user : std::vector(main_connection().members)) {
        auto row = wk_chat_listed_user_row(user, position++);
        if (contains(folded(row->title), wanted))
            worker_post_event(WEVT_SENDER_MATCH, {.a = command.a, .b = command.b, .data = std::move(row)});
    }
    return API_OK;
}

void wk_chat_sender_filter(WorkerMsg& command) {
    const auto chat = request_peer(command.a);
    const ApiResult result = chat ? post_sender_matches(*chat, command) : API_ERR_BAD_ARG;
    worker_post_event(WEVT_SENDER_DONE, {.a = command.a, .b = command.b, .rc = result});
}

// Answers with the user's id and then role, rights and end date, such as "42 2 5 0", or after a
// failure with the id and the error, "-" standing in when there is none.
void wk_chat_member_status(WorkerMsg& command) {
    const int64_t user_id = worker_scan_i64(command.text);
    const auto channel = request_peer(command.a);
    const auto member = channel ? api_channels_get_participant(main_connection(), *channel, wk_peer_input_user(user_id))
                                : API_ERR_BAD_ARG;
    const ParticipantRole& details = member.value.details;
    const std::string status =
        member.ok() ? format_text("%d %lu %ld", static_cast<int>(member.value.role), details.rights, details.until)
                    : std::string(error_or(member, "-"));
    worker_post_event(
        WEVT_MEMBER_STATUS,
        {.a = command.a, .b = command.b, .rc = member.rc, .text = worker_i64_to_dec(user_id) + ' ' + status});
}

} // namespace

void register_members(WorkerRegistry& registry) {
    registry.on_command(WCMD_MEMBERS, wk_chat_members);
    registry.on_command(WCMD_SENDER_FILTER, wk_chat_sender_filter);
    registry.on_command(WCMD_MEMBER_STATUS, wk_chat_member_status);
}
