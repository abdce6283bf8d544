#include "gui/kit/refusals.h"

#include "base/format.h"
#include "core/service_results.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/kit.h"

std::string gui_refusal_text(int32_t rc, std::string_view error, std::string_view refused,
                             std::string_view unanswered) {
    if (rc == API_ERR_TRANSPORT)
        return std::string(unanswered);
    if (error.starts_with("FLOOD_WAIT_") || error.starts_with("FLOOD_PREMIUM_WAIT_"))
        return format_text(refused, cat_text(Text::pay_too_many_tries));
    return format_text(refused, error.empty() ? std::string_view("?") : error);
}

void gui_tell_refusal(mui::Window* over, std::string_view title, int32_t rc, std::string_view error,
                      std::string_view refused, std::string_view unanswered) {
    Requester_Message(over, {}, title, cat_text(Text::ok_button), "%s",
                      gui_refusal_text(rc, error, refused, unanswered));
}
