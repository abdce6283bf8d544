#pragma once

// What the information panel learns about a chat, beyond its row.

#include "base/flags.h"
#include "core/service_kinds.h"
#include "worker/protocol/stickers.h"

#include <array>

/// Why a WEVT_LIST_ROW comes without a row.
enum class ListProblem : int32_t {
    none = 0,
    admin_required = 1,
    private_channel = 2,
    no_member_list = 3,
    empty = 4,
    other = 5,        ///< The error is in the text.
    subchats_end = 6, ///< The saved sub-chats from the position in rc on are gone.
};

/// The b of WEVT_CHAT_INFO_MEMBERS.
enum class ChatAbility : int32_t {
    view_members = 0x1,
    set_username = 0x2, ///< Also: the history setting of a public group may be changed.
    set_stickers = 0x4,
    members_hidden = 0x8, ///< From those who are not administrators.
    antispam = 0x10,
};

enum class ReactionsMode : uint8_t { none = 0, all = 1, listed = 2 };

/// The boost level that each `BoostFeature` needs.
using BoostLevels = std::array<uint8_t, 13>;

/// The settings and counters of a group or channel.
struct ChatMemberSummary {
    int32_t admins = 0;
    int32_t kicked = 0;   ///< Removed users.
    int32_t banned = 0;   ///< Restricted members.
    int32_t requests = 0; ///< Pending join requests.
    int32_t invites = -1; ///< Invite links; -1 when the account may not see them.

    bool history_hidden = false; ///< From new members.
    bool has_welcome = false;    ///< A welcome message is set.
    int32_t slow_mode = 0;       ///< Seconds.
    int32_t dm_price = -1;       ///< Stars for a direct message; 0 when free, -1 when they are off.

    bool info_complete = false;     ///< The next two are valid.
    int32_t boosts_unrestrict = -1; ///< The boosts that lift a user's restrictions; 0 when none do.
    StickerSetRow emoji_set;

    ReactionsMode reactions_mode = ReactionsMode::none;
    int32_t reaction_count = 0;         ///< Of the listed ones.
    FixedUtf8<400> reaction_emoji;      ///< Separated by blanks.
    FixedText<340> custom_reaction_ids; ///< In decimal, separated by blanks.
    bool custom_allowed = false;        ///< With all reactions: custom emoji too.
    bool paid_reactions = false;
    int32_t reactions_limit = 0;

    bool has_linked = false; ///< A discussion group, or the channel of one.
    DialogIndex linked_index = no_dialog;
    PeerKey linked_key = 0;
    FixedText<24> linked_id;
    FixedText<40> linked_username;

    PeerKey channel_key = 0; ///< The community that the chat belongs to; 0 for none.
    FixedText<96> channel_title;

    // The service's limits that the settings pages need
    int32_t reactions_uniq_max = 0;
    BoostLevels boost_levels{};
    int32_t paid_amount_max = 0;
    int32_t paid_commission = 0; ///< Per mille.
    int32_t usd_rate = 0;        ///< For withdrawing Stars, times 1,000.
    int32_t paid_default = 0;
    int32_t hidden_members_min = 0; ///< The group size from which members can be hidden.
    int32_t antispam_min = 0;
};

enum class BotFlag : uint32_t {
    has_help = 0x1, ///< It has a command of that name.
    has_settings = 0x2,
    has_privacy = 0x4,
    has_main_app = 0x8,
    no_groups = 0x10, ///< It cannot be added to groups.
    wants_group_rights = 0x20,
    wants_channel_rights = 0x40,
};

struct BotInfo {
    Flags<BotFlag> flags;
    Flags<AdminRight> group_rights;
    Flags<AdminRight> channel_rights;
    int32_t similar_bots = -1; ///< -1 when unknown.
    FixedText<256> privacy_url;
};

struct BotCommandRow {
    PeerKey bot_key = 0;
    FixedText<48> bot_name;
    FixedText<33> bot_username;
    FixedText<33> command; ///< Without the "/".
    FixedText<128> description;
};

struct BotCommandList {
    static constexpr size_t most_rows = 100;

    std::vector<BotCommandRow> rows;
    uint16_t bots = 0; ///< How many different bots the rows belong to.
    /// The web address that the bot's menu button opens, if it has one; empty when the button lists the commands.
    FixedText<512> menu_url;
    FixedText<64> menu_text; ///< The label that the bot gives its menu button; empty for the usual one.
};
