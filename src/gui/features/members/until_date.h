#pragma once

// Reading the date and time that the user types for the end of a restriction or of an invite link.

#include "core/time.h"

#include <optional>
#include <string_view>

/// The longest that a restriction or a link may be given, counted from now.
inline constexpr int64_t longest_until = 366LL * seconds_per_day;

/// "DD.MM.YYYY" (or a two-digit year, in this century) and "HH:MM" in local time, as a time after `now` and at most
/// `longest_until` ahead; nothing for a text that does not read whole, a day the month does not have, or a time out
/// of that range.
std::optional<UnixTime> until_from_text(std::string_view date, std::string_view clock, UnixTime now);
