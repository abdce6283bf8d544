/*
 * Answers what scripts ask of the worker: to send a text or to read the newest messages of a chat,
 * while a request for contacts is handed on. script_request picks the operation, and the send and
 * history paths each end in one WEVT_SCRIPT_REPLY with the request's tag, by which the answer
 * finds its question. A step that fails replies with an error and leaves at once. Sending needs no
 * connection, since the text waits in the outbox; history needs one, because it is loaded page by
 * page from the service.
 */
#include "tl/long_text.h"
#include "worker/contacts/contacts.h"
#include "worker/history/history.h"
#include "worker/history/history_page.h"
#include "worker/outbox/outbox.h"
#include "worker/peers/dialog_table.h"
#include "worker/peers/message_facts.h"
#include "worker/protocol/scripts.h"
#include "worker/request.h"
#include "worker/sending/sending.h"
#include "worker/session/session.h"
#include "worker/text/summaries.h"

namespace {

constexpr size_t default_message_count = 20;
constexpr size_t most_messages = 100;
constexpr size_t longest_summary = 63;

void reply(int32_t tag, WorkerArg result, std::string_view text) {
    worker_post_event(WEVT_SCRIPT_REPLY, {.b = tag, .rc = result, .text = text});
}

/// The text goes into the outbox, as a typed one does, and the script is answered as soon as it is kept there: the
/// outbox sends it when a session is up, once, and shows it in the chat meanwhile.
void send_text(int32_t tag, const ScriptRequest& request) {
    if (!worker_dialog(request.dialog))
        return reply(tag, script_error, "chat not found");
    if (!wk_send_prepare(request.dialog))
        return reply(tag, script_error, "topic not created");
    if (!wk_outbox_keep_text(request.dialog, request.text, request.reply_id, TextAuthor::script))
        return reply(tag, script_error, "outbox full");
    // API_OK means that the text is kept, not that the service has taken it: the answer goes out
    // before the sending starts.
    reply(tag, API_OK, {});
    wk_outbox_send_kept();
}

// The media summary stands in brackets before the text: "Photo" and "hello" give "[Photo] hello",
// and without a text only "[Photo]" remains.
CVText described_text(const TlMessage& message) {
    const CVText text = txt_from_utf8(tl_message_text(message), TextFlag::multi_line);
    const CVText media = message.has_media ? wk_text_media_summary(message) : CVText();
    if (media.empty())
        return text;
    return format_text("[%s]%s%s", cut_text(media, longest_summary), text.empty() ? "" : " ", text);
}

ScriptMessage script_message(const TlMessage& message) {
    // Null for an incoming message, and when the own user is not at hand; the sender's id then
    // comes from wk_msg_sender.
    const TlUser* self = message.out ? wk_peer_self_user() : nullptr;
    return {.id = message.id,
            .date = message.date,
            .outgoing = message.out,
            .sender = txt_to_shortcodes(wk_msg_sender_name(message), TextFlag::look_alikes,
                                        decltype(ScriptMessage::sender)::capacity)
                          .text,
            .sender_id = static_cast<int64_t>(self ? self->id : wk_msg_sender(message).id),
            .text = txt_to_shortcodes(described_text(message), {TextFlag::multi_line, TextFlag::look_alikes},
                                      decltype(ScriptMessage::text)::capacity)
                        .text};
}

void send_history(int32_t tag, const ScriptRequest& request) {
    const auto peer = request_peer(request.dialog);
    if (!peer)
        return reply(tag, script_error, "chat not found");

    // A count of 0 or less gives 20, and 500 gives 100. The sign is tested first, since -1 as a
    // size_t would be huge and end up as 100.
    const size_t wanted = request.count <= 0 ? default_message_count : std::min<size_t>(request.count, most_messages);
    std::vector<ScriptMessage> messages;
    // Pages run from new to old, so the last message so far is the offset of the next page. With
    // 100 wanted and 60 loaded, the next page has at most 40.
    while (messages.size() < wanted) {
        const auto limit = static_cast<int32_t>(std::min(wanted - messages.size(), MtpConnection::history_max));
        const HistoryPage page =
            wk_hist_load_page(*peer, {.offset_id = messages.empty() ? 0 : messages.back().id, .limit = limit});
        // An error on a later page drops the earlier ones too: the script gets the whole history
        // or none.
        if (!page.ok())
            return reply(tag, page.rc, format_text("server error %d %s", page.rc, history_error_text()));
        std::ranges::transform(page.messages, std::back_inserter(messages), script_message);
        // An empty page has to end the loop, as the offset would stay the same and the same page
        // would be asked for again.
        if (page.reaches_start || page.messages.empty())
            break;
    }
    // The script gets the oldest message first.
    std::ranges::reverse(messages);
    const std::string count = std::to_string(messages.size());
    worker_post_event(WEVT_SCRIPT_REPLY, {.b = tag, .text = count, .data = attach(ScriptHistory{std::move(messages)})});
}

void script_request(WorkerMsg& command) {
    const auto operation = static_cast<ScriptOp>(command.a);
    const int32_t tag = command.b;
    if (operation == ScriptOp::contacts)
        return wk_chat_script_contacts(tag);
    if (operation != ScriptOp::send && operation != ScriptOp::history)
        return reply(tag, script_error, "unknown command");
    const auto* given = command.data.get<ScriptRequest>();
    const ScriptRequest request = given ? *given : ScriptRequest();
    if (operation == ScriptOp::send)
        return send_text(tag, request);
    // Tested only after the send branch, which has to work offline too.
    if (!worker_connected())
        return reply(tag, API_ERR_BAD_ARG, "not connected");
    send_history(tag, request);
}

} // namespace

void register_script_requests(WorkerRegistry& registry) {
    registry.on_command(WCMD_SCRIPT_REQUEST, script_request);
    // A script's text is kept as a typed one is, while the service is slow, whatever the worker waits for.
    registry.take_during_calls(WCMD_SCRIPT_REQUEST, [](const WorkerMsg& command) {
        // Only a send to a known row is taken early. A row whose topic is still pending waits its
        // turn, as do history and contacts.
        const auto* request = command.data.get<ScriptRequest>();
        const DialogEntry* row = request && worker_logged_in() ? worker_dialog(request->dialog) : nullptr;
        return static_cast<ScriptOp>(command.a) == ScriptOp::send && row && row->thread_id != pending_topic_thread;
    });
}
