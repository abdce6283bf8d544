#pragma once

#include "base/secret.h"
#include "crypto/stored_form.h"
#include "mtproto/request_builders.h"
#include "mtproto/result.h"

#include <optional>
#include <string>

/// One step of a transfer, whose own 0 to 100 percent are posted as `from` to `to`.
struct UploadProgress {
    int32_t transfer_id = 0; ///< The a of WEVT_PROGRESS.
    int32_t from = 0;
    int32_t to = 100;
};

struct SentFile : UploadedFile {
    int32_t size = 0;
};

/// Uploads a file; its `name` is left to the caller. After a failure, which has been reported, there is nothing, and
/// `failure` tells why: the service's refusal of a part, a lost connection, or `API_ERR_BAD_ARG` for a file that
/// cannot be read. `form` tells whether the file is sealed in parts, where the caller knows it.
std::optional<SentFile> sendFile(std::string_view path, const UploadProgress& progress, ApiStatus* failure = nullptr,
                                 StoredForm form = StoredForm::by_head);

/// The same for bytes in memory.
std::optional<SentFile> worker_send_bytes(ByteView bytes, const UploadProgress& progress, ApiStatus* failure = nullptr);

/// Converts the picture at `path` as `worker_temp_photo_jpeg` does, but in memory, for a file sealed in parts whose
/// plain bytes must not reach the disk. Nothing when it is not to be converted, and the file is then sent as it is.
std::optional<SecretBytes> worker_photo_jpeg_in_memory(std::string_view path, int side_limit, std::string& display_name,
                                                       const UploadProgress& progress,
                                                       StoredForm form = StoredForm::by_head);

/// Converts the picture at `path` into a temporary JPEG of at most `side_limit` pixels, which the caller deletes.
/// Returns whether it did: `path` then names that file, and `display_name` ends in ".jpg". Otherwise the original is
/// to be sent.
bool worker_temp_photo_jpeg(std::string& path, int side_limit, std::string& display_name,
                            const UploadProgress& progress);
