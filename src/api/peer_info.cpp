#include "api/peer_info.h"

#include "api/call.h"
#include "tl/updates.h"

#include <algorithm>

namespace {

constexpr size_t bot_commands_max = 100;

/// The full user or chat; a refusal keeps the service's error name only in `form`.
ApiValue<RpcAnswer> invoke_full_peer(MtpConnection& connection, const RawInputPeer& peer,
                                     ErrorForm form = ErrorForm::none) {
    TlWriter request;
    if (!tl_write_get_full_peer(request, peer))
        return API_ERR_BAD_ARG;
    RpcAnswer answer = rpc_invoke(connection, request);
    const uint32_t expected = peer.is_user() ? tl_id::users_user_full : tl_id::messages_chat_full;
    const ApiStatus status = answer.expect(expected, API_ERR_UNEXPECTED, form);
    return {status, std::move(answer)};
}

/// The answer's own vectors, reached field by field. Searching its bytes for them would also find what somebody has
/// written into a description.
TlAnswerPeers peers_of(const RpcAnswer& answer) {
    TlReader reader = answer.reader();
    TlObject object{reader, TlType::Any};
    TlAnswerPeers peers;
    peers.chats = object.list(TlField::chats, tl_decode_chat);
    peers.users = object.list(TlField::users, tl_decode_user);
    return peers;
}

uint32_t info_flags(TlObject& full) {
    if (full.is(tl_id::user_full))
        return full.flags();
    const bool is_basic_group = full.is(tl_id::chat_full);
    return tl_bit_if(is_basic_group || full.has(TlField::can_view_participants), PeerFullInfo::can_view_participants)
           | tl_bit_if(full.has(TlField::can_set_username), PeerFullInfo::can_set_username)
           | tl_bit_if(full.has(TlField::can_set_stickers), PeerFullInfo::can_set_stickers)
           | tl_bit_if(full.has(TlField::participants_hidden), PeerFullInfo::participants_hidden)
           | tl_bit_if(full.has(TlField::antispam), PeerFullInfo::antispam);
}

std::optional<uint32_t> read_admin_rights(TlObject& full, TlField field) {
    const uint32_t rights = full.read(field, tl_decode_admin_rights);
    return full.has(field) ? std::optional(rights) : std::nullopt;
}

BotRights read_bot_rights(const RpcAnswer& answer, TlObject& full, uint64_t bot_id) {
    const TlBotInfo info = tl_scan_bot_info(answer.bytes, bot_id, bot_commands_max);
    const auto has_command = [&](std::string_view name) {
        return std::ranges::any_of(info.commands,
                                   [&](const BotCommandEntry& entry) { return tl_ascii_caseeq(entry.command, name); });
    };
    return {
        .has_help = has_command("help"),
        .has_settings = has_command("settings"),
        .has_privacy = has_command("privacy"),
        .privacy_url = info.menu.privacy_url,
        .group_admin_rights = read_admin_rights(full, TlField::bot_group_admin_rights),
        .channel_admin_rights = read_admin_rights(full, TlField::bot_broadcast_admin_rights),
    };
}

TlChatFull read_chat_full(const RpcAnswer& answer) {
    TlReader reader = answer.fields();
    TlChatFull full = tl_decode_chat_full(reader);
    full.decoded = full.decoded && reader.ok();
    for (const TlChat& chat : peers_of(answer).chats) {
        if (chat.id == 0 || chat.title.empty())
            continue;
        if (full.chat.id == 0 && chat.form == ChatForm::community && chat.has_access_hash)
            full.chat = chat;
        else if (chat.id == full.linked_chat_id)
            full.linked_chat = chat;
    }
    return full;
}

} // namespace

ApiValue<PeerFullInfo> api_peer_get_full_info(MtpConnection& connection, const RawInputPeer& peer) {
    const ApiValue<RpcAnswer> call = invoke_full_peer(connection, peer);
    if (!call.ok())
        return ApiStatus{call};
    const RpcAnswer& answer = call.value;

    TlReader reader = answer.fields();
    TlObject full{reader, peer.is_user() ? TlType::UserFull : TlType::ChatFull};
    PeerFullInfo info;
    info.flags = info_flags(full);
    info.translations_disabled = full.has(TlField::translations_disabled);
    const uint64_t id = full.u64(TlField::id);
    info.about = full.text(TlField::about, TlMessage::max_text_size);
    if (!full || id != peer.id())
        return API_ERR_UNEXPECTED;

    if (peer.is_user()) {
        info.bot_description = tl_bot_description_message(answer.bytes, id);
        info.bot = read_bot_rights(answer, full, id);
    } else {
        info.chat_full = read_chat_full(answer);
    }
    return info;
}

ApiValue<TlBotInfo> api_peer_get_bot_commands(MtpConnection& connection, const RawInputPeer& peer, size_t capacity) {
    const ApiValue<RpcAnswer> call = invoke_full_peer(connection, peer, ErrorForm::name);
    if (!call.ok())
        return ApiStatus{call};

    TlBotInfo info = tl_scan_bot_info(call.value.bytes, peer.is_user() ? peer.id() : 0, capacity);
    if (!peer.is_user())
        info.menu = {};
    for (const TlUser& user : peers_of(call.value).users) {
        if (std::ranges::find(info.commands, user.id, &BotCommandEntry::bot_id) != info.commands.end())
            rpc_put_user(connection, user);
    }
    return info;
}
