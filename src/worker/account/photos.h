#pragma once

#include <cstdint>
#include <string_view>

/// Sets, or for an empty path removes, the photo of a dialog or a `PhotoTarget`. Always posts WEVT_PHOTO_SET.
void wk_acct_set_photo(int32_t target, std::string_view path);
