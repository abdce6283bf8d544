#include "api/profile.h"

#include "api/call.h"
#include "api/users.h"
#include "base/ascii.h"
#include "base/format.h"
#include "mtproto/answer_intake.h"
#include "mtproto/update_intake.h"
#include "tl/photo.h"

namespace {

constexpr size_t about_size_max = 511;
constexpr size_t channel_title_size_max = 255;

PublicPhoto read_public_photo(TlReader& reader) {
    TlMessage photo;
    tl_decode_photo(reader, photo);
    if (!reader.ok() || photo.file_id == 0 || photo.file_ref.empty())
        return {};
    return {photo.file_id, photo.access_hash, photo.dc_id, photo.size_type, photo.file_ref};
}

bool is_plausible(const TlBirthday& birthday) {
    const auto is_within = [](int32_t value, int32_t first, int32_t last) { return value >= first && value <= last; };
    return is_within(birthday.day, 1, 31) && is_within(birthday.month, 1, 12)
           && (birthday.year == 0 || is_within(birthday.year, 1900, 2100));
}

TlBirthday read_birthday(TlReader& reader) {
    TlObject object{reader, TlType::Birthday};
    const TlBirthday birthday{object.i32(TlField::day), object.i32(TlField::month), object.i32(TlField::year)};
    return is_plausible(birthday) ? birthday : TlBirthday{};
}

/// Reads on behind the `userFull`, whose personal channel is among the answer's chats.
void read_personal_channel(TlReader& reader, uint64_t channel_id, FullUserInfo& info) {
    for (const TlChat& chat : tl_decode_vector(reader, tl_decode_chat)) {
        if (chat.kind != PeerKind::channel || chat.id != channel_id)
            continue;
        info.personal_channel_id = chat.id;
        info.personal_channel_access_hash = chat.access_hash;
        info.personal_channel_title = tl_cut_text(chat.title, channel_title_size_max);
    }
}

TlWriter chat_photo_request(const RawInputPeer& peer, const std::optional<UploadedFile>& file) {
    TlWriter request;
    if (peer.is_chat())
        request.u32(tl_id::messages_edit_chat_photo).u64(peer.id());
    else
        request.u32(tl_id::channels_edit_photo).append(input_channel(peer));
    if (!file)
        return request.u32(tl_id::input_chat_photo_empty);
    request.u32(tl_id::input_chat_uploaded_photo).u32(tl_flag::input_chat_uploaded_photo::file);
    tl_write_input_file(request, *file);
    return request;
}

TlWriter upload_photo_request(const UploadedFile& file, uint32_t flags) {
    TlWriter request{tl_id::photos_upload_profile_photo};
    request.u32(flags | tl_flag::photos_upload_profile_photo::file);
    tl_write_input_file(request, file);
    return request;
}

TlWriter own_photo_request(const std::optional<UploadedFile>& file) {
    if (file)
        return upload_photo_request(*file, no_flags);
    return TlWriter{tl_id::photos_update_profile_photo}.u32(no_flags).u32(tl_id::input_photo_empty);
}

} // namespace

ApiValue<FullUserInfo> api_users_get_full_user(MtpConnection& connection) {
    const RpcAnswer answer = rpc_invoke(connection, TlWriter{tl_id::users_get_full_user}.u32(tl_id::input_user_self));
    if (const ApiStatus status = answer.expect(tl_id::users_user_full, API_ERR_UNEXPECTED, ErrorForm::none);
        !status.ok())
        return status;

    TlReader reader = answer.fields();
    TlObject full{reader, TlType::UserFull};
    FullUserInfo info;
    info.about = full.text(TlField::about, about_size_max);
    if (!full)
        return API_ERR_UNEXPECTED;

    // From here on, what cannot be read is merely missing.
    info.public_photo = full.read(TlField::fallback_photo, read_public_photo);
    info.birthday = full.read(TlField::birthday, read_birthday);
    const uint64_t channel_id = full.u64(TlField::personal_channel_id);
    if (full.finish())
        read_personal_channel(reader, channel_id, info);
    return info;
}

ApiStatus api_account_update_profile(MtpConnection& connection, const ProfileChange& change) {
    namespace bit = tl_flag::account_update_profile;
    TlWriter request{tl_id::account_update_profile};
    request.u32(tl_bit_if(change.first_name.has_value(), bit::first_name)
                | tl_bit_if(change.last_name.has_value(), bit::last_name)
                | tl_bit_if(change.about.has_value(), bit::about));
    for (const std::optional<std::string_view>& text : {change.first_name, change.last_name, change.about}) {
        if (text)
            request.string(*text);
    }
    return rpc_invoke_user(connection, request, UserAnswer::user);
}

ApiStatus api_account_update_birthday(MtpConnection& connection, const TlBirthday& birthday) {
    TlWriter request{tl_id::account_update_birthday};
    request.u32(tl_bit_if(birthday.day != 0, tl_flag::account_update_birthday::birthday));
    if (birthday.day != 0) {
        request.u32(tl_id::birthday).u32(tl_bit_if(birthday.year != 0, tl_flag::birthday::year));
        request.i32(birthday.day).i32(birthday.month);
        if (birthday.year != 0)
            request.i32(birthday.year);
    }
    return rpc_invoke_user(connection, request, UserAnswer::boolean);
}

ApiStatus api_account_update_personal_channel(MtpConnection& connection, uint64_t channel_id, uint64_t access_hash) {
    TlWriter request{tl_id::account_update_personal_channel};
    if (channel_id != 0)
        request.append(input_channel(RawInputPeer::channel(channel_id, access_hash)));
    else
        request.u32(tl_id::input_channel_empty);
    return rpc_invoke_user(connection, request, UserAnswer::boolean);
}

ApiStatus api_messages_edit_chat_photo(MtpConnection& connection, const std::optional<RawInputPeer>& peer,
                                       const std::optional<UploadedFile>& file) {
    const RpcAnswer answer = rpc_invoke(connection, peer ? chat_photo_request(*peer, file) : own_photo_request(file));
    if (const ApiStatus status = answer.status(); !status.ok())
        return contains(status.error, "NOT_MODIFIED") ? ApiStatus{} : status;
    if (peer && rpc_is_updates_ctor(answer.ctor))
        rpc_handle_updates(connection, answer.bytes);

    const uint64_t id = peer ? peer->id() : own_user_id(connection);
    if (id != 0 && rpc_take_photo_answer(connection, answer.bytes, peer ? PhotoOwner::chat : PhotoOwner::user, id))
        return API_OK;
    return {API_OK, format_text("new photo not found (id %s, ctor %08lx)", id != 0 ? "ok" : "unknown", answer.ctor)};
}

ApiStatus api_photos_upload_profile_photo(MtpConnection& connection, const UploadedFile& file) {
    return rpc_invoke(connection, upload_photo_request(file, tl_flag::photos_upload_profile_photo::fallback)).status();
}

ApiStatus api_photos_delete_photos(MtpConnection& connection, const PublicPhoto& photo) {
    TlWriter request{tl_id::photos_delete_photos};
    request.vector(1).append(input_photo(photo.id, photo.access_hash, photo.file_reference));
    return rpc_invoke(connection, request).status();
}
