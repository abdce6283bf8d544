#pragma once

#include "base/fixed_text.h"
#include "worker/protocol/keys.h"

struct PlaceEntry {
    double latitude = 0; ///< Degrees.
    double longitude = 0;
    PictureKey map_key = 0;
    FixedText<32> coordinate_text;
    FixedText<96> name; ///< With one it is sent as a venue.
    FixedText<192> address;
};

struct PlaceList {
    static constexpr size_t most_places = 10;

    std::vector<PlaceEntry> places;
};

struct CountryEntry {
    FixedText<4> code; ///< Two letters.
    FixedText<48> name;
};

struct CountryList {
    static constexpr size_t most_countries = 260;

    std::vector<CountryEntry> countries; ///< Empty when the list could not be loaded.
};
