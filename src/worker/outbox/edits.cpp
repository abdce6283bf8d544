#include "worker/outbox/edits.h"

#include "api/sending.h"
#include "base/ascii.h"
#include "base/scope_exit.h"
#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "platform/system/files.h"
#include "tl/long_text.h"
#include "tl/message.h"
#include "worker/history/emitter.h"
#include "worker/loop.h"
#include "worker/not_sent.h"
#include "worker/outbox/outbox.h"
#include "worker/outbox/sealed_image.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/storage.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/text/markup.h"

#include <algorithm>

// The file: "CVED", the version, three spare bytes, and a sealed blob of the count and the edits, each in
// little-endian order: peer kind and id, thread, message id, and the new text with its markup.

namespace {

constexpr std::string_view magic = "CVED";
constexpr uint8_t version = 1;
constexpr size_t file_size_max = 4 << 20;
constexpr size_t most_edits = 100;
constexpr size_t longest_edit = 65536;

struct KeptEdit {
    PeerEntry peer;
    int32_t thread_id = 0;
    int32_t message_id = 0;
    std::string markup;
    bool of_earlier_run = false; ///< Found in the file at the start: sent once more, and told when it fails.
    bool unanswered = false;     ///< Sent, and not answered: sent once more when the service has spoken since.
    bool told = false;           ///< The user has heard that it got no answer.

