#pragma once

// The countries that the service knows.

#include "worker/protocol/places.h"
#include "worker/protocol/seam.h"

#include <memory>

/// Asks for the service's list of countries. -> Countries.
struct CountriesWanted {
    static constexpr SeamBinding binding{WCMD_GET_COUNTRIES};

    static constexpr SeamFields<CountriesWanted> fields{};
};

/// The service's list of countries.
struct Countries {
    static constexpr SeamBinding binding{WEVT_COUNTRIES};

    std::unique_ptr<CountryList> list; ///< Null when none came.

    static constexpr SeamFields fields{attached(&Countries::list)};
};
