/*
 * Rewrites what is typed in a phone field as a "+" and grouped digits, and judges whether a number
 * is long enough to send. The formatter collects the digits, gets the group lengths from
 * loginwin_phone_groups, and builds both the ghost pattern and the new text from them. The cursor
 * is carried over by noting how long the output was when the loop reached it. Nothing is kept
 * between calls, so the caller passes the whole text and the cursor each time.
 */
#include "gui/features/contacts/phone_entry.h"

#include "base/ascii.h"
#include "core/phone_numbers.h"
#include "texts/people.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr size_t most_digits = 47;
constexpr size_t most_written_digits = 36;
constexpr size_t most_text = 62;
constexpr size_t most_ghost = 47;
constexpr size_t most_groups = 16;

std::string digits_of(std::string_view text) {
    std::string digits;
    for (const char c : text) {
        if (is_digit(c) && digits.size() < most_digits)
            digits += c;
    }
    return digits;
}

// Draws the first group with the digits typed so far and the later groups as dashes: "4" with
// groups of 2 and 4 gives "+4- ----".
std::string ghost_of(const std::string& digits, const std::vector<size_t>& groups) {
    if (groups.empty())
        return {};
    // Just the calling code is there and no pattern follows it. The blanks cover the "+", the
    // digits and one space, 4 for "44", so that the caption starts behind them.
    if (groups.size() == 1 && digits.size() == groups.front()) {
        std::string ghost(digits.size() + 2, ' ');
        ghost += cat_text(Text::phone_number);
        return ghost.substr(0, most_ghost);
    }
    std::string ghost = "+";
    for (size_t group = 0; group < groups.size(); ++group) {
        if (group > 0) {
            if (ghost.size() >= most_ghost)
                break;
            ghost += ' ';
        }
        for (size_t i = 0; i < groups[group]; ++i)
            ghost += group == 0 && i < digits.size() ? digits[i] : '-';
    }
    return ghost.substr(0, most_ghost);
}

} // namespace

PhoneEntry gui_new_contact_phone_format(std::string_view typed, size_t cursor) {
    // A "+" after digits, as when a whole number is typed or pasted after the calling code already there, starts the
    // number anew rather than adding its calling code to the other.
    const size_t last_plus = typed.rfind('+');
    // "+44+331" with the cursor at 7 becomes "+331" with the cursor at 4. A leading "+" has no
    // digits before it and stays.
    if (last_plus != std::string_view::npos && !digits_of(typed.substr(0, last_plus)).empty()) {
        cursor = cursor > last_plus ? cursor - last_plus : 0;
        typed.remove_prefix(last_plus);
    }
    const std::string digits = digits_of(typed);
    std::vector<size_t> groups = loginwin_phone_groups(digits);
    if (groups.size() > most_groups)
        groups.resize(most_groups);
    PhoneEntry entry{.text = "+", .ghost = ghost_of(digits, groups)};
    bool grouping = !groups.empty();
    size_t group = 0;
    size_t in_group = 0;
    size_t written_digits = 0;
    bool plus_typed = false;
    // Stays empty when the cursor is at or behind the end of the typed text; it then goes to the
    // end of the result.
    std::optional<size_t> new_cursor;
    const auto next_group = [&] {
        in_group = 0;
        // Past the last group grouping ends, so groups[group] is not read out of range and further
        // digits run on unbroken.
        if (++group >= groups.size())
            grouping = false;
    };
    for (size_t i = 0; i < typed.size() && entry.text.size() < most_text; ++i) {
        if (i == cursor)
            new_cursor = entry.text.size();
        const char c = typed[i];
        if (is_digit(c)) {
            if (written_digits == most_written_digits)
                break;
            // The space waits for the next digit: with groups of 2 and 4, "+441234" becomes "+44
            // 1234", while "+44" gets no blank at its end.
            if (grouping && in_group == groups[group]) {
                next_group();
                if (grouping)
                    entry.text += ' ';
            }
            entry.text += c;
            ++written_digits;
            ++in_group;
        } else if (c == ' ' || c == '(' || c == ')' || c == '-') {
            // Without a pattern separators stay as typed. With one, a separator survives only at
            // the end of a group, in place of the space; elsewhere it is dropped.
            if (!grouping) {
                entry.text += c;
            } else if (in_group == groups[group]) {
                entry.text += c;
                next_group();
            }
        } else if (c == '+') {
            plus_typed = true;
        }
    }
    // An emptied field stays empty instead of getting its "+" back, but a "+" that was typed
    // remains.
    if (!plus_typed && entry.text == "+")
        entry.text.clear();
    else
        while (entry.text.size() > 1 && entry.text.back() == ' ')
            entry.text.pop_back();
    // The limit matters after blanks were removed: the noted cursor may lie behind the shortened
    // text.
    entry.cursor = std::min(new_cursor.value_or(entry.text.size()), entry.text.size());
    return entry;
}

// Eight digits or more pass. Of the shorter numbers, "333", "4242" and those of 2, 5 or 6 digits
// that start with "42" do.
bool gui_new_contact_phone_valid(std::string_view phone) {
    const std::string digits = digits_of(phone);
    if (digits.size() > 7)
        return true;
    if (digits == "333" || digits == "4242")
        return true;
    const size_t count = digits.size();
    return digits.starts_with("42") && (count == 2 || count == 5 || count == 6);
}
