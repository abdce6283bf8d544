/*
 * Reads places from a geocoding server's JSON answer and coordinates from typed text. The readers
 * take what they recognise off the front of a shared view, so each one starts where the last
 * stopped, and a failed one may already have moved it. For an answer, wk_place_read_answer walks
 * the array, take_object collects the strings of one object and place_of turns them into an entry.
 * Both ways use worker_json_number, which checks the range.
 */
#include "base/ascii.h"
#include "mtproto/json.h"
#include "worker/places/places.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

constexpr uint32_t latitude_limit = 90;
constexpr uint32_t longitude_limit = 180;
// Leading zeros count as well, so "0052" is refused.
constexpr size_t most_integer_digits = 3;
// Keeps the arithmetic exact: the largest numerator, 999,999,999,999, is far below 2^53, up to
// which a double holds every integer.
constexpr size_t most_fraction_digits = 9;

constexpr std::string_view blanks = " \t";
constexpr std::string_view json_blanks = " \t\r\n";

void skip_any(std::string_view& text, std::string_view characters) {
    // When nothing but these characters is left, the search returns npos; the minimum turns that
    // into the full length and the view becomes empty.
    text.remove_prefix(std::min(text.find_first_not_of(characters), text.size()));
}

bool take(std::string_view& text, char wanted) {
    if (!text.starts_with(wanted))
        return false;
    text.remove_prefix(1);
    return true;
}

std::string_view take_digits(std::string_view& text) {
    const std::string_view digits = text.substr(0, text.find_first_not_of("0123456789"));
    text.remove_prefix(digits.size());
    return digits;
}

/// With the blanks around it.
bool take_token(std::string_view& json, char token) {
    skip_any(json, json_blanks);
    const bool found = take(json, token);
    skip_any(json, json_blanks);
    return found;
}

struct PlaceMembers {
    std::string latitude;
    std::string longitude;
    std::string name;
    std::string description;
};

constexpr std::pair<std::string_view, std::string PlaceMembers::*> kept_members[] = {
    {"lat", &PlaceMembers::latitude},
    {"lon", &PlaceMembers::longitude},
    {"name", &PlaceMembers::name},
    {"display_name", &PlaceMembers::description},
};

bool take_member(std::string_view& json, PlaceMembers& members) {
    const auto key = worker_json_string(json);
    if (!key || !take_token(json, ':'))
        return false;
    // Only strings are kept. An unquoted "lat": 52.5 is skipped, the latitude stays empty and
    // place_of drops the place.
    if (!json.starts_with('"'))
        return json_skip_value(json);
    const auto value = worker_json_string(json);
    // Other names match no entry and their strings are discarded; a repeated name overwrites the
    // earlier value.
    for (const auto& [name, member] : kept_members) {
        if (value && key == name)
            members.*member = *value;
    }
    return value.has_value();
}

/// The commas before the object and between its members are optional.
std::optional<PlaceMembers> take_object(std::string_view& json) {
    take_token(json, ',');
    if (!take_token(json, '{'))
        return std::nullopt;
    PlaceMembers members;
    do {
        // Also skips the blanks when there is no comma, so that take_member finds the key at the
        // very front.
        take_token(json, ',');
        if (take_token(json, '}'))
            return members;
    } while (take_member(json, members));
    return std::nullopt;
}

/// The description, without the name if it begins with that.
std::string_view address_of(std::string_view description, std::string_view name) {
    if (!description.starts_with(name))
        return description;
    std::string_view rest = description.substr(name.size());
    // With the name "Dom", "Dom, Altstadt" leaves "Altstadt", but "Domplatte, Altstadt" stays
    // whole because the name ends inside a word.
    if (!rest.empty() && !rest.starts_with(','))
        return description;
    skip_any(rest, ", ");
    return rest;
}

std::optional<PlaceEntry> place_of(const PlaceMembers& members) {
    std::string_view latitude_text = members.latitude;
    std::string_view longitude_text = members.longitude;
    const auto latitude = worker_json_number(latitude_text, latitude_limit);
    const auto longitude = worker_json_number(longitude_text, longitude_limit);
    if (!latitude || !longitude)
        return std::nullopt;

    // Without a name, "Hafen, Hamburg" gives the name "Hafen" and the address "Hamburg". The
    // address is cut with this raw name, since the one-line form might no longer match the
    // description.
    const std::string_view name = members.name.empty() ? split_once(members.description, ',').first : members.name;
    PlaceEntry place;
    place.latitude = *latitude;
    place.longitude = *longitude;
    place.name = wk_text_one_line(name);
    place.address = wk_text_one_line(address_of(members.description, name));
    return place;
}

} // namespace

std::optional<double> worker_json_number(std::string_view& text, uint32_t limit) {
    skip_any(text, blanks);
    const bool is_negative = !take(text, '+') && take(text, '-');
    const std::string_view integer = take_digits(text);
    const std::string_view fraction = take(text, '.') ? take_digits(text) : std::string_view{};
    // ".5" and "5." are numbers, a lone "." is not.
    if (integer.size() > most_integer_digits || (integer.empty() && fraction.empty()))
        return std::nullopt;

    // One division of two exact numbers gives the nearest double.
    int64_t numerator = parse_integer(integer).value_or(0);
    int64_t denominator = 1;
    // Further digits have already been taken off the text and are cut off, not rounded.
    for (const char digit : fraction.substr(0, most_fraction_digits)) {
        numerator = numerator * 10 + (digit - '0');
        denominator *= 10;
    }
    // The sign is not applied yet, so one comparison covers both ends of the range. For a limit of
    // 90, "90.0" compares 900 with 900 and passes; "90.1" compares 901 with 900 and fails.
    if (numerator > limit * denominator)
        return std::nullopt;
    return static_cast<double>(is_negative ? -numerator : numerator) / static_cast<double>(denominator);
}

std::optional<std::string> worker_json_string(std::string_view& json) {
    auto text = json_parse_string(json);
    if (text)
        std::replace_if(text->begin(), text->end(), is_control, ' ');
    return text;
}

std::optional<PlaceEntry> wk_place_parse_coordinates(std::string_view text) {
    const auto latitude = worker_json_number(text, latitude_limit);
    skip_any(text, blanks);
    // The separator is optional, so "52.5 13.4" works too. A decimal comma does not: "52,5 13,4"
    // reads as 52 and 5 and leaves "13,4", which the check for an empty rest refuses.
    if (!take(text, ','))
        take(text, ';');
    const auto longitude = worker_json_number(text, longitude_limit);
    skip_any(text, blanks);
    if (!latitude || !longitude || !text.empty())
        return std::nullopt;
    PlaceEntry place;
    place.latitude = *latitude;
    place.longitude = *longitude;
    return place;
}

std::vector<PlaceEntry> wk_place_read_answer(std::string_view json) {
    std::vector<PlaceEntry> places;
    if (!take_token(json, '['))
        return places;
    while (places.size() < PlaceList::most_places) {
        const auto members = take_object(json);
        // The closing bracket ends the loop here just as a broken object does; the places read
        // before it are kept.
        if (!members)
            break;
        // An object without usable coordinates is passed over and does not count towards the
        // maximum.
        if (const auto place = place_of(*members))
            places.push_back(*place);
    }
    return places;
}
