#include "worker/outbox/outbox.h"

#include "api/call.h"
#include "api/dialogs.h"
#include "api/media_sending.h"
#include "api/sending.h"
#include "base/ascii.h"
#include "base/text_cut.h"
#include "core/text_encoding.h"
#include "crypto/guarded_file.h"
#include "crypto/library.h"
#include "crypto/master_key.h"
#include "crypto/sealed_parts.h"
#include "mtproto/request_builders.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "tl/entities.h"
#include "tl/long_text.h"
#include "tl/message.h"
#include "worker/dialogs/chat_list.h"
#include "worker/history/emitter.h"
#include "worker/lists/message_lists.h"
#include "worker/loop.h"
#include "worker/outbox/drafts.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/message_lists.h"
#include "worker/protocol/records/storage.h"
#include "worker/protocol/sending.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/sending/pending_pictures.h"
#include "worker/sending/sending.h"
#include "worker/text/formats.h"
#include "worker/text/markup.h"
#include "worker/text/splitting.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr size_t file_size_max = 8 << 20;
constexpr size_t most_waiting = 1000;
constexpr size_t sealed_start_size = 64;
constexpr int most_pages_asked = 10; ///< Of the chat list at once, for the chats of waiting messages.

/// Refusals that only say "not now".
constexpr int32_t flood_wait = 420;
constexpr int32_t first_server_error = 500;
constexpr uint32_t pause_after_flood_wait = 5; ///< Seconds; the next keep-alive tick comes after it anyway.
constexpr uint32_t write_again_delay = 3;      ///< Seconds after a write that failed.

enum class Outcome {
    confirmed,
    refused,   ///< Sending it again would not help.
    later,     ///< The service asks us to wait.
    no_answer, ///< Perhaps performed: the same random id goes again on the next connection.
    unplaced,  ///< Its chat or topic is not known yet: it waits, and goes once it is.
};

struct OutboxState {
    std::vector<OutboxEntry> entries; ///< In the order in which they were sent.
    bool loaded = false;
    bool flushing = false;
    int32_t lowest_id = 0;
    uint32_t paused_until = 0; ///< `mtp_now` seconds.
    /// While an entry goes with its own options: those that the user has chosen for the next message.
    const SendOptions* chosen_options = nullptr;
    /// The entries that the last write that succeeded holds. Until the next one succeeds, the others are unsaved.
    std::unordered_set<int32_t> on_disk;
    bool not_saved = false;
    /// A full disk has been told since waiting messages were last written: later failures are only marked. Deleting
    /// the file once nothing waits says nothing of the room on the disk, so it does not end this.
    bool full_disk_told = false;
    uint32_t write_again_at = 0; ///< `mtp_now` seconds: while not saved, a round from then on writes the file again.
    /// What the GUI is to hear of the file, posted after the messages that it concerns have been shown.
    std::vector<EventFields> notices;
    /// Entries whose chat or topic had no row when they were to be shown: they are shown as soon as it has one.
    std::unordered_set<int32_t> unplaced;
    /// While a forward command sends what it kept: the count of its refused chats, which its own answer tells.
    int32_t* refused_forwards = nullptr;
};

thread_local OutboxState state;

/// The outbox's own copies of files, beside its file and private to the account.
constexpr std::string_view kept_files_folder = "outbox-files";
/// Ends the name of the folder of a copy that was sealed after it had been written plain.
constexpr std::string_view sealed_folder_end = ".sealed";

std::string kept_folder_of(uint64_t random_id) {
    return AddPart(kept_files_folder, format_text("%016lx", random_id));
}

/// How the log names a waiting file: by its path, but while a passcode is set by its random id, for then the log must
/// not tell what the chats hold.
std::string logged_file(std::string_view path, uint64_t random_id) {
    return store_pin_is_set() ? format_text("Datei %016llx", random_id) : std::string(path);
}

/// A link to the file where the file system allows one, else a copy; none when neither could be made, and the file
/// is then sent from where it is. While a passcode is set, a copy is sealed; a file of the program's own, which is chat
/// content that only the program wrote, is never linked. A link stays a link: that file is the user's, as what the
/// user saves into the downloads folder is, and is not ours to seal. What was made goes with the entry, for the upload
/// reads a file sealed only where it was sealed here: the user's own file may begin like a sealed one.
OutboxFile keep_copy(std::string_view path, uint64_t random_id, bool own) {
    OutboxFile file{.path = std::string(path), .random_id = random_id, .form = KeptForm::none};
    const std::string folder = kept_folder_of(random_id);
    if (!CreateDir(folder)) {
        worker_report("warn: Ausgang: kein Ordner fuer Kopien");
        return file;
    }
    std::string kept = AddPart(folder, FilePart(path));
    // A file of the program's own is always copied, so that a first passcode finds a copy to seal.
    if (!own && link_file(path, kept))
        file.form = KeptForm::link;
    else if (store_seal_enabled() ? store_write_sealed_copy(path, kept) : copy_file(path, kept))
        file.form = store_seal_enabled() ? KeptForm::sealed : KeptForm::copy;
    if (file.form != KeptForm::none) {
        file.kept = std::move(kept);
        return file;
    }
    worker_report("warn: Ausgang: keine Kopie von %s", logged_file(path, random_id));
    DeleteFile(folder);
    return file;
}

/// Once the outbox keeps its own copy of a file that the program wrote for it, the file itself has done its part:
/// under a passcode it is the only plain trace of the picture.
void drop_taken_sources(const OutboxEntry& entry) {
    for (const OutboxFile& file : entry.files) {
        if (file.holds_own_copy() && wk_outbox_owns_file(file.path, entry.flags()))
            DeleteFile(file.path);
    }
}

void drop_kept_copies(const OutboxEntry& entry) {
    for (const OutboxFile& file : entry.files) {
        if (file.kept.empty())
            continue;
        DeleteFile(file.kept);
        DeleteFile(file.kept + ".sealing"); // What a kill while sealing it left.
        DeleteFile(PathPart(file.kept));
    }
}

