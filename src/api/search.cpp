/*
 * Searches messages in one chat or everywhere, and fetches the counts and the calendar behind a
 * chat's media tabs. The calls for one chat fill a `Search` and pass through `search_chat`, which
 * alone writes that request and checks its limit and filter. The two searches beyond one chat
 * share `search_everywhere` and differ only in the kind they ask for. Counters and calendar have
 * requests of their own. Results go out together with their status, so a caller has to check the
 * status first.
 */
#include "api/search.h"

#include "api/call.h"
#include "mtproto/send_options.h"

#include <algorithm>

namespace {

constexpr int32_t topic_search_limit = 32;
// Bounds both the periods that an answer may announce and the messages decoded from it.
constexpr uint32_t calendar_periods_max = 10'000;
constexpr int32_t unknown_count = -1;

// The position is the tab's number, shared with `MediaTabCounters`, so a new tab needs both
// changed together. One filter too many does not compile; one too few leaves a zero at the end,
// which `search_chat` refuses.
constexpr std::array<uint32_t, std::tuple_size_v<MediaTabCounters>> media_tab_filters{
    tl_id::input_messages_filter_photos, tl_id::input_messages_filter_video, tl_id::input_messages_filter_document,
    tl_id::input_messages_filter_music,  tl_id::input_messages_filter_url,   tl_id::input_messages_filter_voice,
    tl_id::input_messages_filter_gif,    tl_id::input_messages_filter_poll,
};

// The optional parts of a search in one chat. A sender, saved peer or thread left unset is not
// written into the request at all, while `limit` has to be set, as its default is refused.
struct Search {
    std::string_view query{};
    std::optional<RawInputPeer> sender{};
    RawInputPeer saved_peer{};
    int32_t thread_id = 0;
    uint32_t filter = tl_id::input_messages_filter_empty;
    int32_t offset_id = 0;
    int32_t limit = 0;
};

ApiValue<MessagePage> search_chat(MtpConnection& connection, const RawInputPeer& peer, const Search& search,
                                  ErrorForm error_form = ErrorForm::none) {
    // The lower bound also keeps the cast to `size_t` at the end from turning a negative limit
    // into a huge one. A zero filter is what `api_media_tab_filter` gives for a tab that does not
    // exist.
    if (search.limit < 1 || search.filter == 0)
        return API_ERR_BAD_ARG;
    namespace bit = tl_flag::messages_search;
    TlWriter request{tl_id::messages_search};
    // Each bit announces a field written below, in the order sender, saved peer, thread. A bit
    // without its field, or the reverse, would shift all that follows.
    request.u32(tl_bit_if(search.sender.has_value(), bit::from_id)
                | tl_bit_if(search.saved_peer.valid(), bit::saved_peer_id)
                | tl_bit_if(search.thread_id != 0, bit::top_msg_id));
    request.append(input_peer(peer)).string(search.query);
    if (search.sender)
        request.append(input_peer(*search.sender));
    if (search.saved_peer.valid())
        request.append(input_peer(search.saved_peer));
    if (search.thread_id != 0)
        request.i32(search.thread_id);
    request.u32(search.filter);
    // The filter for calls has a flags word of its own, which belongs right after its id; without
    // it the dates would be read from the wrong place.
    if (search.filter == tl_id::input_messages_filter_phone_calls)
        request.u32(no_flags);
    request.i32(0).i32(0);                                  // min_date, max_date
    request.i32(search.offset_id).i32(0).i32(search.limit); // offset_id, add_offset, limit
    request.i32(0).i32(0).i64(no_hash);                     // max_id, min_id
    return fetch_message_page(connection, request, static_cast<size_t>(search.limit), error_form);
}

ApiValue<GlobalSearchPage> search_everywhere(MtpConnection& connection, std::string_view query, GlobalSearchKind kind,
                                             const GlobalSearchOffset& offset) {
    // An empty query is refused here, without asking the service.
    if (query.empty())
        return API_ERR_BAD_ARG;
    return rpc_search_global(connection, query, kind, offset);
}

struct SearchCounter {
    uint32_t filter = 0;
    int32_t count = 0;
};

SearchCounter decode_counter(TlReader& reader) {
    TlObject row{reader, TlType::MessagesSearchCounter};
    // The filter comes as an object, and its id is enough to match the row to a tab.
    const uint32_t filter = row.object(TlField::filter).id();
    return {filter, row.i32(TlField::count)};
}

} // namespace

ApiValue<FoundMessageIds> api_messages_search(MtpConnection& connection, const RawInputPeer& peer,
                                              std::string_view query, int32_t offset_id, int32_t limit,
                                              std::optional<RawInputPeer> sender) {
    // The thread and the saved sub-chat are not parameters: they are taken from the send options
    // as they stand at the time of the call.
    const SendOptions& options = send_options();
    const Search search{.query = query,
                        .sender = sender,
                        .saved_peer = options.saved_peer,
                        .thread_id = options.thread_id,
                        .offset_id = offset_id,
                        .limit = limit};
    // The error's name goes with a refusal, for the search bar to say why.
    const ApiValue<MessagePage> page = search_chat(connection, peer, search, ErrorForm::name);
    // The total comes with the page and still counts what the loop leaves out. A page of 20
    // messages with 3 service messages gives 17 ids, so a short list does not mean that the last
    // page is reached.
    FoundMessageIds found{{}, page.value.total};
    for (const TlMessage& message : page.value.messages) {
        if (!message.is_service)
            found.ids.push_back(message.id);
    }
    return {page, std::move(found)};
}

