#include "api/chat_settings.h"

#include "api/call.h"
#include "base/ascii.h"

namespace {

TlWriter channel_request(uint32_t method, const RawInputPeer& channel) {
    return TlWriter{method}.append(input_channel(channel));
}

TlWriter channel_or_none(const RawInputPeer& channel) {
    return channel.valid() ? input_channel(channel) : TlWriter{tl_id::input_channel_empty};
}

TlWriter set_or_none(uint64_t id, uint64_t access_hash) {
    if (id == 0 && access_hash == 0)
        return TlWriter{tl_id::input_sticker_set_empty};
    return TlWriter{tl_id::input_sticker_set_id}.u64(id).u64(access_hash);
}

TlWriter emoji_status(const TlEmojiStatusBrief& status) {
    if (status.document_id == 0)
        return TlWriter{tl_id::emoji_status_empty};
    TlWriter object{tl_id::emoji_status};
    object.u32(tl_bit_if(status.until != 0, tl_flag::emoji_status::until)).u64(status.document_id);
    if (status.until != 0)
        object.i32(status.until);
    return object;
}

TlWriter chat_reactions(const AllowedReactions& reactions) {
    if (reactions.mode != AllowedReactions::Mode::listed) {
        const bool with_custom = reactions.mode == AllowedReactions::Mode::all;
        return TlWriter{tl_id::chat_reactions_all}.u32(
            tl_bit_if(with_custom, tl_flag::chat_reactions_all::allow_custom));
    }
    const size_t count = reactions.emoticons.size() + reactions.custom_emoji.size();
    if (count == 0)
        return TlWriter{tl_id::chat_reactions_none};
    TlWriter list{tl_id::chat_reactions_some};
    list.vector(count);
    for (const std::string& emoticon : reactions.emoticons)
        list.u32(tl_id::reaction_emoji).string(emoticon);
    for (const uint64_t document_id : reactions.custom_emoji)
        list.u32(tl_id::reaction_custom_emoji).u64(document_id);
    return list;
}

ApiStatus invoke_text_change(MtpConnection& connection, const TlWriter& request) {
    const ApiStatus status = rpc_invoke_updates2(connection, request);
    return contains(status.error, "NOT_MODIFIED") ? API_OK : status;
}

} // namespace

ApiStatus api_messages_edit_chat_title(MtpConnection& connection, const RawInputPeer& chat,
                                       std::optional<std::string_view> title, std::optional<std::string_view> about) {
    if (title) {
        TlWriter request = chat.is_chat() ? TlWriter{tl_id::messages_edit_chat_title}.u64(chat.id())
                                          : channel_request(tl_id::channels_edit_title, chat);
        if (const ApiStatus status = invoke_text_change(connection, request.string(*title)); !status.ok())
            return status;
    }
    if (!about)
        return API_OK;
    return invoke_text_change(connection,
                              TlWriter{tl_id::messages_edit_chat_about}.append(input_group(chat)).string(*about));
}

ApiStatus api_channels_toggle_pre_history_hidden(MtpConnection& connection, const RawInputPeer& channel, bool hidden) {
    return rpc_invoke_updates(connection,
                              channel_request(tl_id::channels_toggle_pre_history_hidden, channel).boolean(hidden));
}

ApiStatus api_channels_toggle_participants_hidden(MtpConnection& connection, const RawInputPeer& channel, bool hidden) {
    return rpc_invoke_updates(connection,
                              channel_request(tl_id::channels_toggle_participants_hidden, channel).boolean(hidden));
}

ApiStatus api_channels_toggle_anti_spam(MtpConnection& connection, const RawInputPeer& channel, bool enabled) {
    return rpc_invoke_updates(connection, channel_request(tl_id::channels_toggle_anti_spam, channel).boolean(enabled));
}

ApiStatus api_channels_toggle_autotranslation(MtpConnection& connection, const RawInputPeer& channel, bool enabled) {
    return rpc_invoke_updates(connection,
                              channel_request(tl_id::channels_toggle_autotranslation, channel).boolean(enabled));
}

ApiStatus api_channels_toggle_join_to_send(MtpConnection& connection, const RawInputPeer& channel, bool enabled) {
    return rpc_invoke_updates(connection,
                              channel_request(tl_id::channels_toggle_join_to_send, channel).boolean(enabled));
}

ApiStatus api_channels_toggle_join_request(MtpConnection& connection, const RawInputPeer& channel, bool enabled,
                                           bool apply_to_invites) {
    TlWriter request{tl_id::channels_toggle_join_request};
    request.u32(tl_bit_if(apply_to_invites, tl_flag::channels_toggle_join_request::apply_to_invites));
    return rpc_invoke_updates(connection, request.append(input_channel(channel)).boolean(enabled));
}

ApiStatus api_channels_toggle_signatures(MtpConnection& connection, const RawInputPeer& channel, bool signatures,
                                         bool profiles) {
    namespace bit = tl_flag::channels_toggle_signatures;
    TlWriter request{tl_id::channels_toggle_signatures};
    request.u32(tl_bit_if(signatures, bit::signatures_enabled) | tl_bit_if(profiles, bit::profiles_enabled));
    return rpc_invoke_updates(connection, request.append(input_channel(channel)));
}

