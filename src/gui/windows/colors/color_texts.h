#pragma once

// The numbers and periods that the colour window writes.

#include <cstdint>
#include <string>

/// Digits in groups of three; the separator is the locale's, "." without one.
std::string colorwin_group_digits(uint64_t value, char separator = '.');

/// An amount in billionths: "1,5" for 1,500,000,000, "2" for 2,000,000,000.
std::string colorwin_nano_text(uint64_t amount, char separator = '.');

/// "1 minute", "3 hours", "1 week 1 day", "2 months", "1 year".
std::string colorwin_duration_text(int32_t seconds);

/// "1 of %s" for a gift of which `total` were issued; "unique" for one.
std::string colorwin_issued_text(int32_t total, char separator = '.');

/// A price in Stars, shortened from a million on.
std::string colorwin_stars_text(int64_t stars, char separator = '.');
