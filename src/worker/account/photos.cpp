#include "worker/account/photos.h"

#include "api/profile.h"
#include "base/latin1.h"
#include "crypto/master_key.h"
#include "platform/system/files.h"
#include "worker/account/account.h"
#include "worker/account/profile.h"
#include "worker/contacts/contacts.h"
#include "worker/files/uploads.h"
#include "worker/protocol/account.h"
#include "worker/protocol/sending.h"
#include "worker/request.h"

namespace {

/// The square that the crop window wrote into the temporary folder for the upload, as "T:Corvalen_...photo.jpg".
bool is_cropped_picture(std::string_view path) {
    constexpr std::string_view start = "T:Corvalen_";
    constexpr std::string_view end = "photo.jpg";
    return path.size() >= start.size() + end.size() && path.starts_with(start) && path.ends_with(end)
           && path.find('/') == std::string_view::npos;
}

/// Without the file, `failure` says why: a file that cannot be read is no lost answer. Under a passcode the cropped
/// picture, which is plain, goes once it has been read: the photo shown from then on is the one that the service holds,
/// and a choice that did not take is made again in the crop window, which writes it anew.
std::optional<UploadedFile> upload_photo(std::string_view path, ApiStatus& failure) {
    std::optional<UploadedFile> file = sendFile(path, {.transfer_id = profile_photo_transfer}, &failure);
    if (store_pin_is_set() && is_cropped_picture(path))
        DeleteFile(path);
    if (file)
        file->name = "avatar.jpg";
    return file;
}

ApiStatus change_public_photo(std::string_view path) {
    if (path.empty()) {
        const PublicPhoto& photo = wk_acct_public_photo();
        return photo.id != 0 ? api_photos_delete_photos(main_connection(), photo) : API_OK;
    }
    ApiStatus failure;
    const std::optional<UploadedFile> file = upload_photo(path, failure);
    return file ? api_photos_upload_profile_photo(main_connection(), *file) : failure;
}

/// A success may come with a remark, which is only for the log.
void post_result(std::string_view what, PeerKey key, WorkerArg target, const ApiStatus& status) {
    if (!status.ok() || !status.error.empty())
        worker_report_result(what, status);
    const std::string_view error = status.ok() ? std::string_view() : status.error;
    worker_post_event(WEVT_PHOTO_SET, {.a = key, .b = target, .rc = status.rc, .text = error});
}

PeerKey key_of(PeerRef peer) {
    return peer_key_of(peer.kind, static_cast<int64_t>(peer.id));
}

void set_public_photo(std::string_view path) {
    const ApiStatus status = worker_connected() && wk_peer_self_user() ? change_public_photo(path) : API_ERR_TRANSPORT;
    post_result("Öffentliches Bild:"_l1, 0, PhotoTarget::public_photo, status);
    wk_acct_profile_rows();
}

void set_profile_photo(std::string_view path) {
    const TlUser* self = wk_peer_self_user();
    const PeerKey key = self ? key_of(user_ref(self->id)) : 0;
    const ApiStatus status = worker_connected() && self ? wk_acct_change_photo(std::nullopt, path) : API_ERR_TRANSPORT;
    post_result("Profilbild:", key, PhotoTarget::profile, status);
    if (status.ok())
        wk_acct_self_info();
}

void set_chat_photo(DialogIndex dialog, std::string_view path) {
    const DialogEntry* row = worker_dialog(dialog);
    const PeerKey key = row ? key_of(row->peer) : 0;
    const std::optional<RawInputPeer> peer = request_peer(dialog);
    post_result("Profilbild:", key, dialog, peer ? wk_acct_change_photo(peer, path) : API_ERR_TRANSPORT);
}

} // namespace

ApiStatus wk_acct_change_photo(const std::optional<RawInputPeer>& peer, std::string_view path) {
    ApiStatus failure;
    const std::optional<UploadedFile> file = path.empty() ? std::nullopt : upload_photo(path, failure);
    if (!path.empty() && !file)
        return failure;
    return api_messages_edit_chat_photo(main_connection(), peer, file);
}

void wk_acct_set_photo(int32_t target, std::string_view path) {
    if (target == to_underlying(PhotoTarget::public_photo))
        set_public_photo(path);
    else if (target == to_underlying(PhotoTarget::profile))
        set_profile_photo(path);
    else
        set_chat_photo(target, path);
}

void register_photos(WorkerRegistry& registry) {
    registry.on_command(WCMD_SET_PROFILE_PHOTO, [](WorkerMsg& command) { wk_acct_set_photo(command.a, command.text); });
}
