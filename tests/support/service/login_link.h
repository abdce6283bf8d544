#pragma once

#include "base/bytes.h"

/// The token in the link of a login QR code, as the scanning device would read it.
Bytes login_token_of(std::string_view link);
