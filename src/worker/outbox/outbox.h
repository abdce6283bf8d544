#pragma once

// What the user has sent and the service has not yet confirmed. Each message keeps the random id that it was first
// sent with, so that sending it again after a lost answer cannot double it. The outbox lives sealed in a file until the
// service confirms, and so outlasts a lost connection, a restart and a kill.

#include "crypto/stored_form.h"
#include "mtproto/send_options.h"
#include "tl/peer.h"
#include "worker/outbox/forwards.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/sending.h"

class WorkerRegistry;
struct TlMessage;

inline constexpr std::string_view outbox_file = "outbox.bin";

/// What the outbox made of a waiting file. Entries kept before this was known carry `unmarked`.
enum class KeptForm : uint8_t { unmarked, none, link, copy, sealed };

/// A file that waits to be sent, alone or as a photo of an album.
struct OutboxFile {
    std::string path; ///< As the user chose it.
    uint64_t random_id = 0;
    std::string kept{}; ///< The outbox's own copy, which outlasts a move or a deletion of `path`; empty for none.
    KeptForm form = KeptForm::unmarked;

    /// What is sent.
    const std::string& source() const { return kept.empty() ? path : kept; }
    /// Whether `kept` is a copy that the outbox wrote, which no longer needs `path`.
    bool holds_own_copy() const { return form == KeptForm::copy || form == KeptForm::sealed; }
    /// How `source` is read: sealed only where the outbox sealed it, and by its head where that was not written down.
    StoredForm stored_form() const {
        if (form == KeptForm::unmarked)
            return StoredForm::by_head;
        return form == KeptForm::sealed ? StoredForm::sealed : StoredForm::plain;
    }

    bool operator==(const OutboxFile&) const = default;
};

/// A place that waits to be sent: a venue when it has a title, else a plain point.
struct OutboxPlace {
    double latitude = 0; ///< Degrees.
    double longitude = 0;
    std::string title{};   ///< UTF-8
    std::string address{}; ///< UTF-8

    bool operator==(const OutboxPlace&) const = default;
};

/// A sticker or a GIF of the service's that waits to be sent: the document as the picker had it.
struct OutboxDocument {
    uint64_t id = 0;
    uint64_t access_hash = 0;
    int32_t dc_id = 0;
    Bytes file_reference{};
    std::string size_type{}; ///< Of the picture that shows it; empty for the document itself.
    std::string emoji{};     ///< What a sticker stands for, UTF-8.
    int32_t width = 0;
    int32_t height = 0;
    bool gif = false; ///< Else a sticker.

    bool operator==(const OutboxDocument&) const = default;
};

struct OutboxEntry {
    int32_t id = 0; ///< Below 0, and the id of its record in the GUI until the service gives it its own.
    uint64_t random_id = 0;
    PeerEntry peer;
    int32_t thread_id = 0; ///< Of a topic's row; 0 for the chat itself.
    int32_t reply_id = 0;
    int32_t first_piece = 0; ///< The id of the first message of a text that was too long for one.
    UnixTime date = 0;       ///< When the user sent it.
    SendState state = SendState::sending;
    bool silent = false;
    std::string text; ///< UTF-8
    std::vector<OutgoingEntity> entities;
    std::vector<OutboxFile> files; ///< None for a text; more than one for an album, whose caption is `text`.
    uint32_t file_flags = 0;       ///< `SendFileFlag` bits.
    uint32_t schedule_date = 0;    ///< Zero sends it now.
    int32_t quote_offset = 0;      ///< UTF-16 units into the replied message.
    std::string quote{};           ///< The quoted part of the replied message, UTF-8; empty for none.
    std::string quote_request{};   ///< A quote chosen while it could not be looked up: byte offset, blank, quote.
    /// A location, which has neither text nor files.
    std::optional<OutboxPlace> place{};
    /// A sticker or a GIF, which has neither text nor files.
    std::optional<OutboxDocument> document{};
    /// Messages of another chat forwarded here, which have neither text nor files of their own.
    std::optional<OutboxForward> forward{};
    /// A shared contact card, which has neither text nor files.
    std::optional<OutboxContact> contact{};

    Flags<SendFileFlag> flags() const { return Flags<SendFileFlag>::from_bits(file_flags); }
    /// Not a message of the chat, but one of its welcome template.
    bool to_welcome() const { return flags().has(SendFileFlag::to_welcome); }

