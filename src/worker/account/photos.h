#pragma once

#include "mtproto/input_peer.h"
#include "mtproto/result.h"

#include <optional>
#include <string_view>

/// Sets, or for an empty path removes, the photo of a dialog or a `PhotoTarget`. Always posts WEVT_PHOTO_SET.
void wk_acct_set_photo(int32_t target, std::string_view path);

/// The same for any chat or community, or without a peer for the account, and without the event.
ApiStatus wk_acct_change_photo(const std::optional<RawInputPeer>& peer, std::string_view path);
