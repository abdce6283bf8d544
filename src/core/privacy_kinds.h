#pragma once

// The vocabulary of privacy rules, which the service calls, the worker and the GUI share.

#include <cstddef>
#include <cstdint>

/// What a rule is about.
enum class PrivacyKey : uint32_t {
    phone_number,
    last_seen,
    profile_photo,
    forwards,
    calls,
    voice_messages,
    birthday,
    gifts,
    bio,
    saved_music,
    invitations,
    found_by_phone,
    peer_to_peer_calls,
    unpaid_messages,
};

inline constexpr size_t privacy_key_count = 14;

enum class PrivacyBaseRule : int32_t { everybody = 0, contacts = 1, close_friends = 2, nobody = 3 };

enum class PrivacyExtraRule : uint32_t { allow_premium = 1 << 0, allow_bots = 1 << 1, disallow_bots = 1 << 2 };

enum class PrivacyVerdict { allowed, disallowed };
