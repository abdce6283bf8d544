#include "api/history.h"
#include "api/sending.h"
#include "base/ascii.h"
#include "tl/long_text.h"
#include "worker/outbox/drafts.h"
#include "worker/request.h"
#include "worker/sending/sending.h"
#include "worker/text/formats.h"
#include "worker/text/splitting.h"

#include <algorithm>

namespace {

/// The draft is kept on disk until the service has answered it, so that one written offline, or while the service is
/// slow, outlasts the program.
void save_draft(WorkerMsg& command) {
    constexpr size_t longest_row_draft = 127;
    wk_typed_let_go(command.a);
    if (wk_draft_replaced(command.a, command_text(command)))
        return worker_report("Entwurf: von einer gesendeten Nachricht ersetzt");
    const UnixTime date = wk_draft_keep(command.a, command_text(command));
    const auto peer = request_peer(command.a);
    if (!peer)
        return;
    const OutgoingText text = wk_text_markup_to_entities(command_text(command));
    const EntityScope entities(text);
    // Not awaited: a send that follows must not wait for a slow service's answer. The kept copy goes once the answer
    // is there; one that could not be sent, or whose session ended first, goes again with the next connection.
    uint64_t msg_id = 0;
    if (const ApiStatus status = api_messages_post_draft(main_connection(), *peer, text.text, msg_id); !status.ok()) {
        if (status.rc != API_ERR_TRANSPORT)
            wk_draft_delivered(command.a, command_text(command));
        return worker_report("saveDraft rc=%ld", status.rc);
    }
    wk_draft_posted(command.a, command_text(command), msg_id);

    DialogEntry& row = *worker_dialog(command.a);
    row.draft_text = cut_utf8(text.text, longest_row_draft);
    row.draft_date = text.text.empty() ? 0 : static_cast<int32_t>(date);
}

void set_typing(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return;
    if (const ApiStatus status = api_messages_post_typing(main_connection(), *peer, command.b != 0); !status.ok())
        worker_report("setTyping rc=%ld", status.rc);
}

std::optional<std::string> fetch_text(DialogIndex dialog, int32_t message_id) {
    const auto peer = request_peer(dialog);
    if (!peer)
        return std::nullopt;
    const auto answer = api_messages_get_messages(main_connection(), *peer, std::array{message_id});
    if (!answer.ok() || answer.value.empty())
        return std::nullopt;
    return std::string(tl_message_text(answer.value.front()));
}

/// A quote chosen for the next reply, kept as the GUI gave it until the reply takes it.
struct QuoteChoice {
    DialogIndex dialog = no_dialog;
    int32_t message_id = 0;
    std::string request; ///< Byte offset, blank, quote.
};

thread_local QuoteChoice quote_choice;

void quote_reply(WorkerMsg& command) {
    quote_choice = {command.a, command.b, std::string(command.long_text())};
    // Looked up at once when it can be; otherwise the reply takes the choice along into the outbox, and it is looked
    // up when the reply goes.
    const QuoteLookup lookup = wk_send_quote_reply(command.a, command.b, quote_choice.request);
    if (lookup != QuoteLookup::unreadable)
        quote_choice = {};
    else if (worker_connected())
        worker_report("warn: Zitat: Nachricht nicht lesbar");
}

void set_send_options(WorkerMsg& command) {
    api_set_send_options(command.a != 0, static_cast<uint32_t>(command.b));
}

} // namespace

/// The service wants the quote in the original's own bytes, which program text has not kept.
QuoteLookup wk_send_quote_reply(DialogIndex dialog, int32_t message_id, std::string_view request) {
    api_set_reply_quote(0, {}, 0);
    const auto [offset_digits, quote] = split_once(request, ' ');
    const size_t offset = parse_integer<size_t>(offset_digits).value_or(0);
    if (message_id == 0 || quote.empty())
        return QuoteLookup::none;
    if (!worker_connected())
        return QuoteLookup::unreadable;
    const std::optional<std::string> original = fetch_text(dialog, message_id);
    if (!original)
        return QuoteLookup::unreadable;

    const MappedText shown = txt_from_utf8_map(*original, TextFlag::multi_line);
    const size_t start = shown.text.find(quote, offset) == offset ? offset : shown.text.find(quote);
    if (start == std::string::npos) {
        worker_report("warn: Zitat nicht im Original");
        return QuoteLookup::none;
    }

    const auto unit_at = [&](size_t byte) {
        return static_cast<int32_t>(std::ranges::lower_bound(shown.unit_offsets, byte) - shown.unit_offsets.begin());
    };
    const size_t from = worker_utf16_to_byte_offset(*original, unit_at(start));
    const size_t to = worker_utf16_to_byte_offset(*original, unit_at(start + quote.size()));
    if (to <= from || to - from > decltype(SendOptions::quote_text)::capacity)
        return QuoteLookup::none;
    api_set_reply_quote(message_id, original->substr(from, to - from), unit_at(start));
    return QuoteLookup::stored;
}

std::string wk_send_quote_choice(DialogIndex dialog, int32_t reply_id) {
    const bool chosen = reply_id != 0 && quote_choice.dialog == dialog && quote_choice.message_id == reply_id;
    return chosen ? quote_choice.request : std::string();
}

bool wk_send_prepare(DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row || row->thread_id != pending_topic_thread)
        return true;
    const auto& create_topic = worker_registry().create_pending_topic;
    return create_topic && create_topic(dialog);
}

void register_text_sending(WorkerRegistry& registry) {
    // WCMD_SEND_MESSAGE belongs to the outbox, which keeps a message until the service has it, and WCMD_EDIT_MESSAGE to
    // its edits, which keep an edit until the service has answered it.
    registry.on_command(WCMD_SAVE_DRAFT, save_draft);
    registry.keep_when_held(WCMD_SAVE_DRAFT, [](const WorkerMsg& command) {
        wk_draft_keep(command.a, command_text(command), DraftTurn::held);
        wk_typed_let_go(command.a);
    });
    register_typed_keep(registry);
    registry.on_command(WCMD_SET_TYPING, set_typing);
    registry.on_command(WCMD_QUOTE_REPLY, quote_reply);
    registry.on_command(WCMD_SET_SEND_OPTIONS, set_send_options);
    // A quote or a schedule date must not outlive the session that chose it.
    registry.on_teardown.add([] {
        send_options() = {};
        quote_choice = {};
    });
}
