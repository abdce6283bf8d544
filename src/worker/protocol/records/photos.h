#pragma once

// Profile photos of the account, of its chats and of other users.

#include "worker/protocol/account.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <string>

/// A photo was set or removed (`rc` says whether it worked), or with `PhotoTarget::changed_elsewhere` some user has a
/// new one. Answers WCMD_SET_PROFILE_PHOTO.
struct PhotoSet {
    static constexpr SeamBinding binding{WEVT_PHOTO_SET};

    PeerKey peer = 0;   ///< Whose photo it is; 0 when not known.
    int32_t target = 0; ///< The dialog, or a PhotoTarget.
    int32_t rc = 0;
    std::string error;

    bool is(PhotoTarget photo) const { return target == to_underlying(photo); }

    static constexpr SeamFields fields{in_a(&PhotoSet::peer), in_b(&PhotoSet::target), in_rc(&PhotoSet::rc),
                                       in_text(&PhotoSet::error)};
};

/// Sets a chat's or the account's photo from a picture file, or removes it (no file). -> PhotoSet.
struct SetProfilePhoto {
    static constexpr SeamBinding binding{WCMD_SET_PROFILE_PHOTO};

    int32_t target = 0; ///< The dialog, or a PhotoTarget.
    std::string file;

    static constexpr SeamFields fields{in_a(&SetProfilePhoto::target), in_long_text(&SetProfilePhoto::file)};
};
