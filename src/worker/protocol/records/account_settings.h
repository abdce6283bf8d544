#pragma once

// Settings of the account and of this program that the worker keeps or passes on: the account's own row, the
// suggestions of frequent chats, saved payment data and the folder of downloads.

#include "worker/protocol/dialogs.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// Asks for the account's own row again. -> WEVT_SELF.
struct SelfWanted {
    static constexpr SeamBinding binding{WCMD_REFRESH_SELF};

    static constexpr SeamFields<SelfWanted> fields{};
};

/// Asks for the fields of the account's profile: names, bio, channel, birthday and public photo. -> WEVT_PROFILE_ROWS.
struct ProfileRowsWanted {
    static constexpr SeamBinding binding{WCMD_PROFILE_ROWS};

    static constexpr SeamFields<ProfileRowsWanted> fields{};
};

/// Asks for the frequent chats, whose answer also says whether the suggestions are on. -> WEVT_TOP_PEERS.
struct TopPeersWanted {
    static constexpr SeamBinding binding{WCMD_TOP_PEERS};

    static constexpr SeamFields<TopPeersWanted> fields{};
};

/// The frequent chats, or that the suggestions are switched off.
struct TopPeersArrived {
    static constexpr SeamBinding binding{WEVT_TOP_PEERS};

    int32_t rc = 0;
    std::unique_ptr<TopPeers> peers; ///< Null when none came.

    static constexpr SeamFields fields{in_rc(&TopPeersArrived::rc), attached(&TopPeersArrived::peers)};
};

/// Switches the suggestions of frequent chats on (-> WEVT_TOP_PEERS) or off.
struct SetTopPeers {
    static constexpr SeamBinding binding{WCMD_TOGGLE_TOP_PEERS};

    bool on = false;

    static constexpr SeamFields fields{in_a(&SetTopPeers::on)};
};

/// Deletes what the service keeps for payments. -> SavedInfoCleared.
struct ClearSavedInfo {
    static constexpr SeamBinding binding{WCMD_CLEAR_SAVED_INFO};

    bool credentials = false; ///< The saved card.
    bool order_info = false;  ///< The shipping address and the other order information.

    void write(WorkerMsg& command) const;
};

/// Answers ClearSavedInfo under its code.
struct SavedInfoCleared {
    static constexpr SeamBinding binding{WCMD_CLEAR_SAVED_INFO};

    int32_t rc = 0;
    std::string error; ///< The service's name for a refusal; empty on success or without an answer.

    static constexpr SeamFields fields{in_rc(&SavedInfoCleared::rc), in_text(&SavedInfoCleared::error)};
};

/// Where downloads go; empty for the default folder. No answer.
struct SetDownloadFolder {
    static constexpr SeamBinding binding{WCMD_SET_DOWNLOAD_DIR};

    std::string folder;

    static constexpr SeamFields fields{in_text(&SetDownloadFolder::folder)};
};
