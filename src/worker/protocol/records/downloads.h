#pragma once

// Fetching files and pictures into the cache, and the colours that peers are drawn in.

#include "core/peer_appearance.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"
#include "worker/protocol/sending.h"

#include <memory>
#include <string>

/// Fetches a message's file into the cache. -> DownloadProgress, repeatedly. The message, when it is named, is fetched
/// again for a file that the worker no longer holds.
struct DownloadFile {
    static constexpr SeamBinding binding{WCMD_DOWNLOAD_FILE};

    DocumentKey file = 0;
    DialogIndex chat = no_dialog;
    int32_t message_id = 0;

    static constexpr SeamFields fields{in_a(&DownloadFile::file), in_rc(&DownloadFile::chat),
                                       in_b(&DownloadFile::message_id)};
};

/// Stops fetching a file. -> DownloadProgress.
struct CancelDownload {
    static constexpr SeamBinding binding{WCMD_CANCEL_DOWNLOAD};

    DocumentKey file = 0;

    static constexpr SeamFields fields{in_a(&CancelDownload::file)};
};

/// How far fetching a file has come.
struct DownloadProgress {
    static constexpr SeamBinding binding{WEVT_DOWNLOAD_DONE};

    DocumentKey file = 0;
    int32_t percent = 0;  ///< Or `transfer_done` or `transfer_failed`.
    std::string path;     ///< The cached file, once it is done.
    int32_t io_error = 0; ///< An IoError when it failed on the disk, or when the disk did not take its record; else 0.

    static constexpr SeamFields fields{in_a(&DownloadProgress::file), in_b(&DownloadProgress::percent),
                                       in_text(&DownloadProgress::path), in_rc(&DownloadProgress::io_error)};
};

/// The service refused a download, or did not answer it, or there was no connection to ask it on: the download ended,
/// as the DownloadProgress before this said, and the user is told why. A cancel and a full disk come without it.
struct DownloadRefused {
    static constexpr SeamBinding binding{WEVT_DOWNLOAD_REFUSED};

    DocumentKey file = 0;
    int32_t rc = 0;    ///< An ApiResult; `API_ERR_TRANSPORT` when no answer came.
    std::string error; ///< The service's error name.

    static constexpr SeamFields fields{in_a(&DownloadRefused::file), in_rc(&DownloadRefused::rc),
                                       in_text(&DownloadRefused::error)};
};

/// The running download has asked for a part, and waits for it from now on. Told when the download starts, and then
/// when a part has come and the next is asked for, at most once in a quarter of a second: a DownloadProgress with a
/// percent says the same. The DownloadProgress that ends the download ends the wait.
struct DownloadPartAsked {
    static constexpr SeamBinding binding{WEVT_DOWNLOAD_PART_ASKED};

    DocumentKey file = 0;

    static constexpr SeamFields fields{in_a(&DownloadPartAsked::file)};
};

/// The worker did not start a download, and the user is told why. No DownloadProgress comes for it: what was fetched
/// before stays fetched, and one that the click showed as starting goes back to its arrow.
struct DownloadNotTaken {
    static constexpr SeamBinding binding{WEVT_DOWNLOAD_NOT_TAKEN};

    DocumentKey file = 0;
    DownloadNotTakenWhy why = DownloadNotTakenWhy::queue_full;

    static constexpr SeamFields fields{in_a(&DownloadNotTaken::file), in_b(&DownloadNotTaken::why)};
};

/// Fetches a photo of a message in its full size. -> PhotoReady.
struct FetchPhoto {
    static constexpr SeamBinding binding{WCMD_FETCH_PHOTO};

    PictureKey photo = 0;

    static constexpr SeamFields fields{in_a(&FetchPhoto::photo)};
};

/// A picture is in the cache, or could not be fetched.
template <WorkerCode code>
struct PictureReady {
    static constexpr SeamBinding binding{code};

    uint32_t key = 0; ///< As it was asked for.
    std::string path; ///< The cached file; empty when it could not be fetched.

    static PictureReady read(WorkerMsg& event);
};

using AvatarReady = PictureReady<WEVT_AVATAR_READY>; ///< Its key is a PeerKey.
using PhotoReady = PictureReady<WEVT_PHOTO_READY>;   ///< Its key is a PictureKey.

extern template struct PictureReady<WEVT_AVATAR_READY>;
extern template struct PictureReady<WEVT_PHOTO_READY>;

/// The service's table of the colours that names and quotes are drawn in.
struct PaletteArrived {
    static constexpr SeamBinding binding{WEVT_PALETTE};

    std::unique_ptr<ColorPalette> palette; ///< Null when none came.

    static constexpr SeamFields fields{attached(&PaletteArrived::palette)};
};

/// The colours of one peer. It comes before every record that names the peer.
struct PeerLook {
    static constexpr SeamBinding binding{WEVT_PEER_LOOK};

    std::unique_ptr<PeerAppearance> look; ///< Null when none came.

    static constexpr SeamFields fields{attached(&PeerLook::look)};
};
