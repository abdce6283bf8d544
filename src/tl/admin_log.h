#pragma once

#include "tl/invite.h"
#include "tl/participants.h"
#include "tl/reactions.h"

/// One event of a chat's admin log. Which values are set depends on the action.
struct TlAdminLogEvent {
    uint64_t id = 0;
    int32_t date = 0;
    uint64_t user_id = 0; ///< the admin who acted
    uint32_t action = 0;  ///< one of tl_id::channel_admin_log_event_action_*
    uint32_t flags = 0;   ///< the new state of a switch (1 or 0), or the action's flags word

    std::string old_text; ///< at most 511 bytes, like the new text
    std::string new_text;
    int32_t old_count = 0; ///< the elements of a list that the text joins
    int32_t new_count = 0;
    uint64_t old_id = 0;
    uint64_t new_id = 0;
    int32_t old_value = -1;
    int32_t new_value = -1;
    uint32_t old_rights = 0; ///< default banned rights
    uint32_t new_rights = 0;
    bool new_present = false;   ///< there is a new photo or location
    bool new_set_empty = false; ///< there is no new sticker set

    std::optional<TlMessage> old_message; ///< before an edit
    std::optional<TlMessage> message;

    /// A list is in `new_text`, joined with ", "; a custom emoji is ESC and its id in 16 hexadecimal digits.
    ChatReactionsKind reactions_kind = ChatReactionsKind::none;
    bool reactions_custom = false;

    ParticipantInfo old_participant;
    ParticipantInfo new_participant;

    InviteRecord old_invite;
    InviteRecord new_invite;
    bool old_invite_requests = false; ///< the invite stands for public join requests
    bool new_invite_requests = false;

    PeerEntry call_peer;
    int32_t call_volume = 0; ///< 10,000 is full volume

    int32_t old_topic_id = 0;
    int32_t new_topic_id = 0;
    uint32_t old_topic_flags = 0; ///< as in ForumTopicRecord
    uint32_t new_topic_flags = 0;
    std::string old_topic_title;
    std::string new_topic_title;
    uint64_t old_topic_icon = 0;
    uint64_t new_topic_icon = 0;
};

TlAdminLogEvent tl_decode_admin_log_event(TlReader& reader);
