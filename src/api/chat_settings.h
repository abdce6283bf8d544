#pragma once

// The settings of groups and channels. Setting what is set already is a success.

#include "mtproto/input_peer.h"
#include "mtproto/result.h"
#include "tl/peer_look.h"

struct MtpConnection;

/// What is left out stays as it is.
ApiStatus api_messages_edit_chat_title(MtpConnection& connection, const RawInputPeer& chat,
                                       std::optional<std::string_view> title, std::optional<std::string_view> about);

ApiStatus api_channels_toggle_pre_history_hidden(MtpConnection& connection, const RawInputPeer& channel, bool hidden);
ApiStatus api_channels_toggle_participants_hidden(MtpConnection& connection, const RawInputPeer& channel, bool hidden);
ApiStatus api_channels_toggle_anti_spam(MtpConnection& connection, const RawInputPeer& channel, bool enabled);
ApiStatus api_channels_toggle_autotranslation(MtpConnection& connection, const RawInputPeer& channel, bool enabled);
ApiStatus api_channels_toggle_join_to_send(MtpConnection& connection, const RawInputPeer& channel, bool enabled);
ApiStatus api_channels_toggle_join_request(MtpConnection& connection, const RawInputPeer& channel, bool enabled,
                                           bool apply_to_invites);
ApiStatus api_channels_toggle_signatures(MtpConnection& connection, const RawInputPeer& channel, bool signatures,
                                         bool profiles);
ApiStatus api_messages_toggle_no_forwards(MtpConnection& connection, const RawInputPeer& chat, bool enabled);
/// Switches topics on or off.
ApiStatus api_channels_toggle_flags(MtpConnection& connection, const RawInputPeer& channel, bool forum, bool tabs);

ApiStatus api_channels_toggle_slow_mode(MtpConnection& connection, const RawInputPeer& channel, int32_t seconds);
ApiStatus api_channels_set_boosts_to_unblock_restrictions(MtpConnection& connection, const RawInputPeer& channel,
                                                          int32_t boosts);
ApiStatus api_channels_convert_to_gigagroup(MtpConnection& connection, const RawInputPeer& channel);
ApiStatus api_channels_update_paid_messages_price(MtpConnection& connection, const RawInputPeer& channel, bool allowed,
                                                  int64_t stars);

/// An invalid peer on one side removes the link of the other.
ApiStatus api_channels_set_discussion_group(MtpConnection& connection, const RawInputPeer& broadcast,
                                            const RawInputPeer& group);

struct AllowedReactions {
    enum class Mode { all = 0, standard = 1, listed = 2 };

    Mode mode = Mode::all;
    std::vector<std::string> emoticons{};
    std::vector<uint64_t> custom_emoji{};
    int32_t limit = 0; ///< For one message; zero leaves it as it is.
    std::optional<bool> paid_enabled{};
};

ApiStatus api_messages_set_chat_available_reactions(MtpConnection& connection, const RawInputPeer& chat,
                                                    const AllowedReactions& reactions);

// Zeros remove the set.
ApiStatus api_channels_set_stickers(MtpConnection& connection, const RawInputPeer& channel, uint64_t set_id,
                                    uint64_t access_hash);
ApiStatus api_channels_set_emoji_stickers(MtpConnection& connection, const RawInputPeer& channel, uint64_t set_id,
                                          uint64_t access_hash);

/// A negative colour is none.
ApiStatus api_channels_update_color(MtpConnection& connection, const RawInputPeer& channel, PeerColorUse use,
                                    const TlPeerColorBrief& color);
/// Without a document the status is removed.
ApiStatus api_channels_update_emoji_status(MtpConnection& connection, const RawInputPeer& channel,
                                           const TlEmojiStatusBrief& status);

// How the account itself sees a chat.

ApiStatus api_messages_toggle_peer_translations(MtpConnection& connection, const RawInputPeer& peer, bool disabled);
/// The updates of the answer are not applied.
ApiStatus api_channels_toggle_view_forum_as_messages(MtpConnection& connection, const RawInputPeer& channel,
                                                     bool enabled);
