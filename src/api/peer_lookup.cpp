#include "api/peer_lookup.h"

#include "api/call.h"

#include <algorithm>

namespace {

constexpr int32_t common_chats_limit = 100;
constexpr uint32_t recommendations_max = 1000;
constexpr int32_t top_peers_limit = 64;

/// Reads a list whose elements are of use as far as they decode: it fails the answer only when it lacks its head or
/// is longer than `length_max`. Nothing can be read from the answer afterwards.
template <typename Row>
ListSlice<Row> read_last_list(TlObject& answer, TlField field, Row (*decode)(TlReader&),
                              uint32_t length_max = UINT32_MAX) {
    const bool is_slice = answer.has(TlField::count);
    const int32_t count = answer.i32(TlField::count);
    answer.seek(field);
    TlReader elements = answer.reader();
    const uint32_t length = answer.reader().vector();
    if (length > length_max) {
        answer.reader().fail();
        return {};
    }
    return {tl_decode_vector(elements, decode), is_slice ? count : static_cast<int32_t>(length)};
}

template <typename Row>
void keep_first(std::vector<Row>& rows, size_t capacity) {
    rows.resize(std::min(rows.size(), capacity));
}

void add_new_peers(std::vector<PeerEntry>& peers, TlObject& answer, TlField field, size_t capacity) {
    for (const PeerEntry& peer : answer.list(field, tl_decode_peer)) {
        if (peers.size() < capacity && std::ranges::find(peers, peer) == peers.end())
            peers.push_back(peer);
    }
}

void cache_resolved_peers(MtpConnection& connection, TlReader reader) {
    for (const TlChat& chat : tl_decode_vector(reader, tl_decode_chat)) {
        if (!chat.title.empty() && !chat.is_min)
            tl_cache_put_chat(connection, chat);
    }
    for (const TlUser& user : tl_decode_vector(reader, tl_decode_user))
        tl_cache_put_user(connection, user);
}

void add_correspondents(std::vector<PeerEntry>& peers, TlObject& category) {
    if (const bool is_wanted = category.object(TlField::category).is(tl_id::top_peer_category_correspondents);
        !is_wanted)
        return;
    category.each(TlField::peers, [&](TlObject& row) {
        const PeerEntry peer = row.read(TlField::peer, tl_decode_peer);
        if (row && std::ssize(peers) < top_peers_limit)
            peers.push_back(peer);
    });
}

} // namespace

ApiValue<PeerEntry> api_contacts_resolve_username(MtpConnection& connection, std::string_view username) {
    TlWriter request{tl_id::contacts_resolve_username};
    request.u32(no_flags).string(username);
    const Expected expected{.ctor = tl_id::contacts_resolved_peer, .error_form = ErrorForm::none};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        const PeerEntry peer = answer.read(TlField::peer, tl_decode_peer);
        cache_resolved_peers(connection, answer.reader());
        return peer;
    });
}

ApiValue<FoundPeers> api_contacts_search(MtpConnection& connection, std::string_view query, int32_t limit,
                                         size_t capacity) {
    TlWriter request{tl_id::contacts_search};
    request.u32(no_flags).string(query).i32(limit);
    const Expected expected{.ctor = tl_id::contacts_found};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        FoundPeers found;
        add_new_peers(found.peers, answer, TlField::my_results, capacity);
        found.own_count = found.peers.size();
        add_new_peers(found.peers, answer, TlField::results, capacity);
        cache_chats_users(connection, answer);
        return found;
    });
}

ApiValue<ListSlice<TlChat>> api_messages_get_common_chats(MtpConnection& connection, const RawInputPeer& user,
                                                          size_t capacity) {
    TlWriter request{tl_id::messages_get_common_chats};
    request.append(input_user(user)).i64(0).i32(common_chats_limit); // max_id, limit
    const Expected expected{
        .ctor = tl_id::messages_chats, .or_ctor = tl_id::messages_chats_slice, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        ListSlice<TlChat> chats = read_last_list(answer, TlField::chats, tl_decode_chat);
        keep_first(chats.rows, capacity);
        return chats;
    });
}

ApiValue<ListSlice<TlUser>> api_bots_get_bot_recommendations(MtpConnection& connection, const RawInputPeer& bot,
                                                             size_t capacity) {
    TlWriter request{tl_id::bots_get_bot_recommendations};
    request.append(input_user(bot));
    const Expected expected{.ctor = tl_id::users_users,
                            .or_ctor = tl_id::users_users_slice,
                            .unreadable = API_ERR_UNEXPECTED,
                            .error_form = ErrorForm::none};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        ListSlice<TlUser> bots = read_last_list(answer, TlField::users, tl_decode_user, recommendations_max);
        for (const TlUser& user : bots.rows)
            rpc_put_user(connection, user);
        keep_first(bots.rows, capacity);
        return bots;
    });
}

ApiStatus api_contacts_block(MtpConnection& connection, const RawInputPeer& peer, bool blocked) {
    TlWriter request{blocked ? tl_id::contacts_block : tl_id::contacts_unblock};
    request.u32(no_flags).append(input_peer(peer));
    return rpc_invoke_bool_bytes(connection, request);
}

ApiValue<ListSlice<PeerEntry>> api_contacts_get_blocked(MtpConnection& connection, int32_t offset, int32_t limit) {
    TlWriter request{tl_id::contacts_get_blocked};
    request.u32(no_flags).i32(offset).i32(limit);
    const Expected expected{
        .ctor = tl_id::contacts_blocked, .or_ctor = tl_id::contacts_blocked_slice, .error_form = ErrorForm::none};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        const int32_t count = answer.i32(TlField::count);
        std::vector<PeerEntry> peers = answer.list(TlField::blocked, [](TlReader& reader) {
            return TlObject{reader, TlType::PeerBlocked}.read(TlField::peer_id, tl_decode_peer);
        });
        store_chats_users(connection, answer);
        const int32_t total = std::max(count, static_cast<int32_t>(peers.size()));
        return ListSlice<PeerEntry>{std::move(peers), total};
    });
}

ApiValue<Correspondents> api_contacts_get_top_peers(MtpConnection& connection) {
    TlWriter request{tl_id::contacts_get_top_peers};
    request.u32(tl_flag::contacts_get_top_peers::correspondents).i32(0).i32(top_peers_limit).i64(no_hash);
    const Expected expected{.ctor = tl_id::contacts_top_peers, .or_ctor = tl_id::contacts_top_peers_disabled};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        Correspondents top;
        top.disabled = answer.is(tl_id::contacts_top_peers_disabled);
        answer.each(TlField::categories, [&](TlObject& category) { add_correspondents(top.peers, category); });
        store_chats_users(connection, answer);
        return top;
    });
}

ApiStatus api_contacts_toggle_top_peers(MtpConnection& connection, bool enabled) {
    return rpc_invoke_bool_bytes(connection, TlWriter{tl_id::contacts_toggle_top_peers}.boolean(enabled));
}
