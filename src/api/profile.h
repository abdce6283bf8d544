#pragma once

// The account's own profile, and the photos of the account and of its chats. A call that the service answers with
// false gives `API_ERR_MALFORMED`.

#include "mtproto/request_builders.h"
#include "mtproto/result.h"

struct MtpConnection;

struct TlBirthday {
    int32_t day = 0; ///< Zero for no birthday.
    int32_t month = 0;
    int32_t year = 0; ///< Zero when it is not given.
};

/// The photo for those who may not see the real one.
struct PublicPhoto {
    uint64_t id = 0; ///< Zero for none.
    uint64_t access_hash = 0;
    int32_t dc_id = 0;
    std::string size_type{};
    Bytes file_reference{};
};

struct FullUserInfo {
    std::string about; ///< At most 511 bytes.
    TlBirthday birthday;
    uint64_t personal_channel_id = 0; ///< Zero for none.
    uint64_t personal_channel_access_hash = 0;
    std::string personal_channel_title; ///< At most 255 bytes.
    PublicPhoto public_photo;
};

ApiValue<FullUserInfo> api_users_get_full_user(MtpConnection& connection);

/// What is left out stays as it is.
struct ProfileChange {
    std::optional<std::string_view> first_name{};
    std::optional<std::string_view> last_name{};
    std::optional<std::string_view> about{};
};

ApiStatus api_account_update_profile(MtpConnection& connection, const ProfileChange& change);
ApiStatus api_account_update_birthday(MtpConnection& connection, const TlBirthday& birthday);
/// An id of zero removes it.
ApiStatus api_account_update_personal_channel(MtpConnection& connection, uint64_t channel_id, uint64_t access_hash);

/// Sets, or without a file removes, the photo of a group or channel, or without a peer the account's own. When the
/// answer does not show the new photo, the success comes with a text that says so.
ApiStatus api_messages_edit_chat_photo(MtpConnection& connection, const std::optional<RawInputPeer>& peer,
                                       const std::optional<UploadedFile>& file);

/// Sets the public photo.
ApiStatus api_photos_upload_profile_photo(MtpConnection& connection, const UploadedFile& file);
ApiStatus api_photos_delete_photos(MtpConnection& connection, const PublicPhoto& photo);
