#pragma once

#include "tl/peer.h"
#include "tl/peer_look.h"

/// A community is a Chat too, but not a peer: its kind is PeerKind::none.
enum class ChatForm : uint8_t { ordinary = 0, community = 1, community_forbidden = 2 };

struct TlUsername {
    std::string name; ///< at most 95 bytes
    bool is_editable = false;
    bool is_active = false;
};

/// A basic group, supergroup or channel.
struct TlChat {
    /// The `admin_rights` of a creator.
    static constexpr uint32_t all_admin_rights = 0x1FFFFF;

    PeerKind kind = PeerKind::none;
    ChatForm form = ChatForm::ordinary;
    uint64_t id = 0;
    uint64_t access_hash = 0;
    bool has_access_hash = false;
    bool is_min = false; ///< a reduced record, which must not replace a full one

    std::string title;                 ///< at most 519 bytes
    std::string username;              ///< at most 95 bytes
    std::vector<TlUsername> usernames; ///< of a channel that has several
    int32_t participants_count = -1;   ///< -1 when not sent

    bool has_photo = false;
    uint64_t photo_id = 0;
    int32_t photo_dc_id = 0;

    bool is_broadcast = false;
    bool is_megagroup = false;
    bool is_gigagroup = false;
    bool is_forum = false;
    bool is_monoforum = false;
    bool is_migrated = false; ///< a basic group that has become a supergroup
    bool is_verified = false;
    bool is_scam = false;
    bool is_fake = false;

    // The standing of the own account.
    bool is_creator = false;
    bool is_admin = false;
    bool is_left = false;
    uint32_t admin_rights = 0;          ///< AdminRight bits
    uint32_t banned_rights = 0;         ///< BannedRight bits
    uint32_t default_banned_rights = 0; ///< those of all members
    bool can_delete = false;
    bool can_pin = false;
    bool can_invite = false;
    bool can_ban = false;
    bool can_add_admins = false;
    bool can_post = false;
    bool can_send_polls = false;

    bool has_link = false;
    bool has_geo = false;
    bool join_request = false;
    bool join_to_send = false;
    bool noforwards = false;
    bool call_not_empty = false;
    bool forum_tabs = false;
    bool signatures = false;
    bool signature_profiles = false;
    bool autotranslation = false;
    bool broadcast_messages_allowed = false;
    int32_t level = 0; ///< of boosts
    int64_t send_paid_messages_stars = 0;
    uint64_t linked_monoforum_id = 0;
    uint64_t extra_id = 0; ///< the community that the channel is linked to

    PeerLook look;
    EmojiStatusBlock emoji_status;
};

TlChat tl_decode_chat(TlReader& reader);

/// The usernames as lines of "FLAGS\tNAME" (1 editable, 2 active), those that fit a buffer of this size.
std::string tl_username_lines(const TlChat& chat, size_t buffer_size);
