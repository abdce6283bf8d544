/*
 * Fetches lists of sticker sets and saved GIFs, installs sets, saves or removes GIFs, and searches
 * GIFs through an inline bot. Most calls send one request and pass the answer to a shared reader,
 * which checks its constructor, drops unwanted elements and cuts the list to the caller's
 * capacity. The GIF search may need two requests: one that resolves the bot's username, and then
 * the query itself. The resolved bot is stored with the caller, and no state is kept here.
 */
#include "api/stickers.h"

#include "api/call.h"
#include "mtproto/app_settings.h"

namespace {

namespace set_bit = tl_flag::sticker_set;

constexpr size_t gif_offset_size_max = 63;

// The expectation shared by most calls here: a wrong constructor and an unreadable body both give
// `API_ERR_PARSE`. An `or_ctor` of 0 stands for no second constructor.
constexpr Expected parsed(uint32_t ctor, uint32_t or_ctor = 0) {
    return {.ctor = ctor, .or_ctor = or_ctor, .otherwise = API_ERR_PARSE, .unreadable = API_ERR_PARSE};
}

// Filters first and cuts afterwards, so that unwanted elements take no places. With a capacity of
// 2, a list of one archived set followed by A, B and C gives A and B; cutting first would leave A
// alone.
template <typename Element, typename Predicate>
std::vector<Element> first_without(std::vector<Element> elements, size_t capacity, Predicate is_unwanted) {
    std::erase_if(elements, is_unwanted);
    // The minimum keeps `resize` from growing the list with empty elements when fewer than
    // `capacity` are left.
    elements.resize(std::min(elements.size(), capacity));
    return elements;
}

// A set is dropped if it has at least one of `unwanted_flags`. The list is decoded without a
// limit, because the limit may apply only after the filter.
ApiValue<StickerSets> read_sets(const RpcAnswer& answer, const Expected& expected, uint32_t unwanted_flags,
                                size_t capacity) {
    return read_answer(answer, expected, [&](TlObject& list) {
        return first_without(list.list(TlField::sets, tl_decode_sticker_set), capacity,
                             [&](const StickerSetInfo& set) { return (set.flags & unwanted_flags) != 0; });
    });
}

ApiValue<CoveredStickerSets> read_covered_sets(const RpcAnswer& answer, const Expected& expected,
                                               StickerSetSelection selection, size_t capacity, size_t covers_per_set) {
    return read_answer(answer, expected, [&](TlObject& list) {
        CoveredStickerSets sets;
        // The inner reader reports by status, while `read_answer` looks at the reader. Failing the
        // reader by hand carries the error over, so that a half-read list is not returned as a
        // good one.
        if (list.read(TlField::sets, tl_read_covered_sticker_sets, selection, sets, capacity, covers_per_set) != API_OK)
            list.reader().fail();
        return sets;
    });
}

constexpr Expected featured_sets =
    parsed(tl_id::messages_featured_stickers, tl_id::messages_featured_stickers_not_modified);

/// The bot that the service's configuration names.
ApiValue<RawInputPeer> find_gif_bot(MtpConnection& connection) {
    const std::string_view username = app_settings().gif_search_username;
    // Without a configured name there is nothing to resolve, and no request is sent.
    if (username.empty())
        return API_ERR_EMPTY;
    TlWriter request{tl_id::contacts_resolve_username};
    request.u32(no_flags).string(username);
    return read_answer(rpc_invoke(connection, request), parsed(tl_id::contacts_resolved_peer), [](TlObject& answer) {
        // The answer names the peer by id alone and lists the users beside it. The bot can be
        // addressed only with its access hash, so the user with the same id that has one is looked
        // for.
        const PeerEntry bot = answer.read(TlField::peer, tl_decode_peer);
        for (const TlUser& user : answer.list(TlField::users, tl_decode_user)) {
            if (user.id == bot.id && user.has_access_hash)
                return RawInputPeer::user(user.id, user.access_hash);
        }
        // No usable user was found. Failing the reader turns the empty peer below into an error
        // instead of a value that looks like a bot.
        answer.reader().fail();
        return RawInputPeer{};
    });
}

} // namespace

ApiValue<StickerSets> api_messages_get_all_stickers(MtpConnection& connection, size_t capacity) {
    // Masks and custom emoji are filtered out along with archived sets. The not-modified form is
    // not accepted here and gives `API_ERR_PARSE`.
    return read_sets(rpc_invoke(connection, TlWriter{tl_id::messages_get_all_stickers}.i64(no_hash)),
                     parsed(tl_id::messages_all_stickers), set_bit::archived | set_bit::masks | set_bit::emojis,
                     capacity);
}