/// Copies that no entry names are left from a kill between the copy and the saving of the outbox.
void drop_stray_copies() {
    for (const FileInfo& folder : list_folder(kept_files_folder)) {
        const std::string path = AddPart(kept_files_folder, folder.name);
        const bool named = std::ranges::any_of(state.entries, [&](const OutboxEntry& entry) {
            return std::ranges::any_of(entry.files,
                                       [&](const OutboxFile& file) { return PathPart(file.kept) == path; });
        });
        if (named)
            continue;
        for (const FileInfo& file : list_folder(path))
            DeleteFile(AddPart(path, file.name));
        DeleteFile(path);
    }
}

bool is_unsaved(const OutboxEntry& entry) {
    return state.not_saved && !state.on_disk.contains(entry.id);
}

void show(const OutboxEntry& entry);

/// The notices that `save` kept, once the messages that they concern have been shown: a box raised before would
/// hide them until it is answered.
void tell_storage() {
    for (EventFields& notice : std::exchange(state.notices, {}))
        worker_post_event(WEVT_STORAGE, std::move(notice));
}

/// A full disk loses nothing while the program runs: what the file lacks is marked as such, and the next change writes
/// it again, as does the first round of the loop some seconds later (`write_again_delay`) or the next keep-alive tick,
/// which comes every half minute, offline too. The disk is not tried at every turn of the loop.
/// A spell of full disk is told once: a failure after the first is only marked (`outbox_not_saved_again`), until
/// waiting messages have been written again.
void save() {
    const bool nothing_waits = state.entries.empty();
    const bool written = nothing_waits ? (guarded_file_delete(outbox_file, true), true) : [] {
        const std::optional<Bytes> image = wk_outbox_encode(state.entries);
        return image && guarded_file_write(outbox_file, *image);
    }();
    if (!written) {
        const IoError error = IoErr();
        worker_report("warn: Ausgang nicht gesichert");
        state.write_again_at = mtp_now() + write_again_delay;
        if (!std::exchange(state.not_saved, true)) {
            const StorageNotice notice = std::exchange(state.full_disk_told, true)
                                             ? StorageNotice::outbox_not_saved_again
                                             : StorageNotice::outbox_not_saved;
            state.notices.push_back({.a = to_underlying(notice), .b = static_cast<int32_t>(error)});
        }
        return;
    }
    if (!nothing_waits)
        state.full_disk_told = false;
    std::vector<int32_t> were_unsaved;
    for (const OutboxEntry& entry : state.entries) {
        if (is_unsaved(entry))
            were_unsaved.push_back(entry.id);
    }
    state.on_disk.clear();
    for (const OutboxEntry& entry : state.entries)
        state.on_disk.insert(entry.id);
    if (!std::exchange(state.not_saved, false))
        return;
    worker_report("Ausgang wieder gesichert");
    state.notices.push_back({.a = to_underlying(StorageNotice::outbox_saved)});
    for (const int32_t id : were_unsaved)
        show(*std::ranges::find(state.entries, id, &OutboxEntry::id));
}

/// While the file lacks what waits, it is written again once `write_again_delay` has passed since the last try.
void save_again_when_due() {
    if (state.not_saved && mtp_now() >= state.write_again_at)
        save();
    tell_storage();
}

DialogIndex dialog_of(const OutboxEntry& entry) {
    return wk_outbox_dialog_of(entry.peer, entry.thread_id);
}

void take_entities(const OutboxEntry& entry, TlMessage& message) {
    wk_outbox_read_entities(entry.entities, message);
}

/// A waiting sticker or GIF shows as its sent message will: a sticker free with its emoji, a GIF as its still with the
/// GIF mark.
void show_document(const OutboxDocument& document, TlMessage& message) {
    message.has_media = true;
    message.media_kind = document.gif ? TlMediaKind::gif : TlMediaKind::sticker;
    message.picture_is_document = true;
    message.file_id = message.doc_id = document.id;
    message.access_hash = message.doc_access_hash = document.access_hash;
    message.dc_id = message.doc_dc_id = document.dc_id;
    message.file_ref = message.doc_file_ref = document.file_reference;
    message.is_sticker = !document.gif;
    message.sticker_emoji = document.emoji;
    if (document.gif) {
        message.has_thumb = true;
        message.thumb_type = message.large_thumb_type = document.size_type;
        message.media_width = document.width;
        message.media_height = document.height;
    }
}

/// The picture is the one that the cache has of the document (`wk_pending_document_picture`); a sticker's at the size
/// of the sticker, for the picker's may be smaller. It does not take the key of the sent sticker's picture, whose
/// download would then fetch the picker's.
void show_document_picture(const OutboxDocument& document, CVChatMsg& record) {
    constexpr uint16_t sticker_side = 512;
    record.pic_key = wk_pending_document_picture(document);
    if (document.gif)
        return;
    record.flags.set(MessageFlag::has_picture);
    record.pic_w =
        document.width > 0 ? static_cast<uint16_t>(std::min<int32_t>(document.width, UINT16_MAX)) : sticker_side;
    record.pic_h =
        document.height > 0 ? static_cast<uint16_t>(std::min<int32_t>(document.height, UINT16_MAX)) : sticker_side;
}

/// Whether the entry waits for its date, which it does outside the chat's history and its row: the service keeps it
/// among the chat's scheduled messages once it has it. One that the service refused is shown failed, with its Retry
/// and Delete.
bool waits_for_date(const OutboxEntry& entry) {
    return entry.schedule_date != 0 && entry.state == SendState::sending;
}

/// The chat's scheduled messages that wait for the service to have them go to its list of scheduled messages, which
/// shows them with the waiting clock beside those that the service holds.
void post_waiting_scheduled(DialogIndex dialog) {
    if (dialog == no_dialog)
        return;
    ScheduledList list;
    list.waiting_only = true;
    for (const OutboxEntry& entry : state.entries) {
        if (!waits_for_date(entry) || dialog_of(entry) != dialog)
            continue;
        const bool file_alone = entry.text.empty() && !entry.files.empty();
        const bool forward_alone = entry.text.empty() && entry.forward && !entry.forward->looks.empty();
        const std::string words = file_alone      ? std::string(FilePart(entry.files.front().path))
                                  : forward_alone ? entry.forward->looks.front().text
                                                  : entry.text;
        list.messages.push_back({.id = entry.id, .date = entry.schedule_date, .text = wk_text_one_line(words)});
    }
    std::ranges::sort(list.messages, {},
                      [](const MessageDigest& message) { return std::pair(message.date, message.id); });
    worker_post_event(WEVT_SCHEDULED_LIST, {.a = dialog, .data = attach(std::move(list))});
}

