#pragma once

// Small texts about messages, in the user's locale and time zone.

#include "base/flags.h"
#include "core/time.h"

struct CVChatMsg;

/// How a date inside a message's text is to be written.
enum class DateFlag : uint32_t {
    relative = 0x1, ///< "5 minutes ago"; the other flags do not count then.
    short_time = 0x2,
    long_time = 0x4,
    short_date = 0x8,
    long_date = 0x10,
    weekday = 0x20,
};

struct DateEntity {
    UnixTime time = 0;
    Flags<DateFlag> flags;
};

struct DateText {
    std::string text;
    UnixTime next_change = 0; ///< 0 when the text stays true.
};

/// Reads the "time:flags" of a date entity.
std::optional<DateEntity> meta_parse_pair(std::string_view text);

DateText meta_date_text(DateEntity date);

/// A day by a template of `FormatDate`, without leading zeros.
std::string meta_format_day(std::string_view format, DayNumber day);

/// "Tuesday, March 5, 2024 09:05:00"
std::string meta_date_time_long(UnixTime time);

std::string meta_group_thousands(uint32_t value);

enum class WithAuthor : bool { no, yes };

/// When a message was sent, edited and forwarded, by whom it is signed and what was paid for it; a line each.
std::string meta_info_lines(const CVChatMsg& message, WithAuthor with_author);

/// Its views and shares; empty for a message that counts none.
std::string meta_views_line(const CVChatMsg& message);

std::string_view meta_hidden_account_text();

/// The tooltip of a button that copies `text`.
std::string meta_copy_text(std::string_view text);
