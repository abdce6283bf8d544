#include "api/joining.h"

#include "api/call.h"
#include "mtproto/update_intake.h"
#include "tl/photo.h"

namespace {

constexpr size_t title_size_max = 127;
constexpr size_t about_size_max = 511;

std::optional<ChatInviteInfo::Photo> decode_invite_photo(TlReader& reader) {
    TlMessage holder;
    tl_decode_photo(reader, holder);
    if (!holder.has_picture)
        return std::nullopt;
    return ChatInviteInfo::Photo{holder.file_id, holder.access_hash, holder.dc_id, holder.size_type, holder.file_ref};
}

/// A user that does not decode only ends the list.
std::vector<ChatInviteInfo::Member> read_members(MtpConnection& connection, TlReader reader) {
    std::vector<ChatInviteInfo::Member> members;
    for (const TlUser& user : tl_decode_vector(reader, tl_decode_user)) {
        const std::string& name = user.first_name.empty() ? user.last_name : user.first_name;
        if (!name.empty())
            tl_cache_put_user(connection, user);
        if (members.size() < ChatInviteInfo::most_members)
            members.push_back({user.id, name});
    }
    return members;
}

ChatInviteInfo read_invite(MtpConnection& connection, TlObject& answer) {
    ChatInviteInfo invite;
    invite.flags = answer.flags();
    invite.title = answer.text(TlField::title, title_size_max);
    invite.about = answer.text(TlField::about, about_size_max);
    invite.photo = answer.read(TlField::photo, decode_invite_photo);
    invite.participants_count = answer.i32(TlField::participants_count);
    if (answer.seek(TlField::participants))
        invite.members = read_members(connection, answer.reader());
    return invite;
}

ChatInviteInfo read_known_chat(MtpConnection& connection, TlObject& answer) {
    ChatInviteInfo invite;
    using Kind = ChatInviteInfo::Kind;
    invite.kind = answer.is(tl_id::chat_invite_peek) ? Kind::preview : Kind::already_member;
    invite.chat = answer.read(TlField::chat, tl_decode_chat);
    invite.expires = answer.i32(TlField::expires);
    if (answer && !invite.chat.title.empty())
        tl_cache_put_chat(connection, invite.chat);
    return invite;
}

bool is_whole(const TlChat& chat) {
    return !chat.title.empty() && !chat.is_min && (chat.kind == PeerKind::chat || chat.has_access_hash);
}

} // namespace

ApiValue<ChatInviteInfo> api_messages_check_chat_invite(MtpConnection& connection, std::string_view hash) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::messages_check_chat_invite}.string(hash));
    if (answer.ctor == tl_id::chat_invite)
        return read_answer(answer, {tl_id::chat_invite},
                           [&](TlObject& invite) { return read_invite(connection, invite); });
    return read_answer(answer, {tl_id::chat_invite_already, tl_id::chat_invite_peek},
                       [&](TlObject& invite) { return read_known_chat(connection, invite); });
}

ApiValue<TlChat> api_messages_import_chat_invite(MtpConnection& connection, std::string_view hash) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::messages_import_chat_invite}.string(hash));
    if (const ApiStatus status = answer.status(); !status.ok())
        return status;
    if (!rpc_is_updates_ctor(answer.ctor))
        return API_ERR_UNEXPECTED;
    return take_new_chat(connection, answer, PeerKind::none).value_or(TlChat{});
}

ApiValue<TlChat> api_messages_migrate_chat(MtpConnection& connection, uint64_t chat_id) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::messages_migrate_chat}.u64(chat_id));
    if (const ApiStatus status = answer.status(); !status.ok())
        return status;
    if (const std::optional<TlChat> supergroup = take_new_chat(connection, answer, PeerKind::channel))
        return *supergroup;
    return API_ERR_UNEXPECTED;
}

std::optional<TlChat> take_new_chat(MtpConnection& connection, const RpcAnswer& answer, PeerKind kind) {
    if (rpc_is_updates_ctor(answer.ctor))
        rpc_handle_updates(connection, answer.bytes);

    std::optional<TlChat> found;
    tl_find_objects(answer.reader(), TlType::Chat, [&](TlReader reader) {
        const TlChat chat = tl_decode_chat(reader);
        if (!found && reader.ok() && is_whole(chat) && (kind == PeerKind::none || chat.kind == kind))
            found = chat;
    });
    if (found)
        tl_cache_put_chat(connection, *found);
    return found;
}
