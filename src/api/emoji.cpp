#include "api/emoji.h"

#include "api/call.h"

namespace {

using SetKind = StickerSetChoice::Kind;

void keep_usable(std::vector<TlDocumentRef>& documents, size_t capacity) {
    std::erase_if(documents, [](const TlDocumentRef& document) { return !document.valid; });
    documents.resize(std::min(documents.size(), capacity));
}

TlWriter input_sticker_set(const StickerSetChoice& choice) {
    switch (choice.kind) {
    case SetKind::topic_icons:
        return TlWriter{tl_id::input_sticker_set_emoji_default_topic_icons};
    case SetKind::channel_statuses:
        return TlWriter{tl_id::input_sticker_set_emoji_channel_default_statuses};
    case SetKind::by_name:
        return TlWriter{tl_id::input_sticker_set_short_name}.string(choice.short_name);
    default:
        return TlWriter{tl_id::input_sticker_set_id}.u64(choice.id).u64(choice.access_hash);
    }
}

/// With the constructor of its answer.
std::pair<TlWriter, uint32_t> sticker_set_request(const StickerSetChoice& choice) {
    if (choice.kind == SetKind::recent)
        return {TlWriter{tl_id::messages_get_recent_stickers}.u32(no_flags).i64(no_hash),
                tl_id::messages_recent_stickers};
    if (choice.kind == SetKind::faved)
        return {TlWriter{tl_id::messages_get_faved_stickers}.i64(no_hash), tl_id::messages_faved_stickers};
    return {TlWriter{tl_id::messages_get_sticker_set}.append(input_sticker_set(choice)).i32(no_hash),
            tl_id::messages_sticker_set};
}

void write_peer_color(TlWriter& request, const ColorChoice& choice) {
    const bool has_pattern = choice.background_emoji_id != 0;
    request.u32(tl_id::peer_color);
    request.u32(tl_flag::peer_color::color | tl_bit_if(has_pattern, tl_flag::peer_color::background_emoji_id));
    request.i32(choice.color);
    if (has_pattern)
        request.u64(choice.background_emoji_id);
}

} // namespace

ApiValue<std::vector<TlDocumentRef>> api_messages_get_custom_emoji_documents(MtpConnection& connection,
                                                                             std::span<const uint64_t> ids) {
    if (ids.empty())
        return API_OK;
    TlWriter request{tl_id::messages_get_custom_emoji_documents};
    request.u64_vector(ids);
    const Expected expected{
        .ctor = tl_id::vector, .otherwise = API_ERR_PARSE, .unreadable = API_ERR_PARSE, .error_form = ErrorForm::none};
    auto documents = read_vector_answer(rpc_invoke(connection, request), expected, tl_decode_document_ref);
    keep_usable(documents.value, ids.size());
    return documents;
}

ApiValue<StickerSetContents> api_messages_get_sticker_set(MtpConnection& connection, const StickerSetChoice& choice,
                                                          size_t capacity) {
    const auto [request, answer_ctor] = sticker_set_request(choice);
    const Expected expected{.ctor = answer_ctor, .otherwise = API_ERR_PARSE, .unreadable = API_ERR_PARSE};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        const TlField list = answer.is(tl_id::messages_sticker_set) ? TlField::documents : TlField::stickers;
        StickerSetContents contents{answer.read(TlField::set, tl_decode_sticker_set),
                                    answer.list(list, tl_decode_document_ref)};
        keep_usable(contents.documents, capacity);
        return contents;
    });
}

ApiValue<std::vector<uint64_t>> api_account_get_default_background_emojis(MtpConnection& connection, uint64_t& hash,
                                                                          size_t capacity) {
    return rpc_get_emoji_list(connection, tl_id::account_get_default_background_emojis, hash, capacity);
}

ApiStatus api_account_update_color(MtpConnection& connection, const ColorChoice& choice) {
    namespace bit = tl_flag::account_update_color;
    const bool for_profile = choice.use == PeerColorUse::profile;
    TlWriter request{tl_id::account_update_color};
    if (choice.collectible_id != 0 && !for_profile) {
        request.u32(bit::color).u32(tl_id::input_peer_color_collectible).u64(choice.collectible_id);
    } else {
        request.u32(tl_bit_if(choice.color >= 0, bit::color) | tl_bit_if(for_profile, bit::for_profile));
        if (choice.color >= 0)
            write_peer_color(request, choice);
    }
    return rpc_invoke_bool(connection, request);
}

ApiStatus api_account_update_emoji_status(MtpConnection& connection, uint64_t emoji_id, uint64_t collectible_id) {
    TlWriter request{tl_id::account_update_emoji_status};
    if (collectible_id != 0)
        request.u32(tl_id::input_emoji_status_collectible).u32(no_flags).u64(collectible_id);
    else if (emoji_id != 0)
        request.u32(tl_id::emoji_status).u32(no_flags).u64(emoji_id);
    else
        request.u32(tl_id::emoji_status_empty);
    return rpc_invoke_bool(connection, request);
}
