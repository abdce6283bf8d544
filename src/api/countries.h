#pragma once

// The service's list of countries. Those that it hides are left out.

#include "base/fixed_text.h"
#include "mtproto/result.h"

#include <vector>

struct MtpConnection;

struct CountryName {
    FixedUtf8<4> iso_code;
    FixedUtf8<60> name; ///< In the language asked for, where the service has it.
};

ApiValue<std::vector<CountryName>> api_help_get_countries_list(MtpConnection& connection, std::string_view language,
                                                               size_t capacity);

/// One line per calling code, of four fields between tabs: the ISO code, the calling code, the prefixes joined with
/// "," and the number patterns joined with "|". A list beyond 48 KB is `API_ERR_MALFORMED`.
ApiValue<std::string> api_help_get_countries_list_text(MtpConnection& connection);
