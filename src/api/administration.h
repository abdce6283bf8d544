#pragma once

// The rights of members, the log of what administrators have done, and reports.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/admin_log.h"

struct MtpConnection;

struct AdminLogQuery {
    std::string search{};
    std::optional<uint32_t> filter{}; ///< tl_flag::channel_admin_log_events_filter
    std::optional<std::vector<RawInputPeer>> admins{};
    uint64_t max_id = 0; ///< Both bounds are exclusive; zero is none.
    uint64_t min_id = 0;
    int32_t limit = 0;
};

struct AdminLogPage {
    std::vector<TlAdminLogEvent> events; ///< The newest first.
    bool incomplete = false;             ///< An event could not be read, and so nothing after it.
};

/// The chats and users of the answer go into the peer caches.
ApiValue<AdminLogPage> api_channels_get_admin_log(MtpConnection& connection, const RawInputPeer& channel,
                                                  const AdminLogQuery& query);

ApiValue<TlChannelParticipant> api_channels_get_participant(MtpConnection& connection, const RawInputPeer& channel,
                                                            const RawInputPeer& user);

/// `rights` are BannedRight bits.
ApiStatus api_messages_edit_chat_default_banned_rights(MtpConnection& connection, const RawInputPeer& chat,
                                                       uint32_t rights);

/// From a channel the member is removed by a ban.
ApiStatus api_messages_delete_chat_user(MtpConnection& connection, const RawInputPeer& chat, const RawInputPeer& user);

/// `rights` are AdminRight bits; none dismisses. A basic group knows neither single rights nor this rank.
ApiStatus api_channels_edit_admin(MtpConnection& connection, const RawInputPeer& chat, const RawInputPeer& user,
                                  uint32_t rights, std::string_view rank);

ApiStatus api_channels_edit_banned(MtpConnection& connection, const RawInputPeer& channel, const RawInputPeer& user,
                                   const TlBannedRights& rights);

ApiStatus api_messages_edit_participant_rank(MtpConnection& connection, const RawInputPeer& chat,
                                             const RawInputPeer& user, std::string_view rank);

/// `reason` is the id of a `ReportReason`.
ApiStatus api_account_report_peer(MtpConnection& connection, const RawInputPeer& peer, uint32_t reason);

ApiStatus api_channels_report_anti_spam_false_positive(MtpConnection& connection, const RawInputPeer& channel,
                                                       int32_t message_id);