ApiValue<MessagePage> api_messages_search_topics(MtpConnection& connection, const RawInputPeer& peer,
                                                 std::string_view query, const std::optional<RawInputPeer>& sender,
                                                 int32_t offset_id, int32_t limit) {
    limit = limit_or_max(limit, topic_search_limit);
    // Thread and saved peer stay unset, whatever the send options hold, so that the search covers
    // all topics.
    return search_chat(connection, peer, {.query = query, .sender = sender, .offset_id = offset_id, .limit = limit});
}

ApiValue<MessagePage> api_messages_search_pinned(MtpConnection& connection, const RawInputPeer& peer, int32_t offset_id,
                                                 int32_t limit) {
    return api_messages_search_filter(connection, peer, tl_id::input_messages_filter_pinned, offset_id, limit);
}

ApiValue<MessagePage> api_messages_search_filter(MtpConnection& connection, const RawInputPeer& peer, uint32_t filter,
                                                 int32_t offset_id, int32_t limit, ErrorForm error_form) {
    return search_chat(connection, peer, {.filter = filter, .offset_id = offset_id, .limit = limit}, error_form);
}

ApiValue<int32_t> api_messages_search_by_sender(MtpConnection& connection, const RawInputPeer& peer,
                                                const RawInputPeer& sender) {
    // Only the total is wanted, and 1 is the smallest limit that `search_chat` accepts.
    const ApiValue<MessagePage> page = search_chat(connection, peer, {.sender = sender, .limit = 1}, ErrorForm::name);
    return {page, page.value.total};
}

ApiValue<GlobalSearchPage> api_messages_search_global(MtpConnection& connection, std::string_view query,
                                                      const GlobalSearchOffset& offset) {
    return search_everywhere(connection, query, GlobalSearchKind::text, offset);
}

ApiValue<GlobalSearchPage> api_channels_search_posts(MtpConnection& connection, std::string_view hashtag,
                                                     const GlobalSearchOffset& offset) {
    return search_everywhere(connection, hashtag, GlobalSearchKind::hashtag, offset);
}

uint32_t api_media_tab_filter(size_t tab) {
    return tab < media_tab_filters.size() ? media_tab_filters[tab] : 0;
}

ApiValue<MediaTabCounters> api_messages_get_search_counters(MtpConnection& connection, const RawInputPeer& peer) {
    TlWriter request{tl_id::messages_get_search_counters};
    request.u32(no_flags).append(input_peer(peer)).vector(media_tab_filters.size());
    for (const uint32_t filter : media_tab_filters)
        request.u32(filter);
    const Expected expected{.ctor = tl_id::vector, .unreadable = API_ERR_UNEXPECTED, .error_form = ErrorForm::none};
    const auto rows = read_vector_answer(rpc_invoke(connection, request), expected, decode_counter);

    MediaTabCounters counters;
    for (size_t tab = 0; tab < counters.size(); ++tab) {
        // Rows are matched by filter and not by position, so a missing or moved row cannot give a
        // tab the count of another. A tab without a row gets -1, which keeps "not known" apart
        // from a true 0; with no rows at all, every tab gets it.
        const auto row = std::ranges::find(rows.value, media_tab_filters[tab], &SearchCounter::filter);
        counters[tab] = row != rows.value.end() ? row->count : unknown_count;
    }
    return {rows, counters};
}

ApiValue<CalendarPage> api_messages_get_search_results_calendar(MtpConnection& connection, const RawInputPeer& peer,
                                                                int32_t offset_id, int32_t offset_date) {
    TlWriter request{tl_id::messages_get_search_results_calendar};
    // Photos and videos are asked for together, unlike in the media tabs, where each has its own
    // filter.
    request.u32(no_flags).append(input_peer(peer)).u32(tl_id::input_messages_filter_photo_video);
    request.i32(offset_id).i32(offset_date);

    const Expected expected{.ctor = tl_id::messages_search_results_calendar, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, request), expected, [](TlObject& answer) {
        const int32_t min_date = answer.i32(TlField::min_date);
        const int32_t min_msg_id = answer.i32(TlField::min_msg_id);
        // Failing the reader makes the test below give an empty page. 10,000 periods still pass,
        // 10,001 do not.
        if (answer.count(TlField::periods) > calendar_periods_max)
            answer.reader().fail();
        if (!answer)
            return CalendarPage{};
        TlReader messages = answer.reader(); // One that does not decode only ends the list.
        return CalendarPage{tl_decode_vector(messages, tl_decode_message, calendar_periods_max), min_date, min_msg_id};
    });
}