    bool is_of(const KeptEdit& other) const {
        return peer == other.peer && thread_id == other.thread_id && message_id == other.message_id;
    }
};

/// Where the connection stood when an edit last went unanswered.
struct Silence {
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    static Silence now() { return {main_connection().socket_serial, main_connection().session.recv_count}; }
    bool is_over() const {
        const Silence current = now();
        return current.socket_serial != socket_serial || current.frames != frames;
    }
};

struct EditsState {
    std::vector<KeptEdit> edits; ///< Oldest first; one for each message.
    Silence silence;
    bool loaded = false;
    bool resending = false;
    bool not_saved = false;
};

thread_local EditsState state;

std::optional<Bytes> encode(std::span<const KeptEdit> edits) {
    Bytes plain;
    append_le(plain, static_cast<uint32_t>(edits.size()));
    for (const KeptEdit& edit : edits) {
        append_le(plain, static_cast<uint8_t>(edit.peer.kind));
        append_le(plain, edit.peer.id);
        append_le(plain, edit.thread_id);
        append_le(plain, edit.message_id);
        append_le(plain, static_cast<uint32_t>(edit.markup.size()));
        append(plain, bytes_of(edit.markup));
    }
    return sealed_image_make(magic, version, plain);
}

std::optional<std::vector<KeptEdit>> decode(ByteView image) {
    const std::optional<OpenedImage> opened = sealed_image_open(image, magic, version, version);
    if (!opened)
        return std::nullopt;
    ByteReader reader(opened->plain);
    const auto count = reader.le<uint32_t>();
    if (!reader.ok() || count > most_edits)
        return std::nullopt;
    std::vector<KeptEdit> edits;
    for (uint32_t index = 0; index < count; ++index) {
        KeptEdit& edit = edits.emplace_back();
        const auto kind = reader.le<uint8_t>();
        edit.peer = {static_cast<PeerKind>(kind), reader.le<uint64_t>()};
        edit.thread_id = reader.le<int32_t>();
        edit.message_id = reader.le<int32_t>();
        const auto size = reader.le<uint32_t>();
        const ByteView text = reader.take(size);
        if (!reader.ok() || size > longest_edit || text.size() != size)
            return std::nullopt;
        edit.markup = text_of(text);
        edit.of_earlier_run = true;
    }
    if (reader.remaining() != 0)
        return std::nullopt;
    return edits;
}

/// As the drafts: a full disk is told once, and the file is written again with the next change or keep-alive tick.
void save() {
    bool written = true;
    if (state.edits.empty()) {
        guarded_file_delete(edits_file, true);
    } else {
        const std::optional<Bytes> image = encode(state.edits);
        written = image && guarded_file_write(edits_file, *image);
    }
    if (!written) {
        const IoError error = IoErr();
        worker_report("warn: Bearbeitungen nicht gesichert");
        if (!std::exchange(state.not_saved, true))
            worker_post_event(WEVT_STORAGE,
                              {.a = to_underlying(StorageNotice::edits_not_saved), .b = static_cast<int32_t>(error)});
    } else if (std::exchange(state.not_saved, false)) {
        worker_post_event(WEVT_STORAGE, {.a = to_underlying(StorageNotice::edits_saved)});
    }
}

void show_waiting(DialogIndex dialog, const KeptEdit& edit);

/// What the file holds joins what this run has kept, which is newer.
void load() {
    if (state.loaded || !store_key_loaded())
        return;
    state.loaded = true;
    std::vector<KeptEdit> on_disk;
    bool set_aside = false;
    guarded_file_read(
        edits_file, file_size_max,
        [&](ByteView image) {
            std::optional<std::vector<KeptEdit>> edits = decode(image);
            if (!edits)
                return FileVerdict::damaged;
            on_disk = std::move(*edits);
            return FileVerdict::usable;
        },
        [](ByteView image) { return decode(image).has_value(); }, &set_aside);
    if (set_aside)
        worker_report("warn: Bearbeitungen unlesbar, beiseite gelegt als %s.damaged", edits_file);
    for (KeptEdit& edit : on_disk) {
        if (std::ranges::none_of(state.edits, [&](const KeptEdit& kept) { return kept.is_of(edit); }))
            state.edits.insert(state.edits.begin(), std::move(edit));
    }
    // What an earlier run kept waits as it did then, with its new text, until the service answers it.
    for (const KeptEdit& edit : state.edits) {
        const DialogIndex dialog = edit.of_earlier_run ? wk_outbox_dialog_of(edit.peer, edit.thread_id) : no_dialog;
        if (dialog != no_dialog)
            show_waiting(dialog, edit);
    }
}

std::optional<KeptEdit> kept_form(DialogIndex dialog, int32_t message_id, std::string_view markup) {
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return std::nullopt;
    return KeptEdit{row->peer, row->thread_id, message_id, std::string(markup)};
}

/// The GUI shows the edit with its new text while it waits, as the service will have it.
void show_waiting(DialogIndex dialog, const KeptEdit& edit) {
    const OutgoingText text = wk_text_markup_to_entities(edit.markup);
    TlMessage message;
    message.id = edit.message_id;
    message.out = true;
    message.peer = edit.peer;
    tl_message_set_text(message, text.text);
    wk_outbox_read_entities(text.entities, message);
    const std::unique_ptr<CVChatMsg> shown = wk_hist_build_message(message, dialog);
    worker_post_event(
        WEVT_EDIT_SHOWN,
        {.a = dialog, .b = edit.message_id, .rc = to_underlying(EditStage::waits), .data = attach(std::move(*shown))});
}

/// The edit no longer waits: the service has its text, or the message keeps what the service had.
void show_end(DialogIndex dialog, int32_t message_id, const ApiStatus& status) {
    const bool made = status.ok() || contains(status.error, "MESSAGE_NOT_MODIFIED");
    worker_post_event(
        WEVT_EDIT_SHOWN,
        {.a = dialog, .b = message_id, .rc = to_underlying(made ? EditStage::made : EditStage::not_made)});
}

/// Lets the kept edit go, unless a newer one of the same message has taken its place.
void forget(const KeptEdit& answered) {
    const size_t before = state.edits.size();
    std::erase_if(state.edits,
                  [&](const KeptEdit& kept) { return kept.is_of(answered) && kept.markup == answered.markup; });
    if (state.edits.size() != before)
        save();
}

/// What became of one try of an edit: its status, and the rc that tells it (`API_ERR_NOT_SENT` when its request never
/// left, for want of a connection or as it could not be sent).
struct Try {
    ApiStatus status;
    ApiResult rc;
};

Try send_edit(DialogIndex dialog, int32_t message_id, std::string_view markup) {
    const auto peer = request_peer(dialog);
    if (!peer) {
        const ApiStatus status = worker_unusable_result();
        return {status, worker_failure_rc(status, false)};
    }
    const OutgoingText text = wk_text_markup_to_entities(markup);
    const EntityScope entities(text);
    const ApiStatus status = api_messages_edit_message(main_connection(), *peer, message_id, text.text);
    return {status, worker_failure_rc(status)};
}

/// Says so when the edit was refused or got no answer; a text that it has already is no failure.
void tell(DialogIndex dialog, int32_t message_id, const Try& tried) {
    const ApiStatus& status = tried.status;
    if (status.ok() || contains(status.error, "MESSAGE_NOT_MODIFIED"))
        return;
    worker_report("Bearbeiten fehlgeschlagen: %s", error_or_no_answer(status));
    worker_post_event(WEVT_EDIT_FAILED, {.a = dialog, .b = message_id, .rc = tried.rc, .text = status.error});
}

/// An edit that got no answer stays kept, the user's text with it, and goes once more as soon as the service has
/// spoken since, until the service answers it or refuses it; `told` says whether the user has heard of it. Returns
/// whether it was let go.
bool settle(const KeptEdit& edit, const ApiStatus& status, bool told) {
    if (status.rc != API_ERR_TRANSPORT) {
        forget(edit);
        return true;
    }
    const auto kept = std::ranges::find_if(
        state.edits, [&](const KeptEdit& other) { return other.is_of(edit) && other.markup == edit.markup; });
    if (kept != state.edits.end()) {
        kept->unanswered = true;
        kept->told = told;
    }
    state.silence = Silence::now();
    return false;
}

/// An edit made while not connected is told as failed too, and as not made where its request never left: it is kept
/// only until its answer, not for later. One that a quit cut off has had no answer: it stays kept, and goes at the
/// next start as one that a kill cut off. One that got no answer while connected is told once, and kept to go again.
void edit_message(WorkerMsg& command) {
    const std::string markup(command_text(command));
    wk_edit_keep(command.a, command.b, markup);
    const Try tried = send_edit(command.a, command.b, markup);
    if (tried.status.rc == API_ERR_TRANSPORT && worker_quitting()) {
        worker_report("Bearbeitung von Nachricht %ld geht beim naechsten Start", command.b);
        return;
    }
    const bool unanswered = tried.status.rc == API_ERR_TRANSPORT && worker_connected();
    if (const std::optional<KeptEdit> edit = kept_form(command.a, command.b, markup); edit && unanswered) {
        settle(*edit, tried.status, true);
        // Whether it left or its time ran out before its turn, it goes again: it is not known yet to be made or not.
        return tell(command.a, command.b, {tried.status, API_ERR_TRANSPORT});
    }
    wk_edit_answered(command.a, command.b, markup);
    show_end(command.a, command.b, tried.status);
    tell(command.a, command.b, tried);
}

/// The edits that a kill cut off go once more as soon as a session is up, and those that got no answer once the service
/// has spoken since; whoever could not be reached waits for the next start.
void resend_earlier() {
    if (state.resending || !worker_connected() || worker_login_state() != LOGIN_IDLE || !worker_logged_in())
        return;
    load();
    const ScopedValue resending(state.resending, true);
    for (;;) {
        const bool spoken_since = state.silence.is_over();
        const auto next = std::ranges::find_if(state.edits, [&](const KeptEdit& edit) {
            return (edit.of_earlier_run || (edit.unanswered && spoken_since))
                   && wk_outbox_dialog_of(edit.peer, edit.thread_id) != no_dialog;
        });
        if (next == state.edits.end() || !worker_connected())
            return;
        const KeptEdit edit = *next;
        next->of_earlier_run = next->unanswered = false; // tried now, and kept below only if unanswered again
        const DialogIndex dialog = wk_outbox_dialog_of(edit.peer, edit.thread_id);
        worker_report("Bearbeitung von Nachricht %ld geht erneut", edit.message_id);
        const Try tried = send_edit(dialog, edit.message_id, edit.markup);
        // One kept to go again is no failure yet when it never left, and one that got no answer is told once.
        const bool let_go = tried.status.rc != API_ERR_TRANSPORT;
        const bool telling = let_go || (!edit.told && tried.rc != API_ERR_NOT_SENT);
        settle(edit, tried.status, edit.told || telling);
        if (let_go)
            show_end(dialog, edit.message_id, tried.status);
        if (telling)
            tell(dialog, edit.message_id, tried);
        if (!let_go)
            return;
    }
}

void forget_session() {
    if (state.not_saved)
        save();
    if (!state.not_saved)
        state = {};
    state.loaded = false;
    state.resending = false;
}

void forget_account() {
    state = {};
    guarded_file_delete(edits_file);
}

} // namespace

