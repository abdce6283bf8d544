#pragma once

// Messages that the service sends later: the window that takes a date and a time for one, and the window that lists a
// chat's scheduled messages (its reminders, in Saved Messages) with "Send now", "Reschedule" and "Delete". Both are
// built when first opened.

#include "core/time.h"
#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <string_view>
#include <vector>

class Registry;

void register_schedule_window(Registry& app);

/// What a time is chosen for. Whoever opened the entry window carries out the send that it had prepared.
enum class SchedulePurpose : int32_t {
    none = 0,
    message = 1,  ///< What the input holds.
    file = 2,     ///< The files of the Send a file window.
    poll = 3,     ///< The poll window's poll.
    location = 4, ///< The location window's place.
    reminder = 5, ///< A message forwarded into Saved Messages.
    stash = 6,    ///< The stashed draft.
};

/// The service's date for "as soon as the recipient comes online".
inline constexpr UnixTime schedule_when_online = 0x7FFFFFFE;

/// A `preset` of 0, or the online date, starts at ten minutes from now.
void schedwin_open_entry(DialogIndex chat, bool reminder, SchedulePurpose purpose, UnixTime preset = 0);
/// The scheduled messages of `chat`, titled "Reminders" for the account's own chat.
void schedwin_open_list(DialogIndex chat, bool reminders);
/// The open chat has changed, or was picked again: its list is asked for, for the count.
void schedwin_track_chat(DialogIndex chat);
/// How many scheduled messages the tracked chat has; -1 for any other chat and until its list has arrived.
int32_t schedwin_count(DialogIndex chat);
void schedwin_close();

/// A local date "DD.MM.YYYY" (a year below 100 is of this century) and a time "HH:MM", as a time that lies more than
/// 59 seconds and at most 365 days after `now`.
std::optional<UnixTime> schedwin_time_from_text(std::string_view date, std::string_view clock, UnixTime now);

/// The moment of a local date (day, month, year) and time of day (hour, minute) as they were read from what the user
/// typed, with the zone's offset of that moment: a year below 100 is of this century. Nothing when either did not read,
/// for a day that the month does not have, an hour or a minute out of range, or a year outside 1970 to 9999.
std::optional<int64_t> schedwin_local_moment(const std::optional<std::vector<int64_t>>& day_month_year,
                                             const std::optional<std::vector<int64_t>>& hour_minute);

/// The entry window has accepted a time for a send.
inline Hook<void(DialogIndex chat, SchedulePurpose purpose, UnixTime time)> schedule_chosen;
/// The count of the tracked chat is known anew.
inline Hook<void(DialogIndex chat, int32_t count)> scheduled_count_changed;
/// Sending now, rescheduling or deleting failed; with the result and the service's error.
inline Hook<void(DialogIndex chat, int32_t rc, std::string_view error)> scheduled_change_failed;
