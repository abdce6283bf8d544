/*
 * Holds the program's name, version, build and authorship as compile-time text.
 */
#pragma once

#include <string_view>

inline constexpr std::string_view corvalen_name = "Corvalen";
inline constexpr std::string_view corvalen_version = "0.5";
inline constexpr std::string_view corvalen_build = "8";
inline constexpr std::string_view corvalen_build_date = "05.12.2026";
inline constexpr std::string_view corvalen_author = "The Corvalen team";
inline constexpr std::string_view corvalen_notice = "\xA9 2026 The Corvalen team";
