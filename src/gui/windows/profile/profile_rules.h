#pragma once

// What the profile editors check before anything is sent, without any window.

#include "core/catalog.h"

#include <optional>
#include <string>
#include <string_view>

/// No verdict: the text is acceptable.
inline constexpr TextId no_status{0};

/// The verdict on a username's spelling; `no_status` when it is acceptable (or empty, which removes it).
TextId profile_username_syntax(std::string_view username);

/// Whether two usernames are the same but for the case of A-Z.
bool profile_same_username(std::string_view a, std::string_view b);

/// The error texts of the service that have a wording of their own; `no_status` for the others.
TextId profile_username_error(std::string_view error);

struct Birthday {
    int day = 0; ///< 0: none
    int month = 0;
    int year = 0; ///< 0: not given

    bool operator==(const Birthday&) const = default;
};

/// "DD.MM.YYYY" or "DD.MM"; nothing when that is no date, or its year lies before 1900 or after `this_year`.
std::optional<Birthday> profile_parse_birthday(std::string_view text, int this_year);

/// As the field shows it for editing.
std::string profile_birthday_field(const Birthday& birthday);

/// As a row shows it: "March 5, 1990" or "March 5".
std::string profile_birthday_text(const Birthday& birthday);

/// Without blanks at either end.
std::string_view profile_trim_blanks(std::string_view text);

/// The packed form of the profile rows' answer: day, month and year from the low byte up.
Birthday profile_unpack_birthday(int32_t packed);

/// The bio's remaining room, which goes below zero.
int profile_bio_room(std::string_view bio);
inline constexpr int profile_longest_bio = 70;
inline constexpr int profile_longest_name = 64;