size_t wk_edits_waiting_count() {
    load();
    return state.edits.size();
}

void wk_edit_keep(DialogIndex dialog, int32_t message_id, std::string_view markup) {
    std::optional<KeptEdit> edit = kept_form(dialog, message_id, markup);
    if (!edit)
        return;
    load();
    std::erase_if(state.edits, [&](const KeptEdit& kept) { return kept.is_of(*edit); });
    if (state.edits.size() >= most_edits)
        state.edits.erase(state.edits.begin());
    show_waiting(dialog, *edit);
    state.edits.push_back(std::move(*edit));
    save();
}

void wk_edit_answered(DialogIndex dialog, int32_t message_id, std::string_view markup) {
    if (const std::optional<KeptEdit> edit = kept_form(dialog, message_id, markup))
        forget(*edit);
}

std::optional<std::vector<std::pair<int32_t, std::string>>> wk_edits_decode(ByteView image) {
    const std::optional<std::vector<KeptEdit>> edits = decode(image);
    if (!edits)
        return std::nullopt;
    std::vector<std::pair<int32_t, std::string>> texts;
    for (const KeptEdit& edit : *edits)
        texts.emplace_back(edit.message_id, edit.markup);
    return texts;
}

void register_edits(WorkerRegistry& registry) {
    registry.on_command(WCMD_EDIT_MESSAGE, edit_message);
    registry.keep_when_held(
        WCMD_EDIT_MESSAGE, [](const WorkerMsg& command) { wk_edit_keep(command.a, command.b, command_text(command)); });
    registry.on_logged_in.add(load);
    registry.on_after_command.add(resend_earlier);
    registry.on_tick_begin.add([] {
        if (state.not_saved)
            save();
    });
    registry.on_teardown.add(forget_session);
    registry.on_logged_out.add(forget_account);
}