void show(const OutboxEntry& entry) {
    const DialogIndex dialog = dialog_of(entry);
    if (dialog == no_dialog) {
        if (state.unplaced.insert(entry.id).second)
            worker_report("Ausgang: Chat von %d noch nicht bekannt", entry.id);
        return;
    }
    state.unplaced.erase(entry.id);
    if (entry.schedule_date != 0)
        post_waiting_scheduled(dialog);
    if (entry.to_welcome() || waits_for_date(entry))
        return;
    TlMessage message;
    message.id = entry.id;
    message.out = true;
    message.peer = entry.peer;
    message.date = entry.date;
    message.reply_to_id = entry.reply_id;
    // A quote that is still to be looked up is shown as the user chose it.
    message.quote = !entry.quote.empty() ? entry.quote : txt_to_utf8(split_once(entry.quote_request, ' ').second);
    tl_message_set_text(message, entry.text);
    take_entities(entry, message);
    if (entry.place) {
        message.has_media = true;
        message.media_kind = TlMediaKind::location;
        message.has_geo = true;
        message.geo_lat = entry.place->latitude;
        message.geo_long = entry.place->longitude;
        message.venue_title = entry.place->title;
        message.venue_address = entry.place->address;
    }
    if (entry.document)
        show_document(*entry.document, message);
    if (entry.contact)
        wk_outbox_show_contact(*entry.contact, message);
    if (entry.forward) {
        for (CVChatMsg& look : wk_outbox_forward_records(entry, dialog)) {
            look.send_state = entry.state;
            look.unsaved = is_unsaved(entry);
            worker_post_event(WEVT_OUTBOX_MESSAGE, {.a = dialog, .b = look.id, .data = attach(std::move(look))});
        }
        return;
    }
    std::unique_ptr<CVChatMsg> record = wk_hist_build_message(message, dialog);
    record->id = entry.id;
    record->send_state = entry.state;
    record->unsaved = is_unsaved(entry);
    if (entry.document)
        show_document_picture(*entry.document, *record);
    // The chat's row names a waiting sticker as it names a sent one.
    if (entry.document && !entry.document->gif) {
        const CVText emoji = txt_from_utf8(entry.document->emoji);
        record->media_text = format_text("%s%sSticker", emoji, emoji.empty() ? "" : " ");
    }
    for (CVChatMsg& look : wk_outbox_file_looks(entry, std::move(*record)))
        worker_post_event(WEVT_OUTBOX_MESSAGE, {.a = dialog, .b = look.id, .data = attach(std::move(look))});
}

/// The messages that show the entry: one, or one for each file of an album or each forwarded message, under the ids
/// from its own down.
int32_t shown_count(const OutboxEntry& entry) {
    const size_t count = entry.forward ? entry.forward->ids.size() : entry.files.size();
    return std::max<int32_t>(1, static_cast<int32_t>(count));
}

/// The GUI's messages of the entry are gone.
void post_gone(const OutboxEntry& entry) {
    for (int32_t index = 0; index < shown_count(entry); ++index)
        worker_post_event(WEVT_OUTBOX_SENT, {.a = dialog_of(entry), .b = entry.id - index});
}

void seal_plain_copies();

/// Whether two entries claim one id for their messages.
bool ids_overlap(std::span<const OutboxEntry> entries) {
    std::unordered_set<int32_t> taken;
    for (const OutboxEntry& entry : entries) {
        for (int32_t index = 0; index < shown_count(entry); ++index) {
            if (!taken.insert(entry.id - index).second)
                return true;
        }
    }
    return false;
}

/// A file written before each file of an album had a message of its own holds entries with one id each, and an
/// album's further files would show under the ids of the entries after it. Such a file's entries are numbered anew in
/// their order, each with room for its messages, and the pieces of a long text still name one first piece. A file
/// whose ids do not overlap keeps them.
void give_albums_room(std::vector<OutboxEntry>& entries) {
    if (!ids_overlap(entries))
        return;
    std::unordered_map<int32_t, int32_t> first_pieces; ///< Old to new.
    int32_t next = -1;
    for (OutboxEntry& entry : entries) {
        entry.id = next;
        next -= shown_count(entry);
        if (entry.first_piece != 0)
            entry.first_piece = first_pieces.try_emplace(entry.first_piece, entry.id).first->second;
    }
    worker_report("Ausgang: %lu Nachrichten neu gezaehlt", entries.size());
}

void load() {
    if (state.loaded || !store_key_loaded())
        return;
    state.loaded = true;
    if (state.not_saved) {
        for (const OutboxEntry& entry : state.entries)
            show(entry);
        return;
    }
    bool set_aside = false;
    guarded_file_read(
        outbox_file, file_size_max,
        [&](ByteView image) {
            std::optional<std::vector<OutboxEntry>> entries = wk_outbox_decode(image);
            if (!entries)
                return FileVerdict::damaged;
            state.entries = std::move(*entries);
            give_albums_room(state.entries);
            return FileVerdict::usable;
        },
        [](ByteView image) { return wk_outbox_decode(image).has_value(); }, &set_aside);
    if (set_aside) {
        const std::string damaged = std::string(outbox_file) + ".damaged";
        worker_report("warn: Ausgang unlesbar, beiseite gelegt als %s", damaged);
        worker_post_event(WEVT_STORAGE, {.a = to_underlying(StorageNotice::outbox_unreadable), .text = damaged});
    }
    for (const OutboxEntry& entry : state.entries) {
        state.lowest_id = std::min(state.lowest_id, entry.id - shown_count(entry) + 1);
        state.on_disk.insert(entry.id);
    }
    drop_stray_copies();
    if (store_seal_enabled())
        seal_plain_copies(); // left plain by a kill while the first passcode sealed them
    if (!state.entries.empty())
        worker_report("Ausgang: %lu Nachrichten warten", state.entries.size());
    for (const OutboxEntry& entry : state.entries)
        show(entry);
}

