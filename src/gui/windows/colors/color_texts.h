#pragma once

// The numbers and periods that the colour window writes.

#include <cstdint>
#include <string>

// Amounts are written as the gift windows write them, so that a price reads the same in both.

/// Digits in groups of three, with the locale's separator (one that cannot be mistaken for its decimal point).
std::string colorwin_group_digits(uint64_t value);

/// An amount in billionths: "1,5" for 1,500,000,000, "2" for 2,000,000,000, with the locale's decimal point.
std::string colorwin_nano_text(uint64_t amount);

/// "1 minute", "3 hours", "1 week 1 day", "2 months", "1 year".
std::string colorwin_duration_text(int32_t seconds);

/// "1 of %s" for a gift of which `total` were issued; "unique" for one.
std::string colorwin_issued_text(int32_t total);

/// A price in Stars, shortened from a million on.
std::string colorwin_stars_text(int64_t stars);