ApiStatus api_messages_toggle_no_forwards(MtpConnection& connection, const RawInputPeer& chat, bool enabled) {
    TlWriter request{tl_id::messages_toggle_no_forwards};
    return rpc_invoke_updates(connection, request.u32(no_flags).append(input_group(chat)).boolean(enabled));
}

ApiStatus api_channels_toggle_flags(MtpConnection& connection, const RawInputPeer& channel, bool forum, bool tabs) {
    TlWriter request = channel_request(tl_id::channels_toggle_forum, channel);
    return rpc_invoke_updates(connection, request.boolean(forum).boolean(forum && tabs).boolean(false));
}

ApiStatus api_channels_toggle_slow_mode(MtpConnection& connection, const RawInputPeer& channel, int32_t seconds) {
    return rpc_invoke_updates(connection, channel_request(tl_id::channels_toggle_slow_mode, channel).i32(seconds));
}

ApiStatus api_channels_set_boosts_to_unblock_restrictions(MtpConnection& connection, const RawInputPeer& channel,
                                                          int32_t boosts) {
    return rpc_invoke_updates(connection,
                              channel_request(tl_id::channels_set_boosts_to_unblock_restrictions, channel).i32(boosts));
}

ApiStatus api_channels_convert_to_gigagroup(MtpConnection& connection, const RawInputPeer& channel) {
    return rpc_invoke_updates(connection, channel_request(tl_id::channels_convert_to_gigagroup, channel));
}

ApiStatus api_channels_update_paid_messages_price(MtpConnection& connection, const RawInputPeer& channel, bool allowed,
                                                  int64_t stars) {
    TlWriter request{tl_id::channels_update_paid_messages_price};
    request.u32(tl_bit_if(allowed, tl_flag::channels_update_paid_messages_price::broadcast_messages_allowed));
    return rpc_invoke_updates(connection, request.append(input_channel(channel)).i64(stars));
}

ApiStatus api_channels_set_discussion_group(MtpConnection& connection, const RawInputPeer& broadcast,
                                            const RawInputPeer& group) {
    TlWriter request{tl_id::channels_set_discussion_group};
    return rpc_invoke_bool_bytes(connection, request.append(channel_or_none(broadcast)).append(channel_or_none(group)));
}

ApiStatus api_messages_set_chat_available_reactions(MtpConnection& connection, const RawInputPeer& chat,
                                                    const AllowedReactions& reactions) {
    namespace bit = tl_flag::messages_set_chat_available_reactions;
    TlWriter request{tl_id::messages_set_chat_available_reactions};
    request.u32(tl_bit_if(reactions.limit > 0, bit::reactions_limit)
                | tl_bit_if(reactions.paid_enabled.has_value(), bit::paid_enabled));
    request.append(input_group(chat)).append(chat_reactions(reactions));
    if (reactions.limit > 0)
        request.i32(reactions.limit);
    if (reactions.paid_enabled)
        request.boolean(*reactions.paid_enabled);
    return rpc_invoke_updates(connection, request);
}

ApiStatus api_channels_set_stickers(MtpConnection& connection, const RawInputPeer& channel, uint64_t set_id,
                                    uint64_t access_hash) {
    return rpc_invoke_updates(
        connection, channel_request(tl_id::channels_set_stickers, channel).append(set_or_none(set_id, access_hash)));
}

ApiStatus api_channels_set_emoji_stickers(MtpConnection& connection, const RawInputPeer& channel, uint64_t set_id,
                                          uint64_t access_hash) {
    return rpc_invoke_updates(
        connection,
        channel_request(tl_id::channels_set_emoji_stickers, channel).append(set_or_none(set_id, access_hash)));
}

ApiStatus api_channels_update_color(MtpConnection& connection, const RawInputPeer& channel, PeerColorUse use,
                                    const TlPeerColorBrief& color) {
    namespace bit = tl_flag::channels_update_color;
    TlWriter request{tl_id::channels_update_color};
    request.u32(bit::background_emoji_id | tl_bit_if(use == PeerColorUse::profile, bit::for_profile)
                | tl_bit_if(color.color >= 0, bit::color));
    request.append(input_channel(channel));
    if (color.color >= 0)
        request.i32(color.color);
    return rpc_invoke_updates(connection, request.u64(color.background_emoji_id));
}

ApiStatus api_channels_update_emoji_status(MtpConnection& connection, const RawInputPeer& channel,
                                           const TlEmojiStatusBrief& status) {
    return rpc_invoke_updates(
        connection, channel_request(tl_id::channels_update_emoji_status, channel).append(emoji_status(status)));
}

ApiStatus api_messages_toggle_peer_translations(MtpConnection& connection, const RawInputPeer& peer, bool disabled) {
    TlWriter request{tl_id::messages_toggle_peer_translations};
    request.u32(tl_bit_if(disabled, tl_flag::messages_toggle_peer_translations::disabled)).append(input_peer(peer));
    return check_answer(rpc_invoke(connection, request), {.ctor = tl_id::bool_true});
}

ApiStatus api_channels_toggle_view_forum_as_messages(MtpConnection& connection, const RawInputPeer& channel,
                                                     bool enabled) {
    TlWriter request = channel_request(tl_id::channels_toggle_view_forum_as_messages, channel);
    return rpc_invoke(connection, request.boolean(enabled)).status().rc;
}