bool mendable(int32_t error_code) {
    return error_code == flood_wait || error_code >= first_server_error || error_code < 0;
}

/// A send from the outbox goes with its own options alone, and leaves those of whatever command is under way, such as
/// a quote chosen for the next message, as they were.
class OwnOptions {
public:
    explicit OwnOptions(const OutboxEntry& entry)
        : m_saved(send_options()), m_outer(std::exchange(state.chosen_options, &m_saved)) {
        send_options() = {};
        send_options().silent = entry.silent;
        send_options().schedule_date = entry.schedule_date;
        if (!entry.quote.empty())
            api_set_reply_quote(entry.reply_id, entry.quote, entry.quote_offset);
        api_set_entities(entry.entities);
        api_set_welcome_message_mode(entry.to_welcome());
    }
    OwnOptions(const OwnOptions&) = delete;
    OwnOptions& operator=(const OwnOptions&) = delete;
    ~OwnOptions() {
        send_options() = m_saved;
        state.chosen_options = m_outer;
        api_set_welcome_message_mode(false);
    }

private:
    SendOptions m_saved;
    const SendOptions* m_outer;
};

OutboxEntry* find(int32_t id);

/// `what` names what was sent in the log.
Outcome outcome_of(const ApiStatus& status, std::string_view what = "Datei") {
    if (status.ok())
        return Outcome::confirmed;
    if (status.rc == API_ERR_TRANSPORT)
        return Outcome::no_answer;
    worker_report("Ausgang: %s abgelehnt rc=%d %s", what, status.rc, status.error);
    // A busy or failing service has refused nothing: the file goes again, with the same random id, so that a send
    // that it did perform is not doubled, and a picture is not turned into a file.
    const bool busy = status.error.starts_with("FLOOD_WAIT") || mendable(status.error_code);
    return status.rc == API_ERR_RPC && busy ? Outcome::later : Outcome::refused;
}

Outcome send_files(const OutboxEntry& entry, DialogIndex dialog, const RawInputPeer& peer) {
    const ApiStatus status = wk_send_outbox_files(entry, dialog, peer);
    const Outcome outcome = outcome_of(status);
    if (outcome != Outcome::refused || status.rc != API_ERR_RPC || !wk_outbox_went_as_photo(entry))
        return outcome;
    // A photo that the service refuses goes as a file. That is another message, with its own random id, which is
    // kept before it goes so that no later try sends the picture again.
    const std::optional<uint64_t> random_id = cv_random_id();
    OutboxEntry* kept = find(entry.id);
    if (!random_id || !kept)
        return outcome;
    OutboxEntry as_file = entry;
    as_file.file_flags = (entry.flags() | SendFileFlag::as_file).bits();
    as_file.random_id = as_file.files.front().random_id = *random_id;
    wk_move_outbox_upload(entry.random_id, *random_id);
    *kept = as_file;
    save();
    return outcome_of(wk_send_outbox_files(as_file, dialog, peer));
}

/// A place goes with the entry's random id, also as the plain point that a refused venue becomes: a refused send made
/// nothing. A refusal is told with its reason, as the window that sent the place has closed.
Outcome send_place(const OutboxEntry& entry, DialogIndex dialog, const RawInputPeer& peer) {
    const OutboxPlace& place = *entry.place;
    const ApiStatus status = api_messages_send_media_geo(main_connection(), peer,
                                                         {place.latitude, place.longitude, place.title, place.address},
                                                         entry.reply_id, entry.random_id);
    const Outcome outcome = outcome_of(status, "Standort");
    if (outcome == Outcome::no_answer)
        worker_report("Ausgang: keine Antwort rc=%d", status.rc);
    if (outcome == Outcome::refused)
        worker_post_event(WEVT_LOCATION_FAILED, {.a = dialog, .rc = status.rc, .text = status.error});
    return outcome;
}

/// A sticker or a GIF goes with the entry's random id, which a send that got no answer repeats. A refusal is told, as
/// the picker that sent it has closed.
Outcome send_document(const OutboxEntry& entry, DialogIndex dialog, const RawInputPeer& peer) {
    const OutboxDocument& document = *entry.document;
    const TlDocumentRef sticker{.valid = true,
                                .id = document.id,
                                .access_hash = document.access_hash,
                                .dc_id = document.dc_id,
                                .file_reference = document.file_reference};
    const ApiStatus status =
        api_messages_send_media_sticker(main_connection(), peer, sticker, entry.reply_id, entry.random_id);
    const Outcome outcome = outcome_of(status, document.gif ? "GIF" : "Sticker");
    if (outcome == Outcome::no_answer)
        worker_report("Ausgang: keine Antwort rc=%d", status.rc);
    if (outcome == Outcome::refused)
        worker_post_event(WEVT_STICKER_FAILED, {.a = dialog, .b = document.gif, .rc = status.rc, .text = status.error});
    return outcome;
}

/// A forward goes with the entry's random ids, one for each message, which a send that got no answer repeats; the
/// source is named as it was when the forward was made. A refusal is told as the refusal of a forward to the chat.
Outcome send_forward(const OutboxEntry& entry, DialogIndex dialog, const RawInputPeer& to) {
    const OutboxForward& forward = *entry.forward;
    const ApiStatus status = api_messages_forward_messages(main_connection(), RawInputPeer(forward.source_input),
                                                           forward.ids, to, forward.random_ids);
    const Outcome outcome = outcome_of(status, "Weiterleitung");
    if (outcome == Outcome::no_answer)
        worker_report("Ausgang: keine Antwort rc=%d", status.rc);
    if (outcome == Outcome::refused) {
        worker_post_event(WEVT_FORWARD_FAILED, {.a = dialog, .rc = status.rc, .text = status.error});
        if (state.refused_forwards)
            ++*state.refused_forwards;
        else
            worker_post_event(WEVT_FORWARD_DONE, {.a = 1});
    }
    return outcome;
}

