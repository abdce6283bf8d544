#include "worker/outbox/drafts.h"

#include "api/sending.h"
#include "base/text_cut.h"
#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "mtproto/rpc.h"
#include "platform/system/files.h"
#include "worker/loop.h"
#include "worker/outbox/outbox.h"
#include "worker/outbox/sealed_image.h"
#include "worker/protocol/records/storage.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/text/markup.h"

#include <algorithm>

// The file: "CVDR", the version, three spare bytes, and a sealed blob of the count and the drafts, each in
// little-endian order: peer kind and id, thread, date, and the draft with its markup. Version 2 goes on with the
// count and the saves that a kept draft overtook: peer kind and id, thread, the save's text and the user's word since.
// Version 3 is version 2 with one more byte after each draft's markup, 1 for a draft that a send is ending. A file
// without such saves is written as version 1, and one without an ending draft as version 1 or 2.

namespace {

constexpr std::string_view magic = "CVDR";
constexpr uint8_t version = 1;
constexpr uint8_t version_with_overtaken = 2;
constexpr uint8_t version_with_endings = 3;
constexpr size_t file_size_max = 4 << 20;
constexpr size_t most_drafts = 1000;
constexpr size_t longest_draft = 65536;
constexpr size_t longest_row_draft = 127;
constexpr size_t most_overtaken = 16;

struct KeptDraft {
    PeerEntry peer;
    int32_t thread_id = 0;
    UnixTime date = 0;
    std::string markup;
    uint64_t posted_as = 0; ///< The message id of a request still unanswered; not kept on disk.
    bool held = false;      ///< Its command waits behind a call, and sends it when its turn comes; not kept on disk.
    bool went_out = false;  ///< A save of it has gone, unanswered so far: the service may take it yet. Not on disk.
    /// A send of its chat is being kept: the draft ends once the outbox has the message. The next start that finds it
    /// so lets it go if the outbox has the message, and keeps it if the kill came first.
    bool ending = false;

    bool is_of(const PeerEntry& other_peer, int32_t other_thread) const {
        return peer == other_peer && thread_id == other_thread;
    }
};

/// A save that had gone out when the user's next word for its chat came. The service may take it after that word, as
/// it does with a request from a connection that was lost with it, and must then hear the user's word once more.
struct OvertakenSave {
    PeerEntry peer;
    int32_t thread_id = 0;
    std::string text;      ///< As the service tells it back: UTF-8, without its marks.
    std::string last_word; ///< The chat's draft as the user has left it since, with its markup; empty after a send.

