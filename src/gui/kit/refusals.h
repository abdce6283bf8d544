#pragma once

// Telling the user that the service did not take a change, and why; and that a change still waits for its answer.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mui {
class Window;
} // namespace mui

/// The seconds that a "FLOOD_WAIT_N" or "FLOOD_PREMIUM_WAIT_N" asks for, also after its error code ("420 ..."); 0
/// when it names no number, and nothing for any other error name.
std::optional<int32_t> gui_flood_wait_seconds(std::string_view error);

/// "Too many tries. Please try again in 5 minutes.", for a wait of that many seconds; the wait is rounded up to
/// whole minutes, hours or days from a minute on.
std::string gui_try_again_text(int32_t seconds);

/// What a box says of a change that failed: `refused`, a format with one "%s", with the service's error name in its
/// place, or with `gui_try_again_text` for a wait that the service asks for. Without an answer it is `unanswered`, as
/// the service may have made the change all the same; a request that never left (`API_ERR_NOT_SENT`) is `refused`
/// for want of a connection.
std::string gui_refusal_text(int32_t rc, std::string_view error, std::string_view refused, std::string_view unanswered);

/// That text in a message box named `title` over `over`, which may be null.
void gui_tell_refusal(mui::Window* over, std::string_view title, int32_t rc, std::string_view error,
                      std::string_view refused, std::string_view unanswered);

/// While a change that `window` asked for waits for the service, the window sleeps and its title, `title` otherwise,
/// says that it waits for Telegram. Each `true` is ended by one `false`.
void gui_show_pending(mui::Window* window, std::string_view title, bool pending);