/// A contact card goes with the entry's random id. A refusal is told as that of the share of the user's profile.
Outcome send_contact(const OutboxEntry& entry, const RawInputPeer& peer) {
    const OutboxContact& contact = *entry.contact;
    const ApiStatus status =
        api_messages_send_media_contact(main_connection(), peer, {contact.phone, contact.first_name, contact.last_name},
                                        entry.reply_id, entry.random_id);
    const Outcome outcome = outcome_of(status, "Kontakt");
    if (outcome == Outcome::no_answer)
        worker_report("Ausgang: keine Antwort rc=%d", status.rc);
    if (outcome == Outcome::refused)
        worker_post_event(WEVT_PROFILE_ACTION_DONE, {.a = wk_dlg_index_for_peer(user_ref(contact.user_id)),
                                                     .b = to_underlying(ProfileAction::share_contact),
                                                     .rc = status.rc,
                                                     .text = status.error.empty() ? std::string("?") : status.error});
    return outcome;
}

/// A quote chosen while the replied message could not be asked for is looked up now, once: what the message holds is
/// kept with the entry; a quote that it does not hold is dropped, and the reply goes without it.
std::optional<Outcome> look_up_quote(OutboxEntry& entry, DialogIndex dialog) {
    if (entry.quote_request.empty())
        return std::nullopt;
    const QuoteLookup lookup = wk_send_quote_reply(dialog, entry.reply_id, entry.quote_request);
    if (lookup == QuoteLookup::unreadable && !worker_connected())
        return Outcome::no_answer;
    if (lookup == QuoteLookup::unreadable)
        worker_report("warn: Zitat: Nachricht nicht lesbar");
    if (lookup == QuoteLookup::stored) {
        entry.quote = send_options().quote_text.view();
        entry.quote_offset = send_options().quote_offset;
    }
    entry.quote_request.clear();
    if (OutboxEntry* kept = find(entry.id)) {
        kept->quote = entry.quote;
        kept->quote_offset = entry.quote_offset;
        kept->quote_request.clear();
        save();
    }
    return std::nullopt;
}

Outcome send_entry(OutboxEntry entry) {
    const OwnOptions options(entry);
    const DialogIndex dialog = dialog_of(entry);
    if (dialog == no_dialog)
        return Outcome::unplaced;
    const DialogPeer resolved = wk_peer_input_peer(dialog);
    if (!resolved.ok()) {
        worker_report("Ausgang: Chat nicht erreichbar rc=%d", resolved.rc);
        return Outcome::refused;
    }
    if (const std::optional<Outcome> early = look_up_quote(entry, dialog))
        return *early;
    if (!entry.files.empty())
        return send_files(entry, dialog, resolved.peer);
    if (entry.place)
        return send_place(entry, dialog, resolved.peer);
    if (entry.document)
        return send_document(entry, dialog, resolved.peer);
    if (entry.forward)
        return send_forward(entry, dialog, resolved.peer);
    if (entry.contact)
        return send_contact(entry, resolved.peer);
    const SentText sent =
        stage_send_message_as(main_connection(), resolved.peer, entry.text, entry.reply_id, entry.random_id);

    switch (sent.result) {
    case SendResult::ok:
        return Outcome::confirmed;
    case SendResult::rpc_error:
        worker_report("Ausgang: abgelehnt %ld %s", sent.error_code, sent.error);
        return mendable(sent.error_code) ? Outcome::later : Outcome::refused;
    case SendResult::unexpected:
        return Outcome::refused;
    default:
        worker_report("Ausgang: keine Antwort rc=%d", to_underlying(sent.result));
        return Outcome::no_answer;
    }
}

OutboxEntry* find(int32_t id) {
    const auto found = std::ranges::find(state.entries, id, &OutboxEntry::id);
    return found == state.entries.end() ? nullptr : &*found;
}

/// Shows the entries whose chat or topic has got a row since they were to be shown.
void place_waiting() {
    if (state.unplaced.empty())
        return;
    const std::vector<int32_t> waiting(state.unplaced.begin(), state.unplaced.end());
    for (const int32_t id : waiting) {
        const OutboxEntry* entry = find(id);
        if (!entry)
            state.unplaced.erase(id);
        else if (dialog_of(*entry) != no_dialog)
            show(*entry);
    }
}

void remove(int32_t id) {
    state.unplaced.erase(id);
    std::vector<OutboxEntry> finished;
    std::erase_if(state.entries, [&](OutboxEntry& entry) {
        if (entry.id != id)
            return false;
        finished.push_back(std::move(entry));
        return true;
    });
    save();
    for (const OutboxEntry& entry : finished) {
        if (entry.schedule_date != 0) {
            // The service's list has it now, or not at all: it follows the waiting ones.
            post_waiting_scheduled(dialog_of(entry));
            wk_hist_scheduled(dialog_of(entry));
        }
        wk_outbox_files_done(entry);
        drop_kept_copies(entry);
    }
    tell_storage();
}

/// The rest of a long text would make no sense alone, so it fails with the refused piece.
void refuse(const OutboxEntry& refused) {
    std::vector<int32_t> failed;
    for (OutboxEntry& entry : state.entries) {
        const bool same_text = refused.first_piece != 0 && entry.first_piece == refused.first_piece;
        if (entry.id == refused.id || (same_text && entry.id < refused.id && entry.state == SendState::sending)) {
            entry.state = SendState::failed;
            failed.push_back(entry.id);
        }
    }
    save();
    for (const int32_t id : failed) {
        const OutboxEntry& entry = *find(id);
        show(entry);
        if (!entry.files.empty())
            wk_post_transfer_outcome(dialog_of(entry), false, entry.flags());
    }
    tell_storage();
}

/// A chat that a start did not load, far down the list, comes with a later page of it, which is asked for while a
/// waiting message needs the chat: the main list's first, then the archive's. The rows join the chat list as a scroll
/// would have brought them. Once both lists are complete, a message whose chat is in neither keeps waiting.
void load_unknown_chats() {
    const auto lacks_chat = [](int32_t id) {
        const OutboxEntry* entry = find(id);
        return entry && wk_outbox_dialog_of(entry->peer, 0) == no_dialog;
    };
    const MtpConnection& connection = main_connection();
    for (int page = 0; page < most_pages_asked && worker_connected(); ++page) {
        if (std::ranges::none_of(state.unplaced, lacks_chat))
            return;
        const int32_t folder = !connection.list_complete ? main_folder : archive_folder;
        if (folder == archive_folder && connection.archive_complete)
            return;
        const DialogIndex before = worker_dialog_count();
        worker_load_dialog_page(folder);
        if (worker_dialog_count() == before
            && (folder == main_folder ? !connection.list_complete : !connection.archive_complete))
            return; // no answer: the next flush asks again
    }
}

