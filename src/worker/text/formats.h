#pragma once

// Numbers, amounts, durations and dates as program text, and the small conversions that go with them.

#include "base/bytes.h"
#include "core/text_encoding.h"
#include "core/time.h"

struct TlMessage;

/// The service's UTF-8 as program text in which every line break is a blank.
CVText wk_text_one_line(std::string_view utf8, size_t size = any_size);

std::string worker_i64_to_dec(int64_t value);

/// Reads blanks, a minus sign and digits off the front of `cursor`; 0 without a digit. Ids above the largest signed
/// number keep their bits.
int64_t worker_parse_i64(std::string_view& cursor);

/// The same for a text that holds just one number.
int64_t worker_scan_i64(std::string_view text);

/// At most `most_bytes` from pairs of hexadecimal digits; a last single digit is ignored. Empty for any other text.
Bytes worker_scan_hex(std::string_view digits, size_t most_bytes);

/// With the user's thousands separator.
CVText wk_text_group_digits(int64_t value);

inline constexpr int64_t nanos_per_gram = 1'000'000'000;
/// An amount in billionths, without trailing zeros.
CVText wk_text_ton_amount(int64_t nano_amount);

/// A coordinate with six decimals, whatever the locale.
std::string wk_text_fixed6(double value);

/// In a currency's smallest unit, or in Stars for "XTR".
CVText worker_amount_text(int64_t amount, std::string_view currency);

/// The price that a service message names, in Stars or Grams.
CVText worker_star_amount_text(const TlMessage& message);

/// In the largest unit that says it exactly, else in minutes.
CVText wk_text_duration(int32_t seconds);

/// "March 05, 2024 at 09:05"
CVText wk_text_date_at(UnixTime time);

/// Where UTF-16 unit `units` begins in UTF-8; the end for a later one.
size_t worker_utf16_to_byte_offset(std::string_view utf8, int32_t units);

/// For a query in an address.
std::string worker_percent_encode(std::string_view text);
