#pragma once

// Arguments and records of the commands that send and fetch. Polls are in poll.h, stickers in stickers.h.

#include "base/fixed_text.h"
#include "base/flags.h"
#include "worker/protocol/keys.h"

/// The longest text with markup that a command takes; the rest is dropped.
inline constexpr size_t longest_command_text = 16383;
inline constexpr size_t longest_caption = 1023;

/// They share the a of WCMD_SEND_FILE and WCMD_SEND_ALBUM with the dialog. An album knows only the two marked ones.
enum class SendFileFlag : uint32_t {
    delete_after = 1U << 26,
    from_script = 1U << 27,    ///< The last WEVT_PROGRESS says so.
    to_welcome = 1U << 28,     ///< Into the welcome template instead of the chat.
    caption_above = 1U << 29,  ///< Also for albums.
    large_pictures = 1U << 30, ///< Up to 2,560 pixels instead of 1,280. Also for albums.
    as_file = 1U << 31,
};

struct SendFileTarget {
    static constexpr uint32_t dialog_mask = (1U << 26) - 1;

    DialogIndex dialog = no_dialog;
    Flags<SendFileFlag> flags = {};

    constexpr int32_t pack() const {
        return static_cast<int32_t>((static_cast<uint32_t>(dialog) & dialog_mask) | flags.bits());
    }

    static constexpr SendFileTarget unpack(int32_t argument) {
        const auto bits = static_cast<uint32_t>(argument);
        return {static_cast<DialogIndex>(bits & dialog_mask), Flags<SendFileFlag>::from_bits(bits & ~dialog_mask)};
    }
};

/// How a transfer ends, in place of a percentage.
inline constexpr int32_t transfer_done = 1000;
inline constexpr int32_t transfer_failed = 1001;

/// Why a download was not taken in.
enum class DownloadNotTakenWhy : int32_t {
    queue_full = 1, ///< As many wait already as may; one more can be asked for once one of them ended.
    forgotten = 2,  ///< The worker no longer holds the file's place at the service: the message must be loaded again.
};

/// The transfer id of a profile photo's upload, in place of a dialog.
inline constexpr int32_t profile_photo_transfer = -2;

enum class ProgressSource : int32_t { upload = 0, conversion = 1, script = 2 };
enum class FetchResult : int32_t { failed = -1, cached = 0, unavailable = 1 };
/// How a playback ended; the last two ended it before it began.
enum class PlayerEnd : int32_t { finished = 0, stopped = 1, unreadable = 2, no_device = 3, no_decoder = 4 };

struct AlbumRequest {
    static constexpr size_t most_files = 10;

    std::vector<std::string> paths;
    FixedText<longest_caption + 1> caption; ///< With markup.
};

struct ForwardRequest {
    static constexpr size_t most_ids = 100;
    static constexpr size_t most_targets = 100;

    DialogIndex source = no_dialog;
    std::vector<int32_t> ids;
    std::vector<DialogIndex> targets;
};

/// Sends a chat's invite link to users who could not be added.
struct ViaLinkRequest {
    static constexpr size_t most_users = 200;

    DialogIndex dialog = no_dialog;
    std::vector<int64_t> user_ids;
};
