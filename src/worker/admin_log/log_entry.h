#pragma once

// What the files that word the events of the admin log share.

#include "texts/admin_log.h"
#include "tl/admin_log.h"
#include "worker/peers/peers.h"
#include "worker/protocol/chat_message.h"
#include "worker/text/templates.h"

struct AdminLogContext {
    DialogIndex dialog = no_dialog;
    int32_t tag = 0;
    uint64_t channel_id = 0;
    bool is_broadcast = false;
};

/// One event, and the three kinds of entries that it can be shown by. A `note` is UTF-8 and is quoted under `heading`.
struct LogEntry {
    const AdminLogContext& chat;
    const TlAdminLogEvent& event;
    uint32_t sequence = 0;

    TextId by_kind(TextId group, TextId channel) const { return chat.is_broadcast ? channel : group; }

    /// A service line. The template's {from} is the one who acted.
    void post_line(TextId pattern, std::initializer_list<SpannedValue> values = {}) const;
    /// A message from the one who acted.
    void post_block(const SpannedText& text, TextId heading = {}, std::string_view note = {}) const;
    /// The message that the event carries, if any.
    void post_message(TextId heading = {}, std::string_view note = {}) const;

private:
    bool is_deletion() const;
    void post(std::unique_ptr<CVChatMsg> record, AdminLogKind kind_in_deletion, uint64_t user_id) const;
};

/// Posts the entries of one event. An unknown action has none.
void wk_alog_entry(const LogEntry& entry);

/// The peer's name as a link to it.
SpannedText wk_alog_peer_span(PeerRef peer);

inline SpannedText log_text(TextId pattern, std::initializer_list<SpannedValue> values) {
    return wk_text_fill_spans(cat_text(pattern), values);
}

/// What happened to a member's role; empty when that is not worth an entry.
SpannedText wk_alog_participant_text(const LogEntry& entry);

enum class RightsOwner { all_members, one_member };

/// Empty, or a line break and then a line for each restriction that was lifted ("+") or imposed ("-").
CVText wk_alog_banned_rights_diff(uint32_t now, uint32_t before, RightsOwner owner);
