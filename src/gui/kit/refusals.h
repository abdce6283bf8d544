#pragma once

// Telling the user that the service did not take a change, and why.

#include <cstdint>
#include <string>
#include <string_view>

namespace mui {
class Window;
} // namespace mui

/// What a box says of a change that failed: `refused`, a format with one "%s", with the service's error name in its
/// place, or with "too many tries" for a wait that the service asks for. Without an answer it is `unanswered`, as
/// the service may have made the change all the same.
std::string gui_refusal_text(int32_t rc, std::string_view error, std::string_view refused, std::string_view unanswered);

/// That text in a message box named `title` over `over`, which may be null.
void gui_tell_refusal(mui::Window* over, std::string_view title, int32_t rc, std::string_view error,
                      std::string_view refused, std::string_view unanswered);
