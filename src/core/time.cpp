/*
 * Answers what time it is and turns UTC into local time, days, calendar dates and text. The
 * service's clock offset is an atomic, and the configured zone is read once from the environment
 * and cached under a semaphore. Local conversions go through `time_zone_offset`, which prefers
 * that cached zone to the host's. Days are counted from 1970 and shifted by `DateStamp::epoch_day`
 * where the host's date type is used.
 */
#include "core/time.h"

#include "base/format.h"
#include "core/time_zone.h"
#include "platform/system/environment.h"
#include "platform/system/locale.h"
#include "platform/system/semaphore.h"

#include <atomic>

namespace chrono = std::chrono;

namespace {

struct {
    std::atomic<int32_t> service_offset = 0;

    // Guards `zone_read` and `zone`, which have to change together.
    SignalSemaphore semaphore;
    bool zone_read = false;
    std::optional<TimeZone> zone;
} state;

/// A zone with summer time says more than a fixed offset, in whichever variable it stands.
std::optional<TimeZone> zone_from_variables() {
    std::optional<TimeZone> fixed;
    for (const char* variable : {"TZONE", "TZ"}) {
        const std::optional<TimeZone> zone = time_parse_zone(GetVar(variable).value_or(""));
        // With TZONE as "MSK-3" and TZ as "CET-1CEST" the second wins; if neither has summer time,
        // the first that parses does.
        if (zone && zone->daylight)
            return zone;
        if (!fixed)
            fixed = zone;
    }
    return fixed;
}

std::optional<TimeZone> configured_zone() {
    const ObtainSemaphore held(state.semaphore);
    if (!state.zone_read)
        state.zone = zone_from_variables();
    // Set even when no zone was found, so that a missing variable is not looked up on every call.
    state.zone_read = true;
    // A copy, so the caller can use it after the semaphore is released.
    return state.zone;
}

} // namespace

void time_set_service_offset(std::optional<int32_t> seconds) {
    state.service_offset = seconds.value_or(0);
}

UnixTime time_now() {
    return current_unix_seconds() + state.service_offset;
}

int32_t time_zone_offset(int64_t time) {
    const std::optional<TimeZone> zone = configured_zone();
    return zone ? zone->offset_at(time) : host_zone_offset(time);
}

void time_forget_zone() {
    const ObtainSemaphore held(state.semaphore);
    state.zone_read = false;
}

int64_t time_to_local(int64_t time) {
    return time + time_zone_offset(time);
}

int64_t time_from_local(int64_t local_seconds) {
    // The inner call treats local time as UTC for a first estimate, and the outer one takes the
    // offset at that estimate. For "CET-1CEST" at 01:30 on the March change day, the estimate uses
    // two hours and lands on 23:30 UTC, where the offset is one hour, so the result is 00:30 UTC.
    return local_seconds - time_zone_offset(local_seconds - time_zone_offset(local_seconds));
}

DayNumber time_local_day(int64_t time) {
    return DateStamp::from_local_seconds(time_to_local(time)).days + DateStamp::epoch_day;
}

DayNumber time_today() {
    return time_local_day(current_unix_seconds());
}

CivilDate time_civil_from_days(DayNumber day) {
    const chrono::year_month_day date{chrono::sys_days(chrono::days(day))};
    return {int{date.year()}, static_cast<int>(unsigned{date.month()}), static_cast<int>(unsigned{date.day()})};
}

DayNumber time_days_from_civil(CivilDate date) {
    // Adding months carries into the year, so month 13 is January of the next; `time_rule_instant`
    // relies on this for December.
    const chrono::year_month month = chrono::year(date.year) / chrono::January + chrono::months(date.month - 1);
    return static_cast<DayNumber>(chrono::sys_days(month / 1).time_since_epoch().count()) + date.day - 1;
}

int time_days_in_month(int year, int month) {
    const chrono::year_month_day_last last{chrono::year(year) / chrono::month(static_cast<unsigned>(month))
                                           / chrono::last};
    return static_cast<int>(static_cast<unsigned>(last.day()));
}

int time_weekday(DayNumber day) {
    return static_cast<int>(chrono::weekday(chrono::sys_days(chrono::days(day))).c_encoding());
}

std::string time_format_hm(int64_t time) {
    // Minutes since midnight: 545 becomes "09:05".
    const int32_t minute = DateStamp::from_local_seconds(time_to_local(time)).minute;
    return format_text("%02d:%02d", minute / 60, minute % 60);
}

std::string time_format_date(std::string_view format, DayNumber day) {
    return FormatDate(OpenLocale(), format, {.days = day - DateStamp::epoch_day});
}

std::string time_without_leading_zeros(std::string_view date) {
    std::string text;
    for (size_t i = 0; i < date.size(); ++i) {
        const bool starts_word = i == 0 || date[i - 1] == ' ';
        // The 0 of "10" does not start a word, and a 0 before another 0 or a colon stays.
        if (date[i] == '0' && starts_word && i + 1 < date.size() && date[i + 1] >= '1' && date[i + 1] <= '9')
            continue;
        text += date[i];
    }
    return text;
}
