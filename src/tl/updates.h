#pragma once

// Updates containers and differences. Each decoder takes a reader at the constructor id.

#include "tl/chat.h"
#include "tl/update.h"
#include "tl/user.h"

/// Which of an answer's records to keep. A caller that is told `truncated` decodes the answer again with a larger skip.
struct TlSlice {
    size_t skip = 0;
    size_t capacity = 4096;
};

struct UpdatesState {
    int32_t pts = 0;
    int32_t qts = 0;
    int32_t date = 0;
    int32_t seq = 0;
    int32_t unread_count = 0;
};

/// The users and chats vectors of an answer, as far as they could be read.
struct TlAnswerPeers {
    std::vector<TlUser> users;
    std::vector<TlChat> chats;
};

struct TlUpdates : TlAnswerPeers {
    std::vector<TlUpdate> updates; ///< those that have content
    bool truncated = false;
    int32_t date = 0;
    int32_t seq_start = 0; ///< the first number of the common sequence that it carries; 0 with `seq` when unnumbered
    int32_t seq = 0;
};

/// What both kinds of difference bring. Their inbox reads go to tl_read_state_put().
struct TlDifferenceContent : TlAnswerPeers {
    std::vector<TlMessage> messages; ///< the new ones, in order
    /// Edits, deletions, outbox reads and the like, to be applied after the messages and without a pts check.
    std::vector<TlUpdate> other_updates;
};

struct TlDifference : TlDifferenceContent {
    UpdatesState state; ///< only date and seq of an empty difference, only pts of a too long one
    bool truncated = false;
    bool more = false; ///< a slice, or too long
};

struct TlChannelDifference : TlDifferenceContent {
    int32_t pts = 0;
    bool is_final = true;
    bool too_long = false;
    bool incomplete = false; ///< a message or an update was lost; the reader stays good
};

/// When the reader fails, the updates before the failure are valid. If an update was the cause,
/// tl_updates_failed() says so. An id that is not a container of updates fails the reader.
TlUpdates tl_decode_updates(TlReader& reader, TlSlice slice = {});
/// The slice applies to the messages; the other updates and the read states come with the first slice only.
TlDifference tl_decode_difference(TlReader& reader, TlSlice slice = {});
TlChannelDifference tl_decode_channel_difference(TlReader& reader, size_t capacity = TlSlice{}.capacity);
UpdatesState tl_decode_updates_state(TlReader& reader);