/// Sends what waits, oldest first. What stays unanswered holds back those behind it, which keeps their order.
void flush() {
    if (state.flushing || !worker_connected() || worker_login_state() != LOGIN_IDLE || !worker_logged_in())
        return;
    load();
    if (mtp_now() < state.paused_until)
        return;
    state.flushing = true;
    if (!state.unplaced.empty()) {
        load_unknown_chats();
        place_waiting();
    }
    for (size_t index = 0; index < state.entries.size() && worker_connected();) {
        const OutboxEntry entry = state.entries[index];
        if (entry.state != SendState::sending) {
            ++index;
            continue;
        }
        const Outcome outcome = send_entry(entry);
        if (outcome == Outcome::confirmed) {
            remove(entry.id);
            worker_registry().on_updates.run(); // The service's own message first, then the stand-in goes.
            if (entry.to_welcome())
                wk_hist_quick_replies(dialog_of(entry));
            else
                post_gone(entry);
            if (!entry.files.empty())
                wk_post_transfer_outcome(dialog_of(entry), true, entry.flags());
        } else if (outcome == Outcome::refused) {
            refuse(entry);
            ++index;
        } else if (outcome == Outcome::unplaced) {
            ++index; // what waits for another chat goes meanwhile
        } else {
            if (outcome == Outcome::later)
                state.paused_until = mtp_now() + pause_after_flood_wait;
            else
                worker_connection_lost();
            break;
        }
    }
    state.flushing = false;
}

void add(OutboxEntry entry) {
    entry.id = state.lowest_id - 1;
    state.lowest_id -= shown_count(entry);
    state.entries.push_back(std::move(entry));
    save();
    drop_taken_sources(state.entries.back());
    show(state.entries.back());
    tell_storage();
}

void send_message(WorkerMsg& command) {
    const DialogIndex dialog = command.a;
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return;
    if (!wk_send_prepare(dialog))
        return worker_report("Ausgang: Thema nicht angelegt");
    // The message takes the draft's place, here and at the service, whose draft it clears. The draft ends as soon as
    // the message is kept, before the service is asked: a kill while it answers leaves the message and no draft.
    wk_draft_send_begins(dialog);
    if (!wk_outbox_keep_text(dialog, command_text(command), command.b, TextAuthor::user))
        return wk_draft_send_not_kept(dialog);
    wk_draft_ended_by_send(dialog);
    wk_outbox_send_kept();
}

/// The entry that the GUI's message shows, which may be one of an album's files.
OutboxEntry* find_shown(int32_t shown_id) {
    const auto found = std::ranges::find_if(state.entries, [&](const OutboxEntry& entry) {
        return shown_id <= entry.id && shown_id > entry.id - shown_count(entry);
    });
    return found == state.entries.end() ? nullptr : &*found;
}

void retry(WorkerMsg& command) {
    OutboxEntry* retried = find_shown(command.b);
    if (!retried || retried->state != SendState::failed)
        return;
    std::vector<int32_t> again;
    for (OutboxEntry& entry : state.entries) {
        const bool same_text = retried->first_piece != 0 && entry.first_piece == retried->first_piece;
        if (entry.state == SendState::failed && (entry.id == retried->id || (same_text && entry.id < retried->id))) {
            entry.state = SendState::sending;
            again.push_back(entry.id);
        }
    }
    save();
    for (const int32_t id : again) {
        const OutboxEntry& entry = *find(id);
        show(entry);
        if (waits_for_date(entry))
            post_gone(entry); // out of the history again
    }
    tell_storage();
    state.paused_until = 0;
    worker_reconnect_now();
    flush();
}

void delete_message(WorkerMsg& command) {
    const OutboxEntry* shown = find_shown(command.b);
    if (!shown)
        return;
    const OutboxEntry entry = *shown;
    remove(entry.id);
    post_gone(entry);
}

/// What the disk could not take stays in memory for the next session of the same account; the rest comes back from
/// the file.
void forget() {
    wk_forget_outbox_uploads();
    if (state.not_saved)
        save();
    if (!state.not_saved)
        return static_cast<void>(state = {});
    state.loaded = false;
    state.flushing = false;
    state.paused_until = 0;
}

void forget_account() {
    state = {};
    wk_outbox_forget_shown();
    wk_forget_outbox_uploads();
    guarded_file_delete(outbox_file);
    drop_stray_copies();
}

/// What the user chose for this message beside its text: silence, a date, the quote of the message it answers.
void take_chosen_options(OutboxEntry& entry, DialogIndex dialog) {
    // A message written while another is on its way is taken during that call: its options are not the user's.
    const SendOptions& options = state.chosen_options ? *state.chosen_options : send_options();
    entry.silent = options.silent;
    entry.schedule_date = options.schedule_date;
    if (entry.reply_id == 0 || entry.to_welcome())
        return;
    if (options.quote_message_id == entry.reply_id && !options.quote_text.empty()) {
        entry.quote = options.quote_text.view();
        entry.quote_offset = options.quote_offset;
    } else {
        entry.quote_request = wk_send_quote_choice(dialog, entry.reply_id);
    }
}

/// The row that a new message for the chat goes to, with the outbox loaded and room in it for one more message, all
/// the pieces of a long text counting as one. Nothing when there is no such row, or when the outbox is full, which the
/// log tells naming `what` as dropped.
const DialogEntry* row_with_room(DialogIndex dialog, std::string_view what) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return nullptr;
    load();
    if (state.entries.size() >= most_waiting) {
        worker_report("Ausgang voll: %s verworfen", what);
        return nullptr;
    }
    return row;
}

