/*
 * Turns amounts, durations, dates and plain numbers into text, and reads numbers and hex digits
 * back. Text for display takes its separators from the locale and its words from the text
 * catalogue, while the decimal, hex and percent-encoding helpers do not depend on the locale. No
 * state is kept between calls.
 */
#include "worker/text/formats.h"

#include "base/ascii.h"
#include "core/money.h"
#include "platform/system/locale.h"
#include "texts/worker.h"
#include "tl/message_record.h"
#include "worker/text/templates.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t digits_per_group = 3;
constexpr char32_t last_single_unit_code_point = 0xFFFF;

// Negates in unsigned arithmetic, so that the lowest int64_t gives 9223372036854775808 instead of
// overflowing.
uint64_t magnitude(int64_t value) {
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

std::string sign_of(int64_t value) {
    return value < 0 ? "-" : "";
}

char first_or(std::string_view text, char fallback) {
    return text.empty() ? fallback : text.front();
}

CVText grouped(uint64_t value) {
    const char separator = first_or(OpenLocale().group_separator, '.');
    CVText text = std::to_string(value);
    // Works from the right, so that an insertion does not shift the places still to come: 1234567
    // becomes 1234.567, then 1.234.567.
    for (size_t end = text.size(); end > digits_per_group; end -= digits_per_group)
        text.insert(end - digits_per_group, 1, separator);
    return text;
}

// The text for one is used as it stands; 0 takes the form for several.
CVText counted(int64_t count, TextId one, TextId several) {
    return count == 1 ? CVText(cat_text(one)) : cat_format(several, count);
}

} // namespace

CVText wk_text_one_line(std::string_view utf8, size_t size) {
    CVText text = txt_from_utf8(utf8, TextFlag::multi_line, size);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::string worker_i64_to_dec(int64_t value) {
    return std::to_string(value);
}

// Moves the cursor past spaces, sign and digits, and stops at the next character: "12 -7" gives 12
// and leaves " -7". Without digits the result is 0. A number too large for 64 bits wraps round.
int64_t worker_parse_i64(std::string_view& cursor) {
    while (cursor.starts_with(' '))
        cursor.remove_prefix(1);
    const bool negative = cursor.starts_with('-');
    if (negative)
        cursor.remove_prefix(1);

    uint64_t value = 0;
    for (; !cursor.empty() && is_digit(cursor.front()); cursor.remove_prefix(1))
        value = value * 10 + static_cast<uint64_t>(cursor.front() - '0');
    return static_cast<int64_t>(negative ? 0 - value : value);
}

int64_t worker_scan_i64(std::string_view text) {
    return worker_parse_i64(text);
}

// Takes whole pairs only: "abc" is read as "ab". If `from_hex` fails the result is empty.
Bytes worker_scan_hex(std::string_view digits, size_t most_bytes) {
    return from_hex(digits.substr(0, 2 * std::min(digits.size() / 2, most_bytes))).value_or(Bytes());
}

CVText wk_text_group_digits(int64_t value) {
    return sign_of(value) + grouped(magnitude(value));
}

CVText wk_text_ton_amount(int64_t nano_amount) {
    // The sign comes from the full amount, since a whole part of 0 would lose it, as in -0,5.
    const CVText whole = sign_of(nano_amount) + grouped(magnitude(nano_amount) / nanos_per_gram);
    const uint64_t remainder = magnitude(nano_amount) % nanos_per_gram;
    if (remainder == 0)
        return whole;
    // The padding keeps leading zeros: a remainder of 50000000 becomes "050000000", then "05". The
    // remainder is not 0 here, so a digit is left.
    std::string decimals = format_text("%09lu", remainder);
    decimals.erase(decimals.find_last_not_of('0') + 1);
    return whole + first_or(OpenLocale().decimal_point, ',') + decimals;
}

std::string wk_text_fixed6(double value) {
    constexpr uint64_t millionths_per_unit = 1'000'000;
    // The bound keeps the product below well within 64 bits; larger values count as 0.
    const double size = std::fabs(value) < UINT32_MAX ? std::fabs(value) : 0; // Also for what is not a number.
    // Rounds before splitting, so that 1.9999996 carries over to 2.000000.
    const auto millionths = static_cast<uint64_t>(size * millionths_per_unit + 0.5);
    return format_text("%s%lu.%06lu", value < 0 ? "-" : "", millionths / millionths_per_unit,
                       millionths % millionths_per_unit);
}

CVText worker_amount_text(int64_t amount, std::string_view currency) {
    // Stars are shown without a sign: -50 reads as 50.
    if (currency == "XTR")
        return txt_from_utf8("⭐") + grouped(magnitude(amount));
    return pay_format_price(amount, currency);
}

CVText worker_star_amount_text(const TlMessage& message) {
    if (message.action_flags & TlMessage::price_is_ton) {
        const TextId pattern = message.amount1 == nanos_per_gram ? Text::count_gram : Text::count_grams;
        return wk_text_fill_template(cat_text(pattern), {{"count", wk_text_ton_amount(message.amount1)}});
    }
    return cat_format(message.amount2 == 1 ? Text::n_star : Text::n_stars, wk_text_group_digits(message.amount2));
}

// Uses days or hours only when they come out even: 7200 gives 2 hours, but 5400 gives 90 minutes.
// Other values round to the nearest minute, 89 to one and 90 to two.
CVText wk_text_duration(int32_t seconds) {
    if (seconds < seconds_per_minute)
        return cat_format(Text::n_seconds, seconds);
    if (seconds % seconds_per_day == 0)
        return counted(seconds / seconds_per_day, Text::one_day, Text::n_days);
    if (seconds % seconds_per_hour == 0)
        return counted(seconds / seconds_per_hour, Text::one_hour, Text::n_hours);
    return counted((int64_t{seconds} + seconds_per_minute / 2) / seconds_per_minute, Text::one_minute, Text::n_minutes);
}

CVText wk_text_date_at(UnixTime time) {
    const DayNumber day = time_local_day(time);
    CVText date = time_format_date(cat_text(Text::long_date_template), day);
    // Without a formatted date, falls back to digits, such as 05.03.24.
    if (date.empty()) {
        const CivilDate civil = time_civil_from_days(day);
        date = format_text("%02ld.%02ld.%02ld", civil.day, civil.month, civil.year % 100);
    }
    return cat_format(Text::date_at_time, date, time_format_hm(time));
}

// Counts two units for a code point above 0xFFFF. An offset that falls inside such a pair moves
// past the whole character, and one beyond the text gives its size.
size_t worker_utf16_to_byte_offset(std::string_view utf8, int32_t units) {
    size_t offset = 0;
    while (units > 0 && offset < utf8.size()) {
        const Utf8Character character = txt_utf8_next(utf8.substr(offset));
        offset += character.size;
        units -= character.code_point > last_single_unit_code_point ? 2 : 1;
    }
    return offset;
}

// Encodes "%" as well, so text that is already encoded would be encoded twice: "a b" gives
// "a%20b", then "a%2520b".
std::string worker_percent_encode(std::string_view text) {
    std::string encoded;
    for (const char c : text) {
        if (is_alnum(c) || contains("-._~", {&c, 1}))
            encoded += c;
        else
            encoded += format_text("%%%02X", static_cast<uint32_t>(c));
    }
    return encoded;
}
