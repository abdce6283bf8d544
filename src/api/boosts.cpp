/*
 * Asks the service about boosts, applies them, and fetches the default emoji statuses and the
 * number of chat themes. Each call writes a request, invokes it on the connection and lets
 * `read_answer` check the constructor before a lambda takes the fields by name. Extras such as the
 * names of boosted chats are read through a copy of the reader, so a fault in them does not spoil
 * what was read before. Nothing is kept here between calls: the caller holds the hash of the emoji
 * statuses and passes it in again.
 */
#include "api/boosts.h"

#include "api/call.h"

namespace {

constexpr size_t url_size_max = 95;
constexpr uint32_t most_slots = 9999;
constexpr uint32_t most_themes = 999;

/// The count that a vector announces, if it is plausible. Its elements are not looked at.
std::optional<int32_t> announced_count(TlReader reader, uint32_t most) {
    const bool is_vector = reader.u32() == tl_id::vector;
    const uint32_t count = reader.u32();
    // The bound is checked before the cast, so the result cannot be negative. With `most` at 9999,
    // a count of 9999 passes and 10000 gives nothing, as does a vector that breaks off before its
    // count.
    return is_vector && reader.ok() && count <= most ? std::optional(static_cast<int32_t>(count)) : std::nullopt;
}

MyBoostSlot decode_slot(TlReader& reader) {
    TlObject boost{reader, TlType::MyBoost};
    return {.slot = boost.i32(TlField::slot),
            .peer = boost.read(TlField::peer, tl_decode_peer),
            .expires = boost.i32(TlField::expires),
            .cooldown_until_date = boost.i32(TlField::cooldown_until_date)};
}

/// A chat that does not decode only leaves the remaining slots unnamed.
void name_boosted_chats(std::span<MyBoostSlot> slots, TlReader chats) {
    for (const TlChat& chat : tl_decode_vector(chats, tl_decode_chat)) {
        for (MyBoostSlot& slot : slots) {
            // The search goes on after a match, since several slots may boost the same chat. Free
            // slots have no peer kind and are passed over.
            if (slot.peer.kind == PeerKind::none || slot.peer.id != chat.id)
                continue;
            slot.title = chat.title;
            slot.is_group = chat.kind != PeerKind::channel || chat.is_megagroup;
        }
    }
}

} // namespace

ApiValue<BoostsStatus> api_premium_get_boosts_status(MtpConnection& connection, const RawInputPeer& chat) {
    TlWriter request{tl_id::premium_get_boosts_status};
    request.append(input_peer(chat));
    // Stays false when the answer is rejected, because the lambda does not run then, and so the
    // error code survives the override at the end.
    bool has_essentials = false;
    const Expected expected{.ctor = tl_id::premium_boosts_status, .unreadable = API_ERR_UNEXPECTED};
    auto result = read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        BoostsStatus status{.level = answer.i32(TlField::level),
                            .current_level_boosts = answer.i32(TlField::current_level_boosts),
                            .boosts = answer.i32(TlField::boosts),
                            .next_level_boosts = answer.i32(TlField::next_level_boosts),
                            .my_boost = answer.has(TlField::my_boost),
                            .boost_url = answer.text(TlField::boost_url, url_size_max)};
        // Taken before the slots are touched: if the reader is still good here, the level, the
        // counts and the address are whole.
        has_essentials = answer.reader().ok();
        if (answer.seek(TlField::my_boost_slots))
            status.my_boost_slots = announced_count(answer.reader(), most_slots).value_or(0);
        return status;
    });
    // Seeking the slots may have failed the reader, which alone must not turn a usable status into
    // an error. The slot count is then zero.
    if (has_essentials)
        result.rc = API_OK;
    return result;
}

ApiValue<std::vector<MyBoostSlot>> api_premium_get_my_boosts(MtpConnection& connection, size_t capacity) {
    const Expected expected{.ctor = tl_id::premium_my_boosts, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, TlWriter{tl_id::premium_get_my_boosts}), expected, [&](TlObject& answer) {
        std::vector<MyBoostSlot> slots = answer.list(TlField::my_boosts, decode_slot, capacity);
        if (answer.seek(TlField::chats))
            name_boosted_chats(slots, answer.reader());
        return slots;
    });
}

ApiStatus api_premium_apply_boost(MtpConnection& connection, std::span<const int32_t> slots, const RawInputPeer& chat) {
    TlWriter request{tl_id::premium_apply_boost};
    // The flag and the vector go together: a bit without its vector, or the reverse, would make
    // the service misread what follows.
    request.u32(tl_bit_if(!slots.empty(), tl_flag::premium_apply_boost::slots));
    if (!slots.empty())
        request.i32_vector(slots);
    return check_answer(rpc_invoke(connection, request.append(input_peer(chat))), {tl_id::premium_my_boosts});
}

ApiValue<std::vector<uint64_t>> api_account_get_channel_default_emoji_statuses(MtpConnection& connection,
                                                                               uint64_t& hash, size_t capacity) {
    const RpcAnswer answer =
        rpc_invoke(connection, TlWriter{tl_id::account_get_channel_default_emoji_statuses}.u64(hash));
    // Has to come before `read_answer`, which would report this constructor as unexpected. The
    // caller's `hash` stays as it was.
    if (answer.ctor == tl_id::account_emoji_statuses_not_modified)
        return API_NOT_MODIFIED;
    const Expected expected{.ctor = tl_id::account_emoji_statuses, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(answer, expected, [&](TlObject& list) {
        const uint64_t new_hash = list.u64(TlField::hash);
        std::vector<uint64_t> ids;
        list.each(TlField::statuses, [&](TlObject& status) {
            if (status.is(tl_id::emoji_status) && ids.size() < capacity)
                ids.push_back(status.u64(TlField::document_id));
        });
        // The new hash is taken over only with a list that was read whole. Otherwise the next
        // request could be answered with "not modified" while the caller holds half a list.
        if (list)
            hash = new_hash;
        return ids;
    });
}

int32_t api_account_get_chat_themes(MtpConnection& connection) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::account_get_chat_themes}.i64(no_hash));
    const auto count = read_answer(answer, {tl_id::account_themes}, [](TlObject& themes) {
        return themes.seek(TlField::themes) ? announced_count(themes.reader(), most_themes) : std::nullopt;
    });
    // The error code is dropped, so a refused call, an unreadable answer and an implausible count,
    // such as 1000 themes, all give -1. An empty list gives 0.
    return count.value.value_or(-1);
}
