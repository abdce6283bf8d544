/*
 * Turns counts, sizes and durations into short texts with integer arithmetic only, and builds the
 * download and playback lines of a message from them. Fractions are cut, not rounded, so a value
 * never shows as more than it is.
 */
#include "gui/chat/common/number_formats.h"

#include "base/format.h"
#include "core/catalog.h"
#include "platform/system/locale.h"
#include "texts/chat_view.h"
#include "worker/protocol/chat_message.h"

#include <algorithm>

namespace {

constexpr uint32_t kilobyte = 1024;
constexpr uint32_t megabyte = 1024 * kilobyte;
constexpr uint32_t gigabyte = 1024 * megabyte;

std::string in_tenths(int32_t tenths, std::string_view unit) {
    return tenths % 10 == 0 ? format_text("%ld%s", tenths / 10, unit)
                            : format_text("%ld.%ld%s", tenths / 10, tenths % 10, unit);
}

// Gives one decimal below 100 units and none from there on. 1536 bytes in KB are 1 whole and a
// rest of 512, and 512 / 102 makes the 5 of "1.5 KB".
std::string size_in(uint32_t bytes, uint32_t unit, std::string_view unit_name) {
    const uint32_t whole = bytes / unit;
    if (whole >= 100)
        return format_text("%lu %s", whole, unit_name);
    const std::string& point = OpenLocale().decimal_point;
    // Dividing the unit by ten, rather than multiplying the rest, keeps gigabytes within 32 bits.
    // As 1024 / 10 is cut to 102, a rest of 1023 would give 10 tenths, hence the limit of 9.
    const uint32_t tenth = std::min(bytes % unit / (unit / 10), 9u);
    return format_text("%lu%c%lu %s", whole, point.empty() ? '.' : point.front(), tenth, unit_name);
}

} // namespace

std::string format_count(int32_t count) {
    if (count < 10'000)
        return std::to_string(count);
    // 12,345 becomes 123 tenths, "12.3K"; 999,999 stays "999.9K".
    return count < 1'000'000 ? in_tenths(count / 100, "K") : in_tenths(count / 100'000, "M");
}

std::string format_size(uint32_t bytes) {
    if (bytes >= gigabyte)
        return size_in(bytes, gigabyte, "GB");
    if (bytes >= megabyte)
        return size_in(bytes, megabyte, "MB");
    return bytes >= kilobyte ? size_in(bytes, kilobyte, "KB") : format_text("%lu B", bytes);
}

// Minutes are not carried into hours: 3725 seconds give "62:05".
std::string format_minutes(uint32_t seconds) {
    return format_text("%lu:%02lu", seconds / seconds_per_minute, seconds % seconds_per_minute);
}

std::string format_download_percent(const CVChatMsg& message) {
    return format_text("%u %%", uint32_t{message.doc_progress});
}

std::string format_download_progress(const CVChatMsg& message) {
    return message.doc_waits ? std::string(cat_text(Text::download_waiting)) : format_download_percent(message);
}

std::string format_media_info(const CVChatMsg& message) {
    const std::string duration = format_minutes(message.duration);
    // The position is in milliseconds, the duration in seconds: 65,000 and 187 give "1:05 / 3:07".
    if (message.playback_state != PlaybackState::stopped)
        return format_minutes(message.playback_position / 1000) + " / " + duration;
    if (message.doc_state != DownloadState::complete && message.media_size != 0)
        return duration + ", " + format_size(message.media_size);
    return duration;
}
