#pragma once

// Searching messages. A page starts below `offset_id`, or with zero at the newest message.

#include "api/message_page.h"
#include "mtproto/invokes.h"

struct FoundMessageIds {
    std::vector<int32_t> ids; ///< Without those of service messages.
    int32_t total = 0;
};

/// In a chat, or in the thread or saved sub-chat that the send options name.
ApiValue<FoundMessageIds> api_messages_search(MtpConnection& connection, const RawInputPeer& peer,
                                              std::string_view query, int32_t offset_id, int32_t limit,
                                              std::optional<RawInputPeer> sender = {});

/// In a whole forum, with the topics of the messages. A limit outside 1 to 32 is 32.
ApiValue<MessagePage> api_messages_search_topics(MtpConnection& connection, const RawInputPeer& peer,
                                                 std::string_view query, const std::optional<RawInputPeer>& sender,
                                                 int32_t offset_id, int32_t limit);

ApiValue<MessagePage> api_messages_search_pinned(MtpConnection& connection, const RawInputPeer& peer, int32_t offset_id,
                                                 int32_t limit);

/// `filter` is the id of a `MessagesFilter`. The calls of all chats are found with `RawInputPeer::nobody()`.
ApiValue<MessagePage> api_messages_search_filter(MtpConnection& connection, const RawInputPeer& peer, uint32_t filter,
                                                 int32_t offset_id, int32_t limit,
                                                 ErrorForm error_form = ErrorForm::none);

/// How many messages of the chat are from this user.
ApiValue<int32_t> api_messages_search_by_sender(MtpConnection& connection, const RawInputPeer& peer,
                                                const RawInputPeer& sender);

/// In all of the account's chats.
ApiValue<GlobalSearchPage> api_messages_search_global(MtpConnection& connection, std::string_view query,
                                                      const GlobalSearchOffset& offset = {});
/// In all public channels. The hashtag goes without its "#".
ApiValue<GlobalSearchPage> api_channels_search_posts(MtpConnection& connection, std::string_view hashtag,
                                                     const GlobalSearchOffset& offset = {});

/// The filter of a media tab: photos, videos, files, music, links, voice messages, GIFs, polls. Zero beyond them.
uint32_t api_media_tab_filter(size_t tab);

/// The number of messages under each media tab; -1 where it is not known.
using MediaTabCounters = std::array<int32_t, 8>;

ApiValue<MediaTabCounters> api_messages_get_search_counters(MtpConnection& connection, const RawInputPeer& peer);

struct CalendarPage {
    std::vector<TlMessage> messages; ///< One photo or video for each day that has some.
    int32_t min_date = 0;            ///< Of the chat's oldest one, like the id.
    int32_t min_msg_id = 0;
};

ApiValue<CalendarPage> api_messages_get_search_results_calendar(MtpConnection& connection, const RawInputPeer& peer,
                                                                int32_t offset_id, int32_t offset_date);
