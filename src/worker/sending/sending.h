#pragma once

// Putting new content into a chat. What was sent comes back through the update stream like any new message.

#include "core/service_results.h"
#include "mtproto/result.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/sending.h"

#include <string_view>
#include <vector>

class WorkerRegistry;
class RawInputPeer;
struct CVChatMsg;
struct OutboxEntry;

/// The rc of a failure event when no request was made.
inline constexpr ApiResult send_not_attempted{1};

enum class QuoteLookup {
    stored,     ///< The next reply to the message carries the quote.
    none,       ///< No quote, or none that the message holds: the reply goes without one.
    unreadable, ///< The message could not be asked for; later it may be.
};

/// Looks up a quote for a reply (`request`: the byte offset in the message's program text, a blank, the quote in
/// program text) and sets it for the next send that replies to the message. Clears any quote set before.
QuoteLookup wk_send_quote_reply(DialogIndex dialog, int32_t message_id, std::string_view request);

/// The quote that the user chose for a reply to `reply_id` in the dialog, as `wk_send_quote_reply` takes it; empty
/// for none.
std::string wk_send_quote_choice(DialogIndex dialog, int32_t reply_id);

/// Creates the topic that a pending topic's row stands for. Returns whether a send to the dialog can go ahead.
bool wk_send_prepare(DialogIndex dialog);

/// Uploads the files of a waiting message that have no upload yet, and sends them with the message's random ids. An
/// upload that went through is kept and used again while the worker runs, so that only the send is repeated. A file
/// that cannot be read gives `API_ERR_BAD_ARG`.
ApiStatus wk_send_outbox_files(const OutboxEntry& entry, DialogIndex dialog, const RawInputPeer& peer);
/// What the messages of a waiting entry's files show until the service has them, as they will show once sent: a
/// photo or a GIF as its picture, drawn from the user's own file in its sent size, another file as its name and size.
/// `record` is the entry's message; an album gives a message for each of its files in their order, grouped as the
/// service's album is, under the entry's id and those below it, and only the last with the caption. An entry without
/// files gives `record` alone.
std::vector<CVChatMsg> wk_outbox_file_looks(const OutboxEntry& entry, CVChatMsg record);
/// Whether the last send of a waiting message's single file asked for a photo: only then can a refusal be of the
/// picture as a photo, so that it may go again as a file. A document or a GIF that is refused stays refused.
bool wk_outbox_went_as_photo(const OutboxEntry& entry);
/// Forgets the uploads, which the service no longer has, for instance after a restart.
void wk_forget_outbox_uploads();
/// Lets a file's upload serve its message under a new random id.
void wk_move_outbox_upload(uint64_t from, uint64_t to);
/// Whether the file is the program's own, written for this message (a pasted picture, a file given to be deleted once
/// sent), rather than one of the user's.
bool wk_outbox_owns_file(std::string_view path, Flags<SendFileFlag> flags);
/// Deletes the files that were given to be deleted once sent and that the outbox holds no copy of (it deleted the
/// others when it took them), and forgets their uploads.
void wk_outbox_files_done(const OutboxEntry& entry);
/// Tells the GUI, or the script that sent it, that a file's or an album's transfer is over.
void wk_post_transfer_outcome(DialogIndex dialog, bool sent, Flags<SendFileFlag> flags);

/// Notes a send to the dialog that got no answer (`API_ERR_TRANSPORT`; other results are passed over): the service may
/// have carried it out, and its message is fetched with the chat's missed updates once the service speaks again.
void wk_send_unanswered(DialogIndex dialog, const ApiStatus& status);

/// Where the composer's text is kept between the pauses of typing and the chat's draft (typed_keep.cpp).
inline constexpr std::string_view typed_file = "typed.bin";

/// The chat's draft has been kept: what the composer held for it goes.
void wk_typed_let_go(DialogIndex dialog);

void register_text_sending(WorkerRegistry& registry);
void register_typed_keep(WorkerRegistry& registry); ///< By `register_text_sending`.
void register_file_sending(WorkerRegistry& registry);
void register_media_sending(WorkerRegistry& registry);
void register_forwarding(WorkerRegistry& registry);
void register_polls(WorkerRegistry& registry);
void register_unanswered_sends(WorkerRegistry& registry); ///< By `register_media_sending`.
