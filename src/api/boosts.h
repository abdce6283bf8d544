#pragma once

// Boosting channels and groups, and the looks that their boost levels unlock.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"

struct MtpConnection;

struct BoostsStatus {
    int32_t level = 0;
    int32_t current_level_boosts = 0; ///< Those with which the level began.
    int32_t boosts = 0;
    int32_t next_level_boosts = 0; ///< Zero at the highest level.
    bool my_boost = false;
    std::string boost_url;      ///< At most 95 bytes.
    int32_t my_boost_slots = 0; ///< How many of the account's slots boost this chat.
};

ApiValue<BoostsStatus> api_premium_get_boosts_status(MtpConnection& connection, const RawInputPeer& chat);

struct MyBoostSlot {
    int32_t slot = 0;
    PeerEntry peer{}; ///< Of no kind while the slot is free.
    int32_t expires = 0;
    int32_t cooldown_until_date = 0;
    bool is_group = false;
    std::string title{};
};

ApiValue<std::vector<MyBoostSlot>> api_premium_get_my_boosts(MtpConnection& connection, size_t capacity);

/// Without slots the service chooses.
ApiStatus api_premium_apply_boost(MtpConnection& connection, std::span<const int32_t> slots, const RawInputPeer& chat);

/// The document ids, with their new `hash`; or `API_NOT_MODIFIED`.
ApiValue<std::vector<uint64_t>> api_account_get_channel_default_emoji_statuses(MtpConnection& connection,
                                                                               uint64_t& hash, size_t capacity);

/// How many there are; -1 when that could not be learnt.
int32_t api_account_get_chat_themes(MtpConnection& connection);
