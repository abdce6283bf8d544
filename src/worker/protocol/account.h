#pragma once

// The account's profile and sessions.

#include "base/fixed_text.h"
#include "base/flags.h"
#include "worker/protocol/keys.h"

/// What WCMD_EDIT_PROFILE changes, with the form of its text.
enum class ProfileField : int32_t {
    name = 1, ///< First name, tab, last name.
    bio = 2,
    username = 3,
    username_check = 4,   ///< Only asks whether it is free.
    birthday = 5,         ///< "day month year"; zeros remove it.
    personal_channel = 6, ///< A line number of the last WEVT_ACCOUNT_INFO; -1 removes it.
};

/// Whose photo, in place of a dialog.
enum class PhotoTarget : int32_t {
    profile = -1,
    changed_elsewhere = -2, ///< In WEVT_PHOTO_SET: some user has a new photo.
    public_photo = -4,
};

enum class SessionFlag : uint32_t { current = 0x1, official_app = 0x2, password_pending = 0x4 };

struct SessionRow {
    int64_t hash = 0;
    Flags<SessionFlag> flags;
    int32_t api_id = 0;
    UnixTime created = 0;
    UnixTime last_active = 0;
    FixedText<64> device_model;
    FixedText<32> platform;
    FixedText<48> system_version;
    FixedText<64> app_name;
    FixedText<48> app_version;
    FixedText<48> ip;
    FixedText<48> country;
};

struct SessionList {
    static constexpr size_t most_rows = 48;

    std::vector<SessionRow> rows;
    int32_t ttl_days = 0; ///< After which an unused session ends.
};
