#pragma once

// The phone field of "New Contact", grouped by the country patterns while it is typed.

#include <cstddef>
#include <string>
#include <string_view>

struct PhoneEntry {
    std::string text;
    size_t cursor = 0;
    std::string ghost; ///< The pattern that the field shows in grey after the text.
};

/// The typed text as it is to stand, with the cursor where the typed one was.
PhoneEntry gui_new_contact_phone_format(std::string_view typed, size_t cursor);

/// Whether the digits of a phone number are enough to ask the service for it.
bool gui_new_contact_phone_valid(std::string_view phone);
