#pragma once

#include "tl/peer.h"
#include "tl/peer_look.h"

struct TlUser {
    uint64_t id = 0;
    uint64_t access_hash = 0;
    bool has_access_hash = false;
    bool is_min = false; ///< a reduced record, which must not replace a full one

    std::string first_name; ///< at most 95 bytes, like the next two
    std::string last_name;
    std::string username;
    std::string phone; ///< at most 23 bytes

    bool has_photo = false;
    uint64_t photo_id = 0;
    int32_t photo_dc_id = 0;

    UserStatusKind status_kind = UserStatusKind::none;
    uint32_t status_time = 0; ///< online: until when; offline: when last seen

    bool is_self = false;
    bool is_contact = false;
    bool is_premium = false;
    bool is_verified = false;
    bool is_scam = false;
    bool is_fake = false;
    bool is_deleted = false;

    bool is_bot = false;
    bool bot_nochats = false; ///< cannot be added to groups
    bool bot_has_main_app = false;
    int32_t bot_active_users = 0;

    PeerLook look;
    EmojiStatusBlock emoji_status;

    bool contact_require_premium = false; ///< only premium users may write first
    int64_t send_paid_messages_stars = 0; ///< price of one message; 0 when free
};

TlUser tl_decode_user(TlReader& reader);
