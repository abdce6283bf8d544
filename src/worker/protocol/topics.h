#pragma once

// Arguments of the commands about topics, comment threads, saved sub-chats and searching.

#include <cstdint>

/// The text of WCMD_TOPIC_ACTION.
enum class TopicAction : char {
    mark_read = 'r',
    close = 'c',
    reopen = 'o',
    pin = 'p',
    unpin = 'u',
    mute = 'm',
    unmute = 'M',
    erase = 'd',
};

/// The rc of WEVT_TOPIC_ROW.
enum class TopicRowCause : int32_t {
    listed = 0,
    activity = 1, ///< A new message or a read mark.
    setting = 2,  ///< Its pin, its state or its muting.
    read = 3,     ///< A read mark: only its counters; the row keeps its newest message.
};

/// The text of WCMD_DISCUSSION_MESSAGE. The last two start from a forwarded copy of a comment.
/// The first letter of WCMD_DISCUSSION_MESSAGE's text. `comment` is followed by the id of the comment to show.
enum class DiscussionMode : char { post_comments = '\0', original_thread = 'x', original_group = 'g', comment = 'c' };

/// Bits in the b of the WEVT_LIST_DONE that ends the saved sub-chats; the rest is their number.
inline constexpr uint32_t subchat_list_mark = 0x80000000;
inline constexpr uint32_t subchats_unsupported = 0x40000000;

/// The first of the three fields of WCMD_SCOPED_SEARCH, which tabs separate. A sender's id and the query follow.
enum class MessageSearchScope : int32_t { forum = 0, all_chats = 1, public_posts = 2 };
