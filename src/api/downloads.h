#pragma once

// Downloading files, and making the account known at the other data centres that hold them.

#include "base/bytes.h"
#include "mtproto/result.h"

struct MtpConnection;

/// The first request of a media connection, which introduces the client there.
ApiStatus api_help_get_nearest_dc(MtpConnection& media_connection, int32_t api_id);

struct ExportedAuthorization {
    int64_t id = 0;
    Bytes bytes;
};

ApiValue<ExportedAuthorization> api_auth_export_authorization(MtpConnection& main_connection, int32_t dc_id);
ApiStatus api_auth_import_authorization(MtpConnection& media_connection, const ExportedAuthorization& authorization);

// A location is a serialised `InputFileLocation` or map point of 4 to 128 bytes. Error texts have code and name.

inline constexpr uint32_t download_small_part_size = 64 * 1024;
inline constexpr uint32_t download_part_size_max = 256 * 1024;

/// A whole small file. `API_ERR_PARSE` when it is larger than `size_max`, `API_ERR_EMPTY` when it has no bytes.
ApiValue<Bytes> api_upload_get_file(MtpConnection& connection, ByteView location, size_t size_max);

/// A part that is shorter than `limit` is the last. It stays valid until this thread receives again or asks for
/// another part, so it is stored at once.
ApiValue<ByteView> api_upload_get_file_part(MtpConnection& connection, ByteView location, uint64_t offset,
                                            uint32_t limit);

/// The same in two steps, so that the service works on the part while the caller stores the one before: the request
/// goes now, and `api_upload_take_file_part` takes the part with the message id that this gave. Nothing when it
/// could not be sent; the take then asks again.
std::optional<uint64_t> api_upload_send_file_part(MtpConnection& connection, ByteView location, uint64_t offset,
                                                  uint32_t limit);
ApiValue<ByteView> api_upload_take_file_part(MtpConnection& connection, ByteView location, uint64_t offset,
                                             uint32_t limit, uint64_t msg_id);

/// The part is no longer wanted: its answer is dropped when it comes.
void api_upload_drop_file_part(MtpConnection& connection, uint64_t msg_id);