/// The entries of one message for the chat, or for the topic of its row: one for each piece of a text too long for one
/// message, else one. Each is made now and has a random id of its own, which it keeps for every send; what it sends is
/// for the caller to fill in. Nothing, and the outbox keeps nothing, where `row_with_room` finds no room or a random
/// number could not be had, which the log tells: a long text is kept whole or not at all.
std::optional<std::vector<OutboxEntry>> new_entries(DialogIndex dialog, std::string_view what, size_t count = 1) {
    const DialogEntry* row = row_with_room(dialog, what);
    if (!row)
        return std::nullopt;
    std::vector<OutboxEntry> entries;
    for (size_t index = 0; index < count; ++index) {
        const std::optional<uint64_t> random_id = cv_random_id();
        if (!random_id) {
            worker_report("Ausgang: keine Zufallszahl");
            return std::nullopt;
        }
        entries.push_back({.random_id = *random_id,
                           .peer = row->peer,
                           .thread_id = row->thread_id,
                           .date = static_cast<UnixTime>(worker_now())});
    }
    return entries;
}

/// Whether a copy is one that the outbox wrote plain. One of an entry kept before that was written down is judged as
/// then: not a link, and not sealed by its head.
bool is_plain_copy(const OutboxFile& file) {
    if (file.form != KeptForm::unmarked)
        return file.form == KeptForm::copy;
    const std::optional<FileInfo> info = file.kept.empty() ? std::nullopt : Examine(file.kept);
    if (!info || info->is_folder || info->links > 1)
        return false; // A link is the user's own file.
    const std::optional<Bytes> start = read_file_start(file.kept, sealed_start_size);
    return start && !store_is_sealed_in_parts(*start);
}

/// Seals a plain copy as a new file in a folder of its own beside the plain one's, keeping its name, which is the name
/// that it is sent under. Each file has one form for good, and the entry names the plain copy until it is saved naming
/// the sealed one: a kill before that leaves the plain copy in use and the sealed folder unnamed, a kill after it the
/// plain copy's folder unnamed, and the next load clears what no entry names.
void seal_copy(size_t index, size_t file_index) {
    const auto file_of = [&]() -> OutboxFile& { return state.entries[index].files[file_index]; };
    if (!is_plain_copy(file_of()) || state.not_saved)
        return; // Sealing it now would leave a sealed copy that the file on disk does not name.
    const OutboxFile plain = file_of();
    const std::string folder = std::string(PathPart(plain.kept)) + std::string(sealed_folder_end);
    const std::string sealed = AddPart(folder, FilePart(plain.kept));
    if (!CreateDir(folder) || !store_write_sealed_copy(plain.kept, sealed, true)) {
        worker_report("warn: Ausgang: Kopie %s nicht versiegelt", logged_file(plain.kept, plain.random_id));
        DeleteFile(folder);
        return;
    }
    file_of().kept = sealed;
    file_of().form = KeptForm::sealed;
    save();
    if (state.not_saved) {
        file_of() = plain;
        DeleteFile(sealed);
        DeleteFile(folder);
        return;
    }
    DeleteFile(plain.kept);
    DeleteFile(PathPart(plain.kept));
}

void seal_plain_copies() {
    for (size_t index = 0; index < state.entries.size(); ++index) {
        for (size_t file_index = 0; file_index < state.entries[index].files.size(); ++file_index)
            seal_copy(index, file_index);
    }
}

/// A topic's or a comment thread's row is made when it is opened, and so a start finds none for what was written there.
/// The row made for it here holds what sending needs, the chat and the thread's id, which is a topic's own id; opening
/// the topic or the thread later finds it and sets up the rest. None while the chat itself is not known.
DialogIndex thread_row_of(const PeerEntry& peer, int32_t thread_id) {
    if (thread_id <= 0 || thread_id == pending_topic_thread || thread_id == saved_subchat_thread)
        return no_dialog;
    const DialogIndex chat = wk_outbox_dialog_of(peer, 0);
    const TlChat* group = chat != no_dialog ? wk_peer_find_chat(peer) : nullptr;
    if (!group)
        return no_dialog;
    const bool is_forum = group->is_forum;
    const DialogIndex thread = wk_dlg_append(peer, thread_id);
    DialogEntry& row = *worker_dialog(thread);
    row.topic_id = is_forum ? thread_id : 0;
    row.parent_index = chat;
    row.thread_value = -1;
    row.mute_until = worker_dialog(chat)->mute_until;
    return thread;
}

} // namespace

bool wk_outbox_keep_text(DialogIndex dialog, std::string_view markup, int32_t reply_id, TextAuthor author) {
    if (markup.empty())
        return false;
    std::vector<OutgoingText> pieces = wk_text_split_message(markup);
    std::optional<std::vector<OutboxEntry>> entries = new_entries(dialog, "Nachricht", pieces.size());
    if (!entries)
        return false;
    const int32_t first_piece = pieces.size() > 1 ? state.lowest_id - 1 : 0; // the id that `add` gives the first
    for (size_t index = 0; index < pieces.size(); ++index) {
        OutboxEntry& entry = (*entries)[index];
        entry.reply_id = std::exchange(reply_id, 0);
        entry.first_piece = first_piece;
        entry.text = std::move(pieces[index].text);
        entry.entities = std::move(pieces[index].entities);
        if (author == TextAuthor::user)
            take_chosen_options(entry, dialog);
    }
    for (OutboxEntry& entry : *entries)
        add(std::move(entry));
    return !entries->empty();
}

bool wk_outbox_keep_place(DialogIndex dialog, const OutboxPlace& place, int32_t reply_id) {
    std::optional<std::vector<OutboxEntry>> entries = new_entries(dialog, "Standort");
    if (!entries)
        return false;
    OutboxEntry& entry = entries->front();
    entry.reply_id = reply_id;
    entry.place = place;
    take_chosen_options(entry, dialog);
    add(std::move(entry));
    return true;
}

bool wk_outbox_keep_document(DialogIndex dialog, const OutboxDocument& document, int32_t reply_id) {
    std::optional<std::vector<OutboxEntry>> entries = new_entries(dialog, document.gif ? "GIF" : "Sticker");
    if (!entries)
        return false;
    OutboxEntry& entry = entries->front();
    entry.reply_id = reply_id;
    entry.document = document;
    take_chosen_options(entry, dialog);
    add(std::move(entry));
    return true;
}

