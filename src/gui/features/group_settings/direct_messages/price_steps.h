#pragma once

// The prices that the direct-messages page offers, and how it words them.

#include <cstdint>
#include <string>
#include <vector>

/// Ascending from 0 (free) to `highest`: single stars at first, then ever wider steps; at most 1,200.
std::vector<int32_t> gui_price_steps(int32_t highest);
/// The first step not below the price; the last one when every step is.
size_t gui_price_step_of(const std::vector<int32_t>& steps, int32_t price);

/// "1,234,567"
std::string gui_digits_grouped(int64_t value);
/// The channel's share, given in tenths of a percent: "85%" or "85.5%".
std::string gui_share_text(int32_t tenths);
/// What `price` stars are worth at `rate` thousandths of a cent each: "~$1.30".
std::string gui_star_estimate_text(int32_t rate, int32_t price);
