/*
 * Puts a failed request into words, from its return code and the service's error name.
 * `gui_refusal_text` makes the choice, with the flood-wait parser and the wording of the wait as
 * its steps, and `gui_tell_refusal` shows the result. `gui_show_pending` covers the time before,
 * while the answer is still due.
 */
#include "gui/kit/refusals.h"

#include "base/ascii.h"
#include "base/format.h"
#include "core/service_results.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/window.h"
#include "texts/kit.h"
#include "worker/protocol/not_sent.h"

namespace {

constexpr int32_t minute = 60;
constexpr int32_t hour = 60 * minute;
constexpr int32_t day = 24 * hour;

/// `seconds` in whole `unit`s, rounded up, as "1 hour" or "3 hours".
std::string counted(int32_t seconds, int32_t unit, TextId one, TextId many) {
    // 61 seconds in minutes are 1 and a remainder, so 2: the user is never told to come back too
    // early.
    const int32_t count = seconds / unit + (seconds % unit != 0 ? 1 : 0);
    return count == 1 ? std::string(cat_text(one)) : cat_format(many, count);
}

} // namespace

std::optional<int32_t> gui_flood_wait_seconds(std::string_view error) {
    // Some calls hand the name on after the error code, as "420 FLOOD_WAIT_7".
    if (const size_t blank = error.find(' '); blank != std::string_view::npos && error.substr(0, blank).size() == 3
                                              && parse_integer<int32_t>(error.substr(0, blank)))
        error.remove_prefix(blank + 1);
    for (const std::string_view prefix : {std::string_view("FLOOD_WAIT_"), std::string_view("FLOOD_PREMIUM_WAIT_")}) {
        // A known prefix without a readable number still counts as a wait, of 0 seconds, which
        // `gui_try_again_text` words without a time.
        if (error.starts_with(prefix))
            return parse_integer<int32_t>(error.substr(prefix.size())).value_or(0);
    }
    return std::nullopt;
}

std::string gui_try_again_text(int32_t seconds) {
    if (seconds <= 0)
        return std::string(cat_text(Text::pay_too_many_tries));
    // The unit is chosen before rounding, so 3599 seconds read as 60 minutes, not as one hour.
    const std::string wait = seconds < minute ? counted(seconds, 1, Text::one_second, Text::n_seconds)
                             : seconds < hour ? counted(seconds, minute, Text::one_minute, Text::n_minutes)
                             : seconds < day  ? counted(seconds, hour, Text::one_hour, Text::n_hours)
                                              : counted(seconds, day, Text::one_day, Text::n_days);
    return cat_format(Text::try_again_in, wait);
}

std::string gui_refusal_text(int32_t rc, std::string_view error, std::string_view refused,
                             std::string_view unanswered) {
    // Tested before the error name, since without an answer it is unknown whether the change was
    // made, and `refused` would claim that it was not.
    if (rc == API_ERR_TRANSPORT)
        return std::string(unanswered);
    // What never went is certain not to have been done.
    if (rc == API_ERR_NOT_SENT)
        return format_text(refused, cat_text(Text::no_connection_reason));
    if (const auto wait = gui_flood_wait_seconds(error))
        return format_text(refused, gui_try_again_text(*wait));
    // A missing error name shows as "?", so the sentence has no gap.
    return format_text(refused, error.empty() ? std::string_view("?") : error);
}

void gui_tell_refusal(mui::Window* over, std::string_view title, int32_t rc, std::string_view error,
                      std::string_view refused, std::string_view unanswered) {
    Requester_Message(over, {}, title, cat_text(Text::ok_button), "%s",
                      gui_refusal_text(rc, error, refused, unanswered));
}

void gui_show_pending(mui::Window* window, std::string_view title, bool pending) {
    if (!window)
        return;
    window->set(MUIA_Window_Sleep, pending);
    // The normal title is rebuilt from `title`, not remembered, so the call that ends the wait has
    // to pass the plain title again.
    window->set(MUIA_Window_Title, pending ? cat_format(Text::waiting_for_telegram, title) : std::string(title));
}
