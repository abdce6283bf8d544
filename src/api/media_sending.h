#pragma once

// Uploading files and sending media. The sends follow the send options; a `reply_to_id` of zero is none.

#include "api/contacts.h"
#include "mtproto/request_builders.h"
#include "mtproto/result.h"
#include "tl/document.h"

struct MtpConnection;

inline constexpr size_t upload_part_size = 32 * 1024;
/// A larger file `is_big`.
inline constexpr uint64_t upload_small_file_max = 10 * 1024 * 1024;

/// Parts go in order, from zero. Anything but the service's yes is `API_ERR_RPC`, without a text.
ApiStatus api_upload_save_file_part(MtpConnection& connection, const UploadedFile& file, int32_t index, ByteView data);

/// While this is on, `api_messages_send_media_file` adds its file to the chat's welcome messages instead.
bool api_set_welcome_message_mode(bool on);

/// A `random_id` of 0 asks for a new one; sending again with the same one cannot double the message.
ApiStatus api_messages_send_media_file(MtpConnection& connection, const RawInputPeer& peer, const UploadedFile& file,
                                       std::string_view mime_type, UploadedMediaKind kind, int32_t reply_to_id,
                                       std::string_view caption, uint64_t random_id = 0);

/// An uploaded photo that waits for the rest of its album.
struct AlbumItem {
    uint64_t id = 0;
    uint64_t access_hash = 0;
    Bytes file_reference;
};

ApiValue<AlbumItem> api_messages_upload_media(MtpConnection& connection, const RawInputPeer& peer,
                                              const UploadedFile& file);

/// The caption goes with the first photo. Each item takes its random id from `random_ids` when there is one for it,
/// else a new one.
ApiStatus api_messages_send_multi_media(MtpConnection& connection, const RawInputPeer& peer,
                                        std::span<const AlbumItem> items, int32_t reply_to_id, std::string_view caption,
                                        std::span<const uint64_t> random_ids = {});

/// Under `random_id`, or for 0 under a fresh one.
ApiStatus api_messages_send_media_contact(MtpConnection& connection, const RawInputPeer& peer,
                                          const PhoneContact& contact, int32_t reply_to_id, uint64_t random_id = 0);

/// Under `random_id`, or for 0 under a fresh one.
ApiStatus api_messages_send_media_sticker(MtpConnection& connection, const RawInputPeer& peer,
                                          const TlDocumentRef& sticker, int32_t reply_to_id, uint64_t random_id = 0);

struct OutgoingLocation {
    double latitude = 0;
    double longitude = 0;
    std::string_view title{}; ///< Makes it a venue.
    std::string_view address{};
};

/// A venue that the service refuses is sent again as a plain point; that success keeps the first error's text. Both go
/// under `random_id`, or for 0 under a fresh one each.
ApiStatus api_messages_send_media_geo(MtpConnection& connection, const RawInputPeer& peer,
                                      const OutgoingLocation& location, int32_t reply_to_id, uint64_t random_id = 0);

/// Sends any `InputMedia`, with a text that has no entities, under `random_id` or, for 0, a fresh one.
ApiStatus api_messages_send_media(MtpConnection& connection, const RawInputPeer& peer, const TlWriter& media,
                                  int32_t reply_to_id, std::string_view text = {}, uint64_t random_id = 0);
