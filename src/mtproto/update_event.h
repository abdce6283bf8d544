#pragma once

#include "tl/message.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string>
#include <vector>

/// What changed, and the fields of `UpdateEvent` that tell of it.
enum class UpdateEventKind : int32_t {
    new_message = 0,           ///< `message`
    edited_message = 1,        ///< `message`
    messages_deleted = 2,      ///< `in_channel`, `channel_id`, `ids`
    outbox_read = 3,           ///< `peer`, `value` the max id
    user_status = 4,           ///< `peer`, `flag_a` the status kind, `flag_b` its time
    typing = 5,                ///< `peer` where, `from` who, `flag_a` the action
    reactions_changed = 6,     ///< `message`
    chat_changed = 7,          ///< `peer`
    poll_changed = 8,          ///< `message`
    dialog_pinned = 9,         ///< `peer`, `flag_a` pinned, `flag_b` the folder
    pinned_order_follows = 10, ///< `flag_b` the folder
    folder_changed = 11,       ///< `peer`, `flag_b` the folder
    notify_settings = 12,      ///< `peer`, `flag_b` muted until
    unread_mark = 13,          ///< `peer`, `flag_a` marked
    pinned_messages = 14,      ///< `peer`
    draft = 15,                ///< `peer`, `date`, `text`
    filters_changed = 16,
    views_changed = 17,     ///< `message`
    scheduled_changed = 18, ///< `peer`
    user_changed = 19,      ///< `peer`
    /// `peer` the group, `value` the thread, `flag_a` the max id, `flag_b` outbox; `peer2` and `value2` the channel
    /// post
    discussion_read = 20,
    inbox_read = 21,      ///< `peer`, `value` the max id, `flag_a` still unread
    contents_read = 22,   ///< `peer`, `ids`
    forum_view = 23,      ///< `peer`, `flag_a` as messages
    peer_setting = 24,    ///< `peer`, `value`, `flag_a` the setting's kind, `flag_b` its flags
    stars_balance = 25,   ///< `flag_a` in TON, `amount`
    history_ttl = 26,     ///< `peer`, `flag_b` the period
    welcome_changed = 27, ///< `peer`
    saved_pinned_changed = 28,
    blocked = 29,     ///< `peer`, `flag_a` blocked
    topic_draft = 30, ///< `peer` the forum, `value` the topic, `date`, `text`
};

/// One change on its way from the service to the worker. An event with a message repeats its peer in `peer`.
struct UpdateEvent {
    static constexpr size_t ids_max = 32;

    UpdateEventKind kind = UpdateEventKind::new_message;
    PeerEntry peer{};
    int32_t value = 0;
    int32_t flag_a = 0;
    int32_t flag_b = 0;
    PeerEntry from{};
    PeerEntry peer2{};
    int32_t value2 = 0;
    int64_t amount = 0;
    int32_t date = 0;
    std::string text{};
    bool in_channel = false;
    uint64_t channel_id = 0;
    std::vector<int32_t> ids{};
    TlMessage message{};
};

UpdateEvent message_event(UpdateEventKind kind, const TlMessage& message);

/// The events that wait for the worker, oldest first.
class UpdateEventRing {
public:
    /// Enough for a burst that is too long to be fetched again as a difference.
    static constexpr size_t capacity = 4096;

    size_t size() const { return m_events.size(); }
    bool empty() const { return m_events.empty(); }
    size_t room() const { return capacity - std::min(size(), capacity); }

    /// Without room the event is held behind the ring until there is some.
    void hold(UpdateEvent event) { m_events.push_back(std::move(event)); }

    std::optional<UpdateEvent> pop();

private:
    std::deque<UpdateEvent> m_events;
};