    bool is_album() const { return files.size() > 1; }
    bool operator==(const OutboxEntry&) const = default;
};

/// The file's image, sealed with the master key; nothing while the key is not loaded.
std::optional<Bytes> wk_outbox_encode(std::span<const OutboxEntry> entries);
/// Nothing for a file that is damaged, foreign or sealed with another key.
std::optional<std::vector<OutboxEntry>> wk_outbox_decode(ByteView image);

/// Who wrote a text. A script's goes without the options that the user has chosen for the next typed message.
enum class TextAuthor { user, script };

/// Takes a text with markup, as several messages when it is too long for one, shows each as sending and sends them
/// as soon as a session is up. Returns false, having kept nothing, when the outbox cannot take it.
bool wk_outbox_add_text(DialogIndex dialog, std::string_view markup, int32_t reply_id,
                        TextAuthor author = TextAuthor::user);

/// As `wk_outbox_add_text`, but only keeps and shows the text; `wk_outbox_send_kept` then sends it. Whoever waits for
/// the text to be kept is answered in between, not after the service.
bool wk_outbox_keep_text(DialogIndex dialog, std::string_view markup, int32_t reply_id, TextAuthor author);
void wk_outbox_send_kept();

/// Takes a file, or with more than one path an album, with a caption with markup, and sends it as soon as a session
/// is up. Returns false, having kept nothing, when a file cannot be read.
bool wk_outbox_add_files(DialogIndex dialog, std::span<const std::string> paths, std::string_view caption,
                         int32_t reply_id, uint32_t file_flags);

/// Keeps a place for the chat and shows it as sending; `wk_outbox_send_kept` then sends it. Returns false, having kept
/// nothing, when the outbox cannot take it.
bool wk_outbox_keep_place(DialogIndex dialog, const OutboxPlace& place, int32_t reply_id);

/// Keeps a sticker or a GIF for the chat and shows it as sending; `wk_outbox_send_kept` then sends it. Returns false,
/// having kept nothing, when the outbox cannot take it. A refusal is told as WEVT_STICKER_FAILED.
bool wk_outbox_keep_document(DialogIndex dialog, const OutboxDocument& document, int32_t reply_id);

/// Keeps a forward of messages of `source` to `target` and shows each as it will look there, sending; then
/// `wk_outbox_send_kept` sends it, under one random id for each message. Returns false, having kept nothing, when the
/// outbox cannot take it. A refusal is told as WEVT_FORWARD_FAILED and WEVT_FORWARD_DONE.
bool wk_outbox_keep_forward(DialogIndex source, std::span<const int32_t> ids, DialogIndex target);
/// As `wk_outbox_send_kept`, for the command that kept forwards: a refusal that comes meanwhile is told with its
/// WEVT_FORWARD_FAILED alone, and counted in what this returns, for the command's own WEVT_FORWARD_DONE.
int32_t wk_outbox_send_kept_forwards();

/// Keeps a user's contact card for the chat and shows it as sending; `wk_outbox_send_kept` then sends it. Returns
/// false, having kept nothing, when the outbox cannot take it. A refusal is told as WEVT_PROFILE_ACTION_DONE of the
/// user's row.
bool wk_outbox_keep_contact(DialogIndex dialog, const OutboxContact& contact);

/// Seals the outbox's own copies that were written plain, when a passcode has just been set. Links to the user's
/// files stay as they are.
void wk_outbox_seal_copies();

/// Whether a message that the user sent to the chat, or to the topic, at `since` or later waits in the outbox. A place,
/// a sticker, a forward or a contact card, which ends no draft, does not count.
bool wk_outbox_holds_sent(const PeerEntry& peer, int32_t thread_id, UnixTime since);

/// How many messages wait to be sent, or failed and wait for the user: what a log-out would drop.
size_t wk_outbox_waiting_count();

/// The row of a chat, or of one of its topics or comment threads, that a kept message or draft belongs to; made when
/// need be, a thread's from its chat's. `no_dialog` while the chat is not known.
DialogIndex wk_outbox_dialog_of(const PeerEntry& peer, int32_t thread_id);

/// Gives the message these entities, read back the way the service's own would be.
void wk_outbox_read_entities(std::span<const OutgoingEntity> entities, TlMessage& message);

void register_outbox(WorkerRegistry& registry);
