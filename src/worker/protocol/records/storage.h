#pragma once

// What the worker keeps on disk for the user, when that fails.

#include "worker/protocol/seam.h"

#include <string>

enum class StorageNotice : int32_t {
    /// The outbox could not be written. Its messages wait in memory alone, marked `unsaved`, and it is written again
    /// with the next change and at each keep-alive tick.
    outbox_not_saved = 0,
    outbox_saved = 1,      ///< All of it is on disk again.
    outbox_unreadable = 2, ///< Every copy was damaged and has been set aside. What waited is lost.
    drafts_not_saved = 3,  ///< As the outbox, for the drafts that the service does not have yet.
    drafts_saved = 4,
    drafts_unreadable = 5,
    /// A session file could not be written. The session goes on from memory, and is written again at each
    /// keep-alive tick; a restart before that needs a new login.
    session_not_saved = 6,
    session_saved = 7,
    /// The log could not be written. It is tried again at each keep-alive tick; what came between is lost.
    log_not_saved = 8,
    log_saved = 9,
    /// A picture could not be kept in its cache. It is fetched again when it is wanted.
    pictures_not_saved = 10,
    pictures_saved = 11,
    /// The key file could not be written at the first start, so no session can begin.
    key_not_saved = 12,
    edits_not_saved = 13, ///< As the outbox, for the edits that wait for the service's answer.
    edits_saved = 14,
    /// As `outbox_not_saved`, in a spell of full disk that has been told already: the messages are marked, and
    /// nothing more is said.
    outbox_not_saved_again = 15,
};

/// Each is said once, until what could not be written has been written; the outbox's full disk once a spell.
struct StorageTrouble {
    static constexpr SeamBinding binding{WEVT_STORAGE};

    StorageNotice notice = StorageNotice::outbox_not_saved;
    int32_t error = 0; ///< The `IoError` of a write that failed.
    std::string file;  ///< The program path of what was set aside.

    static constexpr SeamFields fields{in_a(&StorageTrouble::notice), in_b(&StorageTrouble::error),
                                       in_text(&StorageTrouble::file)};
};
