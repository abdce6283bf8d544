/*
 * Turns one admin log event into the chat records that the GUI shows for it. Three posting methods
 * build the record, as a filled-in service line, as text from the one who acted or as the message
 * that the event carries, and hand it to post. That method stamps it with the event's number,
 * actor and deletion flag and gives it away with WEVT_ADMIN_LOG_ENTRY. A LogEntry only refers to
 * its chat and event, so both must outlive it.
 */
#include "worker/admin_log/log_entry.h"

#include "api/config.h"
#include "worker/appearance/appearance.h"
#include "worker/events.h"
#include "worker/history/emitter.h"
#include "worker/peers/names.h"
#include "worker/text/formats.h"

namespace {

constexpr size_t note_size = 320;

std::unique_ptr<CVChatMsg> text_record(const TlAdminLogEvent& event, PeerKey sender, Flags<MessageFlag> flags,
                                       std::string_view name, const SpannedText& text) {
    std::vector<ChatMsgEntity> entities;
    worker_linkspans_to_entities(text, entities);
    return wk_hist_chatmsg_new(0, static_cast<UnixTime>(event.date), sender, flags, name, text.text,
                               std::move(entities));
}

} // namespace

SpannedText wk_alog_peer_span(PeerRef peer) {
    if (peer.id == 0)
        return wk_peer_name(peer);
    const std::string_view address = peer.kind == PeerKind::user ? "tg://user?id=%lld" : "tg://chat?id=%lld";
    return SpannedText::link(wk_peer_name(peer), format_text(address, peer.id));
}

bool LogEntry::is_deletion() const {
    // A delete action without a message does not count, so its entries are marked plain.
    return event.action == tl_id::channel_admin_log_event_action_delete_message && event.message;
}

void LogEntry::post(std::unique_ptr<CVChatMsg> record, AdminLogKind kind_in_deletion, uint64_t user_id) const {
    record->alog_seq = sequence;
    record->alog_event_id = static_cast<int64_t>(event.id);
    record->alog_actor = worker_note_peer(user_ref(event.user_id));
    record->alog_flag = is_deletion() ? kind_in_deletion : AdminLogKind::plain;
    // Without the test for 0, an event that has no user would match an antispam id of 0.
    record->alog_antispam = event.user_id != 0 && event.user_id == api_config_telegram_antispam_user_id();
    record->alog_user_id = user_id != 0 ? worker_i64_to_dec(user_id) : "";
    record->alog_msg_id = event.message ? event.message->id : 0;
    worker_post_event(WEVT_ADMIN_LOG_ENTRY, {.a = chat.dialog, .b = chat.tag, .data = std::move(record)});
}

void LogEntry::post_line(TextId pattern, std::initializer_list<SpannedValue> values) const {
    // The GUI folds a run of deletions into a line of its own, for which it needs the bare name.
    const CVText name = is_deletion() ? wk_peer_user_name(event.user_id) : "";
    std::vector<SpannedValue> all = values;
    all.push_back({"from", is_deletion() ? name : wk_alog_peer_span(user_ref(event.user_id))});
    const SpannedText text = wk_text_fill_spans(cat_text(pattern), all);
    post(text_record(event, 0, MessageFlag::service, name, text), AdminLogKind::deletion, event.user_id);
}

void LogEntry::post_block(const SpannedText& text, TextId heading, std::string_view note) const {
    const PeerRef actor = user_ref(event.user_id);
    auto record = text_record(event, worker_note_peer(actor), {}, wk_peer_name(actor), text);
    if (!note.empty()) {
        record->flags.set(MessageFlag::link_preview);
        record->link = cat_text(heading);
        record->description = txt_from_utf8(note, TextFlag::multi_line, note_size);
    }
    wk_peer_send_appearance(actor);
    post(std::move(record), AdminLogKind::plain, event.user_id);
}

void LogEntry::post_message(TextId heading, std::string_view note) const {
    if (!event.message)
        return;
    const TlMessage& message = *event.message;
    const EmitOptions options{.note_heading = note.empty() ? "" : cat_text(heading), .note = note};
    // The id passed on is the author's, not that of the one who acted. An author who is no user
    // gives 0, which post turns into an empty string.
    post(wk_hist_build_message(message, chat.dialog, options), AdminLogKind::deleted_message,
         message.from.kind == PeerKind::user ? message.from.id : 0);
}
