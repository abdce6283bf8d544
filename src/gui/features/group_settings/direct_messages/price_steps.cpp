/*
 * Builds the ladder of selectable star prices, finds a price's place on it, and words amounts,
 * shares and dollar estimates using integer arithmetic alone.
 */
#include "gui/features/group_settings/direct_messages/price_steps.h"

#include "base/format.h"

#include <algorithm>

namespace {

constexpr size_t most_steps = 1200;

} // namespace

std::vector<int32_t> gui_price_steps(int32_t highest) {
    std::vector<int32_t> steps{0};
    int32_t price = 0;
    // One place stays free, so that a highest price out of reach of the 1000-wide steps can still
    // end the list as entry 1,200.
    while (price < highest && steps.size() < most_steps - 1) {
        const int32_t width = price < 100 ? 1 : price < 1000 ? 10 : price < 10000 ? 100 : 1000;
        price = std::min(price + width, highest);
        steps.push_back(price);
    }
    if (steps.back() != highest && highest > 0)
        steps.push_back(highest);
    return steps;
}

size_t gui_price_step_of(const std::vector<int32_t>& steps, int32_t price) {
    const auto found = std::ranges::lower_bound(steps, price);
    return found == steps.end() ? steps.size() - 1 : static_cast<size_t>(found - steps.begin());
}

std::string gui_digits_grouped(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Works from the right, so an insertion never shifts a position still to come: 1234567 gets
    // its commas at 4, then at 1.
    for (auto at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

std::string gui_share_text(int32_t tenths) {
    if (tenths % 10 == 0)
        return format_text("%ld%%", tenths / 10);
    return format_text("%ld.%ld%%", tenths / 10, tenths % 10);
}

std::string gui_star_estimate_text(int32_t rate, int32_t price) {
    // The 500 rounds to the nearest cent: rate 1300 and price 100 give 130500, hence 1 dollar and
    // 30 cents.
    const int64_t value = int64_t{rate} * price + 500;
    return format_text("~$%s.%02ld", gui_digits_grouped(value / 100000), static_cast<int32_t>(value / 1000 % 100));
}