ApiValue<StickerSets> api_messages_get_emoji_stickers(MtpConnection& connection, size_t capacity) {
    // Custom emoji sets are what this call asks for, so the filter must not contain
    // `set_bit::emojis` as the one above does; it would empty the list.
    return read_sets(rpc_invoke(connection, TlWriter{tl_id::messages_get_emoji_stickers}.i64(no_hash)),
                     parsed(tl_id::messages_all_stickers, tl_id::messages_all_stickers_not_modified), set_bit::archived,
                     capacity);
}

ApiValue<CoveredStickerSets> api_messages_search_sticker_sets(MtpConnection& connection, std::string_view query,
                                                              size_t capacity, size_t covers_per_set) {
    TlWriter request{tl_id::messages_search_sticker_sets};
    request.u32(no_flags).string(query).i64(no_hash);
    const Expected expected =
        parsed(tl_id::messages_found_sticker_sets, tl_id::messages_found_sticker_sets_not_modified);
    return read_covered_sets(rpc_invoke(connection, request), expected, StickerSetSelection::stickers, capacity,
                             covers_per_set);
}

ApiValue<CoveredStickerSets> api_messages_get_featured_stickers(MtpConnection& connection, size_t capacity,
                                                                size_t covers_per_set) {
    return read_covered_sets(rpc_invoke(connection, TlWriter{tl_id::messages_get_featured_stickers}.i64(no_hash)),
                             featured_sets, StickerSetSelection::stickers, capacity, covers_per_set);
}

ApiValue<CoveredStickerSets> api_messages_get_featured_emoji_stickers(MtpConnection& connection, size_t capacity) {
    // Zero covers for each set: the caller gets the sets alone.
    return read_covered_sets(rpc_invoke(connection, TlWriter{tl_id::messages_get_featured_emoji_stickers}.i64(no_hash)),
                             featured_sets, StickerSetSelection::emoji, capacity, 0);
}

ApiStatus api_messages_install_sticker_set(MtpConnection& connection, uint64_t id, uint64_t access_hash) {
    constexpr bool archived = false;
    TlWriter request{tl_id::messages_install_sticker_set};
    request.u32(tl_id::input_sticker_set_id).u64(id).u64(access_hash).boolean(archived);
    // Just the status of the exchange is reported; what the service says about the installation is
    // not decoded.
    return rpc_invoke(connection, request).status();
}

ApiValue<std::vector<uint64_t>> api_account_get_channel_restricted_status_emojis(MtpConnection& connection,
                                                                                 uint64_t& hash, size_t capacity) {
    return rpc_get_emoji_list(connection, tl_id::account_get_channel_restricted_status_emojis, hash, capacity);
}

ApiValue<std::vector<TlDocumentRef>> api_messages_get_saved_gifs(MtpConnection& connection, size_t capacity) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::messages_get_saved_gifs}.i64(no_hash));
    return read_answer(answer, parsed(tl_id::messages_saved_gifs), [&](TlObject& saved) {
        // Entries that did not decode to a valid document are removed before the cut, so they do
        // not use up the capacity.
        return first_without(saved.list(TlField::gifs, tl_decode_gif_ref), capacity,
                             [](const TlDocumentRef& gif) { return !gif.valid; });
    });
}

ApiStatus api_messages_save_gif(MtpConnection& connection, const TlDocumentRef& gif, GifSaving saving) {
    TlWriter request{tl_id::messages_save_gif};
    request.u32(tl_id::input_document).u64(gif.id).u64(gif.access_hash).bytes(gif.file_reference);
    // The wire flag means removal, the reverse of what the call's name suggests: `GifSaving::save`
    // sends false and `unsave` sends true.
    request.boolean(saving == GifSaving::unsave);
    return check_answer(rpc_invoke(connection, request), parsed(tl_id::bool_true));
}

ApiValue<TlBotResults> api_messages_get_inline_bot_results(MtpConnection& connection, RawInputPeer& bot,
                                                           std::string_view query, std::string_view offset,
                                                           size_t capacity) {
    // The lookup runs when the caller has no valid bot. Its result is written to `bot`, so a
    // caller that keeps the variable pays for the lookup once; on failure `bot` stays as it was
    // and the query is not sent.
    if (!bot.valid()) {
        const auto found = find_gif_bot(connection);
        if (!found.ok())
            return {found, {}};
        bot = found.value;
    }

    TlWriter request{tl_id::messages_get_inline_bot_results};
    // The query is asked as if from the chat with oneself, so the target chat of the GIF is not
    // told to the bot.
    request.u32(no_flags).append(input_user(bot)).u32(tl_id::input_peer_self).string(query).string(offset);
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = check_answer(answer, parsed(tl_id::messages_bot_results)); !status.ok())
        return status;
    TlReader reader = answer.reader();
    TlBotResults results = tl_decode_bot_results(reader, capacity, gif_offset_size_max);
    // After a parse error, the results read so far still come along with `API_ERR_PARSE`, so the
    // status must be looked at before the value.
    return {reader.ok() ? API_OK : API_ERR_PARSE, std::move(results)};
}