    bool is_of(const PeerEntry& other_peer, int32_t other_thread) const {
        return peer == other_peer && thread_id == other_thread;
    }
};

struct DraftsOnDisk {
    std::vector<KeptDraft> drafts;
    std::vector<OvertakenSave> overtaken;
};

struct DraftsState {
    std::vector<KeptDraft> drafts;        ///< Oldest first; one for each chat.
    std::vector<OvertakenSave> overtaken; ///< Oldest first.
    /// Held drafts that a send of their chat followed: their commands, when their turn comes, send nothing.
    std::vector<KeptDraft> replaced_while_held;
    bool loaded = false;
    bool flushing = false;
    bool not_saved = false;
    uint64_t asked_on = 0; ///< The socket on which the service's own drafts were asked for.
};

thread_local DraftsState state;

void append_text(Bytes& plain, std::string_view text) {
    append_le(plain, static_cast<uint32_t>(text.size()));
    append(plain, bytes_of(text));
}

std::optional<std::string> read_text(ByteReader& reader) {
    const auto size = reader.le<uint32_t>();
    const ByteView text = reader.take(size);
    if (!reader.ok() || size > longest_draft || text.size() != size)
        return std::nullopt;
    return std::string(text_of(text));
}

void append_peer(Bytes& plain, const PeerEntry& peer, int32_t thread_id) {
    append_le(plain, static_cast<uint8_t>(peer.kind));
    append_le(plain, peer.id);
    append_le(plain, thread_id);
}

PeerEntry read_peer(ByteReader& reader) {
    const auto kind = reader.le<uint8_t>();
    return {static_cast<PeerKind>(kind), reader.le<uint64_t>()};
}

std::optional<Bytes> encode(std::span<const KeptDraft> drafts, std::span<const OvertakenSave* const> overtaken) {
    const bool any_ending = std::ranges::any_of(drafts, &KeptDraft::ending);
    Bytes plain;
    append_le(plain, static_cast<uint32_t>(drafts.size()));
    for (const KeptDraft& draft : drafts) {
        append_peer(plain, draft.peer, draft.thread_id);
        append_le(plain, static_cast<uint32_t>(draft.date));
        append_text(plain, draft.markup);
        if (any_ending)
            append_le(plain, static_cast<uint8_t>(draft.ending));
    }
    if (overtaken.empty() && !any_ending)
        return sealed_image_make(magic, version, plain);
    append_le(plain, static_cast<uint32_t>(overtaken.size()));
    for (const OvertakenSave* save : overtaken) {
        append_peer(plain, save->peer, save->thread_id);
        append_text(plain, save->text);
        append_text(plain, save->last_word);
    }
    return sealed_image_make(magic, any_ending ? version_with_endings : version_with_overtaken, plain);
}

std::optional<DraftsOnDisk> decode(ByteView image) {
    const std::optional<OpenedImage> opened = sealed_image_open(image, magic, version, version_with_endings);
    if (!opened)
        return std::nullopt;
    ByteReader reader(opened->plain);
    const auto count = reader.le<uint32_t>();
    if (!reader.ok() || count > most_drafts)
        return std::nullopt;
    DraftsOnDisk found;
    for (uint32_t index = 0; index < count; ++index) {
        KeptDraft& draft = found.drafts.emplace_back();
        draft.peer = read_peer(reader);
        draft.thread_id = reader.le<int32_t>();
        draft.date = reader.le<uint32_t>();
        std::optional<std::string> markup = read_text(reader);
        if (!markup)
            return std::nullopt;
        draft.markup = std::move(*markup);
        if (opened->version >= version_with_endings) {
            const auto ending = reader.le<uint8_t>();
            if (ending > 1)
                return std::nullopt;
            draft.ending = ending != 0;
        }
    }
    if (opened->version >= version_with_overtaken) {
        const auto saves = reader.le<uint32_t>();
        if (!reader.ok() || saves > most_overtaken)
            return std::nullopt;
        for (uint32_t index = 0; index < saves; ++index) {
            OvertakenSave& save = found.overtaken.emplace_back();
            save.peer = read_peer(reader);
            save.thread_id = reader.le<int32_t>();
            std::optional<std::string> text = read_text(reader);
            std::optional<std::string> last_word = text ? read_text(reader) : std::nullopt;
            if (!last_word)
                return std::nullopt;
            save.text = std::move(*text);
            save.last_word = std::move(*last_word);
        }
    }
    if (reader.remaining() != 0)
        return std::nullopt;
    return found;
}

KeptDraft* find(const PeerEntry& peer, int32_t thread_id) {
    const auto found =
        std::ranges::find_if(state.drafts, [&](const KeptDraft& draft) { return draft.is_of(peer, thread_id); });
    return found == state.drafts.end() ? nullptr : &*found;
}

/// A save that a kept draft overtook goes on disk with it: should a kill follow, the next start still knows that the
/// service may take that save after the draft, and that the draft is the user's word all the same.
std::vector<const OvertakenSave*> overtaken_to_keep() {
    std::vector<const OvertakenSave*> kept;
    for (const OvertakenSave& save : state.overtaken) {
        if (find(save.peer, save.thread_id))
            kept.push_back(&save);
    }
    return kept;
}

/// As the outbox: a full disk is told once, and the file is written again with the next change or keep-alive tick.
void save() {
    bool written = true;
    if (state.drafts.empty()) {
        guarded_file_delete(drafts_file, true);
    } else {
        const std::optional<Bytes> image = encode(state.drafts, overtaken_to_keep());
        written = image && guarded_file_write(drafts_file, *image);
    }
    if (!written) {
        const IoError error = IoErr();
        worker_report("warn: Entwuerfe nicht gesichert");
        if (!std::exchange(state.not_saved, true))
            worker_post_event(WEVT_STORAGE,
                              {.a = to_underlying(StorageNotice::drafts_not_saved), .b = static_cast<int32_t>(error)});
    } else if (std::exchange(state.not_saved, false)) {
        worker_post_event(WEVT_STORAGE, {.a = to_underlying(StorageNotice::drafts_saved)});
    }
}

std::string service_text(std::string_view markup) {
    return wk_text_markup_to_entities(markup).text;
}

/// The user's next word for a chat, `markup`, overtakes its kept draft: a save of that which has gone out is noted,
/// and those noted before learn the word.
void overtake(const PeerEntry& peer, int32_t thread_id, std::string_view markup) {
    for (OvertakenSave& save : state.overtaken) {
        if (save.peer == peer && save.thread_id == thread_id)
            save.last_word = markup;
    }
    std::erase_if(state.replaced_while_held, [&](const KeptDraft& held) { return held.is_of(peer, thread_id); });
    const KeptDraft* kept = find(peer, thread_id);
    if (!kept || !kept->went_out || kept->markup == markup)
        return;
    if (state.overtaken.size() >= most_overtaken)
        state.overtaken.erase(state.overtaken.begin());
    state.overtaken.push_back({peer, thread_id, service_text(kept->markup), std::string(markup)});
}

/// A draft that a kill left marked as ending: the send that ended it was kept, and the draft is over; or the kill came
/// before, and the draft is the chat's as it was.
void settle_endings() {
    const size_t before = state.drafts.size();
    std::erase_if(state.drafts, [](const KeptDraft& draft) {
        return draft.ending && wk_outbox_holds_sent(draft.peer, draft.thread_id, draft.date);
    });
    bool changed = state.drafts.size() != before;
    for (KeptDraft& draft : state.drafts)
        changed = std::exchange(draft.ending, false) || changed;
    if (changed)
        save();
}

void load() {
    if (state.loaded || !store_key_loaded())
        return;
    state.loaded = true;
    DraftsOnDisk on_disk;
    bool set_aside = false;
    guarded_file_read(
        drafts_file, file_size_max,
        [&](ByteView image) {
            std::optional<DraftsOnDisk> found = decode(image);
            if (!found)
                return FileVerdict::damaged;
            on_disk = std::move(*found);
            return FileVerdict::usable;
        },
        [](ByteView image) { return decode(image).has_value(); }, &set_aside);
    if (set_aside) {
        const std::string damaged = std::string(drafts_file) + ".damaged";
        worker_report("warn: Entwuerfe unlesbar, beiseite gelegt als %s", damaged);
        worker_post_event(WEVT_STORAGE, {.a = to_underlying(StorageNotice::drafts_unreadable), .text = damaged});
    }
    // Those kept in this run are newer than those of the file.
    for (KeptDraft& draft : on_disk.drafts) {
        if (!find(draft.peer, draft.thread_id))
            state.drafts.insert(state.drafts.begin(), std::move(draft));
    }
    for (OvertakenSave& save : on_disk.overtaken) {
        if (state.overtaken.size() < most_overtaken)
            state.overtaken.insert(state.overtaken.begin(), std::move(save));
    }
    settle_endings();
    for (const KeptDraft& draft : state.drafts) {
        const DialogIndex dialog = wk_outbox_dialog_of(draft.peer, draft.thread_id);
        if (dialog != no_dialog)
            worker_post_event(WEVT_DRAFT,
                              {.a = dialog, .b = static_cast<int32_t>(draft.date), .long_text = draft.markup});
    }
}

enum class Delivery { done, later };

Delivery deliver(const KeptDraft& draft) {
    const DialogIndex dialog = wk_outbox_dialog_of(draft.peer, draft.thread_id);
    const auto peer = request_peer(dialog);
    if (!peer)
        return worker_connected() ? Delivery::done : Delivery::later;
    const OutgoingText text = wk_text_markup_to_entities(draft.markup);
    const EntityScope entities(text);
    const ApiStatus status = api_messages_save_draft(main_connection(), *peer, text.text);
    if (status.rc == API_ERR_TRANSPORT)
        return Delivery::later;
    if (!status.ok()) {
        worker_report("saveDraft rc=%ld", status.rc);
        return Delivery::done;
    }
    DialogEntry& row = *worker_dialog(dialog);
    row.draft_text = cut_utf8(text.text, longest_row_draft);
    row.draft_date = text.text.empty() ? 0 : static_cast<int32_t>(draft.date);
    return Delivery::done;
}

/// Drafts whose request has been answered are no longer kept; those whose session ended go again.
void settle_posted() {
    const size_t before = state.drafts.size();
    std::erase_if(state.drafts, [](KeptDraft& draft) {
        if (draft.posted_as == 0)
            return false;
        const PostOutcome outcome = rpc_post_outcome(main_connection(), draft.posted_as);
        if (outcome == PostOutcome::lost)
            draft.posted_as = 0;
        return outcome == PostOutcome::answered;
    });
    if (state.drafts.size() != before)
        save();
}

/// Another device may have changed the chat's draft since ours was written: the newer one wins, as at the service.
/// A save of ours that the draft overtook is not newer, however late the service took it.
bool service_has_newer(const KeptDraft& draft) {
    const DialogEntry* row = worker_dialog(wk_outbox_dialog_of(draft.peer, draft.thread_id));
    if (!row || row->draft_date <= static_cast<int32_t>(draft.date))
        return false;
    // The row holds only the start of a long draft.
    const std::string_view shown = row->draft_text;
    return std::ranges::none_of(state.overtaken, [&](const OvertakenSave& save) {
        const bool cut = save.text.size() > longest_row_draft && !shown.empty() && save.text.starts_with(shown);
        return save.is_of(draft.peer, draft.thread_id) && (save.text == shown || cut);
    });
}

/// Once for each connection, before a kept draft goes: the service's own drafts, which the updates of the answer bring
/// to the rows with their dates. True once they are there.
bool knows_service_drafts() {
    const uint64_t socket = main_connection().socket_serial;
    if (state.asked_on == socket)
        return true;
    if (!api_messages_get_all_drafts(main_connection()).ok())
        return false;
    state.asked_on = socket;
    worker_pump_again(); // the updates are applied in the next round, and then the drafts go
    return false;
}

/// Lets a kept draft go once it has been dealt with, whether or not its chat has a row now (a topic that has just been
/// made may have none yet): the loop below must not meet it again.
void drop(const KeptDraft& draft) {
    const size_t before = state.drafts.size();
    std::erase_if(state.drafts, [&](const KeptDraft& kept) {
        return kept.peer == draft.peer && kept.thread_id == draft.thread_id && kept.markup == draft.markup;
    });
    if (state.drafts.size() != before)
        save();
}

/// Sends what the service lacks, oldest first, once a session is up.
void flush() {
    if (state.flushing || state.drafts.empty() || !worker_connected() || worker_login_state() != LOGIN_IDLE
        || !worker_logged_in())
        return;
    load();
    state.flushing = true;
    settle_posted();
    const auto is_due = [](const KeptDraft& draft) { return draft.posted_as == 0 && !draft.held; };
    const bool any_to_send = std::ranges::any_of(state.drafts, is_due);
    while (any_to_send && knows_service_drafts() && worker_connected()) {
        const auto next = std::ranges::find_if(state.drafts, is_due);
        if (next == state.drafts.end())
            break;
        const KeptDraft draft = *next;
        if (service_has_newer(draft)) {
            worker_report("Entwurf: der des Dienstes ist neuer");
        } else {
            next->went_out = true; // without an answer the service may take it yet
            if (deliver(draft) == Delivery::later)
                break;
        }
        drop(draft);
    }
    state.flushing = false;
}

void forget() {
    if (state.not_saved)
        save();
    if (!state.not_saved)
        state = {};
    state.loaded = false;
    state.flushing = false;
}

void forget_account() {
    state = {};
    guarded_file_delete(drafts_file);
}

} // namespace

