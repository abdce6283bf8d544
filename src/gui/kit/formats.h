#pragma once

// Sizes, dates and periods as program text, in the user's locale and time zone.

#include "core/catalog.h"
#include "core/time.h"
#include "gui/chat/common/number_formats.h"

struct ChatListRow;

/// "online", "last seen at 09:05", "bot"
std::string gui_last_seen_text(const ChatListRow& user);
/// A person's line under the name: "+1 555 0110" from "+15550110", a username as it comes, else "bot",
/// "unknown phone number" or, for a chat, "group".
std::string gui_peer_subtitle(const ChatListRow& row, std::string_view text);

/// "March 5, 2024 at 09:05"
std::string gui_format_date_at_time(UnixTime time);
/// "Mar 5"
std::string gui_format_short_date(UnixTime time);
/// "requested to join yesterday at 09:05"
std::string gui_join_request_date_text(UnixTime time);
/// The time of day for today, the weekday for the past week, else the date.
std::string gui_session_date_text(UnixTime time);
/// "20240305T090500Z"
std::string ical_timestamp(int64_t time);

/// "59:59", "1:00:00"
std::string gui_format_clock_duration(int32_t seconds);
/// An auto-delete period such as "1w"; empty beyond a year.
std::string gui_ttl_short_text(int32_t seconds);
/// The same in the wording of the compose bar's timer button.
std::string gui_ttl_badge_text(int32_t seconds);
/// "2 weeks", "1 month"; empty for 0.
std::string gui_days_period_text(int32_t days);

struct BoostExpiryText {
    std::string text;
    bool counting_down = false; ///< The boost cannot be moved yet, and the text changes every second.
};

BoostExpiryText gui_boost_expiry_text(UnixTime expires, UnixTime available, UnixTime now);

/// "1,234,567" with the locale's group separator, "." when it has none; the digits are cut to fit `size` bytes.
std::string format_grouped_number(int64_t number, size_t size = 32);
/// The singular text for 1, else the plural, with its first "%ld" as the grouped number.
std::string format_count_text(int64_t number, TextId singular, TextId plural);
/// The text with each "%ld" in turn as the next of the numbers, grouped.
std::string format_grouped_numbers(TextId text, std::initializer_list<int64_t> numbers);
