#pragma once

// The full information about a user, a group or a channel.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/bot_info.h"
#include "tl/chat_full.h"

struct MtpConnection;

struct BotRights {
    bool has_help = false; ///< It has a command of this name, like the next two.
    bool has_settings = false;
    bool has_privacy = false;
    std::string privacy_url;
    /// The admin rights that it asks for when it is added to a group or a channel.
    std::optional<uint32_t> group_admin_rights;
    std::optional<uint32_t> channel_admin_rights;
};

struct PeerFullInfo {
    // Bits of `flags` for groups and channels.
    static constexpr uint32_t can_view_participants = 1;
    static constexpr uint32_t can_set_username = 2;
    static constexpr uint32_t can_set_stickers = 4;
    static constexpr uint32_t participants_hidden = 8;
    static constexpr uint32_t antispam = 16;

    std::string about;
    uint32_t flags = 0; ///< For a user the bits of `tl_flag::user_full`'s first word.
    bool translations_disabled = false;

    std::optional<TlMessage> bot_description;
    BotRights bot;

    TlChatFull chat_full; ///< Not `decoded` for a user.
};

ApiValue<PeerFullInfo> api_peer_get_full_info(MtpConnection& connection, const RawInputPeer& peer);

/// The commands of a bot, with its menu, or of all bots in a chat. Their users go into the user table.
ApiValue<TlBotInfo> api_peer_get_bot_commands(MtpConnection& connection, const RawInputPeer& peer, size_t capacity);