UnixTime wk_draft_keep(DialogIndex dialog, std::string_view markup, DraftTurn turn) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return 0;
    KeptDraft draft{row->peer, row->thread_id, static_cast<UnixTime>(worker_now()), std::string(markup)};
    draft.held = turn == DraftTurn::held;
    const UnixTime date = draft.date;
    overtake(draft.peer, draft.thread_id, markup);
    std::erase_if(state.drafts, [&](const KeptDraft& kept) { return kept.is_of(draft.peer, draft.thread_id); });
    if (state.drafts.size() >= most_drafts)
        state.drafts.erase(state.drafts.begin());
    state.drafts.push_back(std::move(draft));
    save();
    return date;
}

void wk_draft_posted(DialogIndex dialog, std::string_view markup, uint64_t msg_id) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return;
    if (KeptDraft* kept = find(row->peer, row->thread_id); kept && kept->markup == markup) {
        kept->posted_as = msg_id;
        kept->went_out = true;
    }
}

void wk_draft_send_begins(DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    KeptDraft* kept = row ? find(row->peer, row->thread_id) : nullptr;
    if (!kept || kept->ending)
        return;
    kept->ending = true;
    save();
}

void wk_draft_send_not_kept(DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    KeptDraft* kept = row ? find(row->peer, row->thread_id) : nullptr;
    if (kept && std::exchange(kept->ending, false))
        save();
}