bool wk_outbox_keep_forward(DialogIndex source, std::span<const int32_t> ids, DialogIndex target) {
    const DialogEntry* from = worker_dialog(source);
    const std::span<const int32_t> forwarded = first_of<int32_t>(ids, forward_messages_max);
    if (!from || forwarded.empty())
        return false;
    // The source is named now, with the peer tables of this run: the forward goes to the service under that name.
    const DialogPeer source_peer = wk_peer_input_peer(source);
    const RawInputPeer& source_input = source_peer.peer;
    if (!source_peer.ok() || !source_input.valid()) {
        worker_report("Ausgang: Quelle der Weiterleitung nicht benennbar");
        return false;
    }
    std::optional<std::vector<OutboxEntry>> entries = new_entries(target, "Weiterleitung");
    if (!entries)
        return false;
    OutboxEntry& entry = entries->front();
    OutboxForward forward{.source = from->peer,
                          .source_input = {source_input.bytes().begin(), source_input.bytes().end()}};
    for (const int32_t id : forwarded) {
        const std::optional<uint64_t> random_id = cv_random_id();
        if (!random_id)
            return false;
        forward.ids.push_back(id);
        forward.random_ids.push_back(*random_id);
        forward.looks.push_back(wk_outbox_forward_look(from->peer, id));
    }
    entry.random_id = forward.random_ids.front();
    entry.forward = std::move(forward);
    take_chosen_options(entry, target);
    add(std::move(entry));
    return true;
}

bool wk_outbox_keep_contact(DialogIndex dialog, const OutboxContact& contact) {
    std::optional<std::vector<OutboxEntry>> entries =
        contact.phone.empty() ? std::nullopt : new_entries(dialog, "Kontakt");
    if (!entries)
        return false;
    OutboxEntry& entry = entries->front();
    entry.contact = contact;
    take_chosen_options(entry, dialog);
    add(std::move(entry));
    return true;
}

void wk_outbox_send_kept() {
    if (worker_in_call())
        return; // The loop sends it when the call is over.
    worker_reconnect_now();
    flush();
}

int32_t wk_outbox_send_kept_forwards() {
    int32_t refused = 0;
    state.refused_forwards = &refused;
    wk_outbox_send_kept();
    state.refused_forwards = nullptr;
    return refused;
}

bool wk_outbox_add_text(DialogIndex dialog, std::string_view markup, int32_t reply_id, TextAuthor author) {
    if (!wk_outbox_keep_text(dialog, markup, reply_id, author))
        return false;
    wk_outbox_send_kept();
    return true;
}

bool wk_outbox_add_files(DialogIndex dialog, std::span<const std::string> paths, std::string_view caption,
                         int32_t reply_id, uint32_t file_flags) {
    const DialogEntry* row = paths.empty() ? nullptr : row_with_room(dialog, "Datei");
    if (!row)
        return false;
    OutboxEntry entry{.peer = row->peer,
                      .thread_id = row->thread_id,
                      .reply_id = reply_id,
                      .date = static_cast<UnixTime>(worker_now()),
                      .file_flags = file_flags};
    take_chosen_options(entry, dialog);
    for (const std::string& path : paths) {
        const std::optional<File> file = Open(path, MODE_OLDFILE);
        const std::optional<uint64_t> random_id = cv_random_id();
        if (!file || file->size().value_or(0) == 0 || !random_id) {
            // A file that is not taken is named, under a passcode, by its place among those sent together.
            const std::string named =
                store_pin_is_set() ? format_text("Datei %lu von %lu", entry.files.size() + 1, paths.size()) : path;
            worker_report("Ausgang: %s nicht lesbar", named);
            drop_kept_copies(entry);
            return false;
        }
        entry.files.push_back(keep_copy(path, *random_id, wk_outbox_owns_file(path, entry.flags())));
    }
    entry.random_id = entry.files.front().random_id;
    OutgoingText parsed = wk_text_markup_to_entities(cut_text(caption, longest_caption));
    entry.text = std::move(parsed.text);
    entry.entities = std::move(parsed.entities);
    add(std::move(entry));
    wk_outbox_send_kept();
    return true;
}

void wk_outbox_seal_copies() {
    if (!store_seal_enabled())
        return;
    load();
    seal_plain_copies();
}

bool wk_outbox_holds_sent(const PeerEntry& peer, int32_t thread_id, UnixTime since) {
    load();
    return std::ranges::any_of(state.entries, [&](const OutboxEntry& entry) {
        return entry.peer == peer && entry.thread_id == thread_id && entry.date >= since && !entry.to_welcome()
               && !entry.place && !entry.document && !entry.forward && !entry.contact;
    });
}

size_t wk_outbox_waiting_count() {
    load();
    return state.entries.size();
}

DialogIndex wk_outbox_dialog_of(const PeerEntry& peer, int32_t thread_id) {
    if (thread_id == 0) {
        const DialogIndex dialog = worker_dialog_index(peer);
        return dialog != no_dialog ? dialog : wk_dlg_index_for_peer(peer);
    }
    const DialogIndex dialog = worker_dialog_index_topic(peer, thread_id);
    return dialog != no_dialog ? dialog : thread_row_of(peer, thread_id);
}

void wk_outbox_read_entities(std::span<const OutgoingEntity> entities, TlMessage& message) {
    api_set_entities(entities);
    TlWriter sent;
    tl_write_entities(sent);
    api_set_entities({});
    TlReader reader{sent.data()};
    tl_decode_entities(reader, message);
}

void register_outbox(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_MESSAGE, send_message);
    // A text written while the service is slow is kept and shown at once, whatever the worker waits for: only a row
    // whose topic is still to be made needs the service first.
    registry.take_during_calls(WCMD_SEND_MESSAGE, [](const WorkerMsg& command) {
        const DialogEntry* row = worker_logged_in() ? worker_dialog(command.a) : nullptr;
        return row && row->thread_id != pending_topic_thread;
    });
    registry.on_command(WCMD_OUTBOX_RETRY, retry);
    registry.on_command(WCMD_OUTBOX_DELETE, delete_message);
    registry.on_logged_in.add(load);
    registry.on_after_command.add(place_waiting);
    registry.on_after_command.add(flush);
    registry.on_tick_begin.add([] {
        if (state.not_saved)
            save();
        tell_storage();
    });
    registry.on_round_end.add(save_again_when_due);
    registry.on_teardown.add(forget);
    registry.on_logged_out.add(forget_account);
}
