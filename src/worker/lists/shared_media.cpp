/*
 * Serves the shared media of a chat in two forms: pages of items for one tab, and a calendar with
 * thumbnails for the days of a month. A page command is turned into a filter, searched and mapped
 * row by row. The calendar command walks back through several answers of the service until the
 * month is covered or the limit of requests is reached. Both commands hold no state between calls:
 * the offset or range comes with the command and is echoed where the GUI needs it.
 */
#include "api/search.h"
#include "base/ascii.h"
#include "tl/long_text.h"
#include "worker/files/image_jobs.h"
#include "worker/history/message_content.h"
#include "worker/lists/message_lists.h"
#include "worker/peers/message_facts.h"
#include "worker/protocol/message_lists.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

// Bounds the time one calendar command can hold up the worker; a busy month may therefore come
// back incomplete.
constexpr int most_calendar_requests = 6;
constexpr int32_t calendar_failed = 1;

CVText first_that_is_given(std::initializer_list<std::string_view> texts) {
    for (const std::string_view text : texts) {
        if (!text.empty())
            return wk_text_one_line(text);
    }
    return {};
}

// Entities are tried in their order. A `text_url` brings its target along, while a `url` is cut
// out of the message text. The result is a view, to be used while the message lives.
std::string_view first_link(const TlMessage& message) {
    for (const TlEntity& entity : message.entities) {
        if (entity.kind == EntityKind::text_url && !entity.text.empty())
            return entity.text;
        if (entity.kind == EntityKind::url) {
            std::string_view text = tl_message_text(message);
            text.remove_prefix(worker_utf16_to_byte_offset(text, entity.offset));
            return text.substr(0, worker_utf16_to_byte_offset(text, entity.length));
        }
    }
    return {};
}

CVText item_title(const TlMessage& message) {
    // Voice and round video messages are titled by their sender; for the others the first
    // non-empty text wins.
    if (message.media_kind == TlMediaKind::voice || message.media_kind == TlMediaKind::round_video)
        return wk_msg_sender_name(message);
    return first_that_is_given(
        {message.poll.question, message.web_title, message.web_site, message.doc_file_name, message.media_title});
}

// Values that do not fit get a marker: a file of 3000000000 bytes exceeds `int32_t` and is given
// size -1, and a negative duration becomes 0. Stickers get photo key 0 although they may have a
// picture.
MediaListItem wk_hist_media_list_row(const TlMessage& message) {
    return {.id = message.id,
            .date = message.date,
            .thumbnail_key = wk_hist_thumbnail_key(message),
            .photo_key = message.has_picture && !message.is_sticker ? wk_hist_picture_key(message) : 0,
            .size = std::in_range<int32_t>(message.file_size) ? static_cast<int32_t>(message.file_size) : -1,
            .duration = static_cast<uint32_t>(std::max(message.duration, 0)),
            .kind = message.media_kind,
            .title = item_title(message),
            .text = first_that_is_given({message.web_description, message.text}),
            .link = wk_text_one_line(first_link(message))};
}

void wk_hist_message_list(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    const uint32_t filter = api_media_tab_filter(static_cast<size_t>(command.b));
    // A tab without a filter is dropped without an answer, as is an unknown chat.
    if (!peer || filter == 0)
        return;
    // The message id to continue from comes as text, because `b` is taken by the tab.
    const int32_t offset_id = leading_integer(command.text);
    const auto page =
        api_messages_search_filter(main_connection(), *peer, filter, offset_id, MediaList::most_items, ErrorForm::name);
    // In this event `rc` holds the offset, not a status, so a failure shows by the missing data.
    // The text gives the reason: empty for a lost connection, else the error's name, else a number
    // such as "420".
    if (!page.ok()) {
        // The panel waits for the page: it hears that none comes, and why.
        const std::string why = page.rc == API_ERR_TRANSPORT ? std::string()
                                : !page.error.empty()        ? page.error
                                                      : format_text("%d", page.error_code ? page.error_code : page.rc);
        worker_post_event(WEVT_MEDIA_LIST, {.a = command.a, .b = command.b, .rc = offset_id, .text = why});
        return;
    }

    MediaList list{{}, page.value.total, page.value.last_id};
    for (const TlMessage& message : page.value.messages) {
        if (!message.is_service)
            list.items.push_back(wk_hist_media_list_row(message));
    }
    worker_post_event(WEVT_MEDIA_LIST,
                      {.a = command.a, .b = command.b, .rc = offset_id, .data = attach(std::move(list))});
}

/// Nothing when not even the first page came.
std::unique_ptr<MediaCalendar> load_calendar(const RawInputPeer& peer, const CalendarRange& month) {
    auto calendar = std::make_unique<MediaCalendar>();
    int32_t offset_id = 0;
    auto offset_date = static_cast<int32_t>(month.to);
    for (int request = 0; request < most_calendar_requests; ++request) {
        const auto page = api_messages_get_search_results_calendar(main_connection(), peer, offset_id, offset_date);
        // A later page that fails does not discard the days already collected.
        if (!page.ok())
            return request == 0 ? nullptr : std::move(calendar);
        const auto& [messages, next_date, next_id] = page.value;
        for (const TlMessage& message : messages)
            worker_calendar_day_thumb(*calendar, month, message);

        // Goes on only while the service moves its offset and the next date is still in the month.
        // For a month from 1000 to 2000, a next date of 1500 asks again and 900 stops. Without the
        // test for movement, the same page would be requested until the limit.
        const bool has_moved = next_id != offset_id || next_date != offset_date;
        if (!has_moved || next_id == 0 || next_date == 0 || static_cast<UnixTime>(next_date) < month.from)
            break;
        offset_id = next_id;
        offset_date = next_date;
    }
    return calendar;
}

void wk_hist_media_calendar(WorkerMsg& command) {
    // `b` holds the start of the month, the text its end and the zone offset: "1740787200 3600"
    // gives these two numbers.
    const auto [end, zone_offset] = split_once(command.text, ' ');
    const CalendarRange month{static_cast<UnixTime>(command.b), static_cast<UnixTime>(leading_integer(end)),
                              leading_integer(zone_offset)};
    const auto peer = request_peer(command.a);
    // A null calendar stands for failure, be it an unknown chat or a missing first page. A month
    // without media still gives a calendar and result 0.
    auto calendar = peer ? load_calendar(*peer, month) : nullptr;
    const int32_t result = calendar ? 0 : calendar_failed;
    worker_post_event(WEVT_MEDIA_CALENDAR, {.a = command.a, .b = command.b, .rc = result, .data = std::move(calendar)});
}

} // namespace

void register_shared_media(WorkerRegistry& registry) {
    registry.on_command(WCMD_MEDIA_LIST, wk_hist_message_list);
    registry.on_command(WCMD_MEDIA_CALENDAR, wk_hist_media_calendar);
}