void wk_draft_ended_by_send(DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return;
    overtake(row->peer, row->thread_id, {});
    const KeptDraft* kept = find(row->peer, row->thread_id);
    if (!kept)
        return;
    if (kept->held)
        state.replaced_while_held.push_back(*kept);
    std::erase_if(state.drafts, [&](const KeptDraft& draft) { return draft.is_of(row->peer, row->thread_id); });
    save();
}

bool wk_draft_replaced(DialogIndex dialog, std::string_view markup) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return false;
    return std::erase_if(
               state.replaced_while_held,
               [&](const KeptDraft& held) { return held.is_of(row->peer, row->thread_id) && held.markup == markup; })
           != 0;
}

bool wk_draft_taken_late(const PeerEntry& peer, int32_t thread_id, std::string_view text) {
    const auto late = std::ranges::find_if(state.overtaken, [&](const OvertakenSave& save) {
        return save.peer == peer && save.thread_id == thread_id && save.text == text
               && service_text(save.last_word) != text;
    });
    if (late == state.overtaken.end())
        return false;
    // It stays noted: the service may tell of it again, as its list of drafts does. A chat with a kept draft has the
    // user's word still on its way; else that goes once more.
    if (find(peer, thread_id))
        return true;
    const std::string last_word = late->last_word;
    worker_report("Entwurf: eine ueberholte Sicherung kam spaet an; der letzte Stand geht erneut");
    if (state.drafts.size() >= most_drafts)
        state.drafts.erase(state.drafts.begin());
    state.drafts.push_back({peer, thread_id, static_cast<UnixTime>(worker_now()), last_word});
    save();
    return true;
}

void wk_draft_delivered(DialogIndex dialog, std::string_view markup) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return;
    const size_t before = state.drafts.size();
    std::erase_if(state.drafts, [&](const KeptDraft& kept) {
        return kept.peer == row->peer && kept.thread_id == row->thread_id && kept.markup == markup;
    });
    if (state.drafts.size() != before)
        save();
}

std::optional<RowDraft> wk_draft_for_row(DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    const KeptDraft* kept = row ? find(row->peer, row->thread_id) : nullptr;
    if (!kept || service_has_newer(*kept))
        return std::nullopt;
    const std::string text = service_text(kept->markup);
    return RowDraft{std::string(cut_utf8(text, longest_row_draft)), text.empty() ? 0 : kept->date};
}

void register_drafts(WorkerRegistry& registry) {
    registry.on_logged_in.add(load);
    registry.on_after_command.add(flush);
    registry.on_tick_begin.add([] {
        if (state.not_saved)
            save();
    });
    registry.on_teardown.add(forget);
    registry.on_logged_out.add(forget_account);
}
