/*
 * Gathers the settings of a group or channel into one ChatMemberSummary and posts it as
 * WEVT_CHAT_INFO_MEMBERS. Each fill function writes its own fields: some from the full information
 * just loaded, some from chats that the worker knows, some from the service's app configuration.
 * What a source does not give keeps the default of the summary, so a missing chat or a failed
 * invite request does not hold up the event.
 */
#include "worker/info/chat_summary.h"

#include "api/config.h"
#include "api/membership.h"
#include "api/peer_info.h"
#include "worker/peers/records.h"
#include "worker/protocol/chat_info.h"
#include "worker/request.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

void fill_settings(ChatMemberSummary& summary, const TlChatFull& full) {
    summary.admins = full.admins_count;
    summary.kicked = full.kicked_count;
    summary.banned = full.banned_count;
    summary.requests = full.requests_pending;
    // A group that is no channel counts as hidden whatever hidden_prehistory says.
    summary.history_hidden = !full.is_channel || full.hidden_prehistory;
    summary.has_welcome = full.option_flag;
    summary.slow_mode = full.slowmode_seconds;
    summary.info_complete = full.complete;
    summary.boosts_unrestrict = full.boosts_unrestrict;
    if (full.emoji_set.id != 0)
        summary.emoji_set = wk_acct_sticker_set_row(full.emoji_set);
}

void fill_reactions(ChatMemberSummary& summary, const TlChatFull& full) {
    summary.reactions_mode = static_cast<ReactionsMode>(full.reactions_kind);
    summary.reaction_count = full.reactions_count;
    summary.reaction_emoji = full.reactions_text;
    summary.custom_allowed = full.reactions_allow_custom;
    summary.paid_reactions = full.paid_reactions;
    summary.reactions_limit = full.reactions_limit;
    auto& ids = summary.custom_reaction_ids;
    for (const uint64_t id : full.custom_emoji_ids) {
        // Only whole ids are added, each with its space. With room for 20 characters and ids of 19
        // digits, the first fits, the second would need 20 more, and the list ends there instead
        // of holding a cut number.
        const std::string item = (ids.empty() ? "" : " ") + worker_i64_to_dec(id);
        if (ids.size() + item.size() > ids.capacity)
            break;
        ids += item;
    }
}

void fill_linked_chat(ChatMemberSummary& summary, const TlChatFull& full) {
    // The id alone sets this flag. If the linked chat itself did not come along, the flag stands
    // without an index, key or name.
    summary.has_linked = full.linked_chat_id != 0;
    const TlChat& linked = full.linked_chat;
    if (linked.id == 0)
        return;
    summary.linked_index = wk_dlg_add_chat(linked);
    summary.linked_key = worker_note_peer(peer_of(linked));
    summary.linked_id = worker_i64_to_dec(linked.id);
    summary.linked_username = txt_from_utf8(linked.username);
}

void fill_community(ChatMemberSummary& summary, const TlChat& chat) {
    if (const TlChat* community = chat.extra_id != 0 ? wk_chat_find_channel(chat.extra_id) : nullptr) {
        summary.channel_key = worker_note_peer(channel_ref(community->id));
        summary.channel_title = wk_text_one_line(community->title);
    }
}

// -1 means that the channel takes no direct messages, while 0 means that they cost nothing.
int32_t direct_message_price(const TlChat& chat) {
    if (!chat.is_broadcast || !chat.broadcast_messages_allowed || chat.linked_monoforum_id == 0)
        return -1;
    const TlChat* direct = wk_peer_find_chat(channel_ref(chat.linked_monoforum_id));
    // The price is that of the chat for direct messages, or the channel's own while that chat is
    // unknown. It is clamped before it is narrowed: 3000000000 becomes 2147483647 instead of a
    // negative number.
    return static_cast<int32_t>(std::clamp<int64_t>((direct ? *direct : chat).send_paid_messages_stars, 0, INT32_MAX));
}

// A creator passes without having the right in admin_rights.
bool may_see_invites(const TlChat& chat) {
    return chat.is_creator || Flags<AdminRight>::from_bits(chat.admin_rights).has(AdminRight::invite_users);
}

void fill_service_limits(ChatMemberSummary& summary) {
    // Comes first, as the api_config functions below take no connection and only read what is
    // there.
    api_help_get_app_config(main_connection());
    const PaidMessagesConfig paid = api_config_paid_messages();
    summary.paid_amount_max = paid.amount_max;
    summary.paid_commission = paid.commission_permille;
    summary.usd_rate = paid.usd_withdraw_rate_x1000;
    summary.paid_default = api_config_stars_paid_messages_channel_amount_default();
    summary.reactions_uniq_max = api_config_reactions_uniq_max();
    summary.hidden_members_min = api_config_hidden_members_group_size_min();
    summary.antispam_min = api_config_telegram_antispam_group_size_min();
    // Each level has to fit into a byte: 300 becomes 255, and a negative one 0.
    for (int32_t feature = 0; feature < std::ssize(summary.boost_levels); ++feature)
        summary.boost_levels[feature] =
            static_cast<uint8_t>(std::clamp(api_config_boost_level_min(feature), 0, UINT8_MAX));
}

} // namespace

void wk_hist_post_chat_summary(DialogIndex dialog, const RawInputPeer& peer, const PeerFullInfo& info) {
    const TlChatFull& full = info.chat_full;
    ChatMemberSummary summary;
    fill_settings(summary, full);
    fill_reactions(summary, full);
    fill_linked_chat(summary, full);
    fill_service_limits(summary);
    wk_chat_remember_channel(full.chat);

    const TlChat* chat = wk_peer_find_chat(peer.peer());
    if (chat) {
        fill_community(summary, *chat);
        summary.dm_price = direct_message_price(*chat);
    }
    // Invites are asked for only where the own rights allow it, which spares a request that would
    // be refused.
    if (chat && may_see_invites(*chat)) {
        if (const ApiValue<int32_t> invites = api_messages_get_exported_chat_invites(main_connection(), peer);
            invites.ok())
            summary.invites = invites.value;
    }
    // The text is the title of the linked chat, not of this one; the rest travels in the summary.
    worker_post_event(
        WEVT_CHAT_INFO_MEMBERS,
        {.a = dialog, .b = info.flags, .text = wk_text_one_line(full.linked_chat.title), .data = attach(summary)});
}
