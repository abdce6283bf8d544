#pragma once

// What the worker keeps on disk for the user, when that fails: the a of WEVT_STORAGE.

#include <cstdint>

enum class StorageNotice : int32_t {
    /// The outbox could not be written (b: the `IoError`). Its messages wait in memory alone, marked `unsaved`, and it
    /// is written again with the next change and at each keep-alive tick.
    outbox_not_saved = 0,
    outbox_saved = 1,      ///< All of it is on disk again.
    outbox_unreadable = 2, ///< Every copy was damaged; text: the file that was set aside. What waited is lost.
    drafts_not_saved = 3,  ///< As the outbox, for the drafts that the service does not have yet.
    drafts_saved = 4,
    drafts_unreadable = 5,
};
