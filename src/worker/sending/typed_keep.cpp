// What the composer holds, kept a moment after typing stops until the chat's draft takes it over: a kill loses no
// more than those moments. The service hears nothing of it; the next start makes it the chat's draft, which goes to the
// service then, as the draft that the end of the program would have saved.
//
// The file: "CVTY", the version, three spare bytes, and a sealed blob of, in little-endian order, the peer kind and
// id, the thread, the date and the text with its markup. It holds one chat, the one that was typed into last.

#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "worker/loop.h"
#include "worker/outbox/drafts.h"
#include "worker/outbox/outbox.h"
#include "worker/outbox/sealed_image.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/sending/sending.h"

namespace {

constexpr std::string_view magic = "CVTY";
constexpr uint8_t version = 1;
constexpr size_t file_size_max = 1 << 20;
constexpr size_t longest_text = 65536;

struct Typed {
    PeerEntry peer;
    int32_t thread_id = 0;
    UnixTime date = 0;
    std::string markup;

    bool is_of(const DialogEntry& row) const { return peer == row.peer && thread_id == row.thread_id; }
};

/// For the whole run: a text kept in this run is not taken over by a later session of it.
struct TypedState {
    std::optional<Typed> kept; ///< What the file holds.
    bool loaded = false;       ///< What the last run left has been dealt with.
};

thread_local TypedState state;

std::optional<Bytes> encode(const Typed& typed) {
    Bytes plain;
    append_le(plain, static_cast<uint8_t>(typed.peer.kind));
    append_le(plain, typed.peer.id);
    append_le(plain, typed.thread_id);
    append_le(plain, static_cast<uint32_t>(typed.date));
    append_le(plain, static_cast<uint32_t>(typed.markup.size()));
    append(plain, bytes_of(typed.markup));
    return sealed_image_make(magic, version, plain);
}

std::optional<Typed> decode(ByteView image) {
    const std::optional<OpenedImage> opened = sealed_image_open(image, magic, version, version);
    if (!opened)
        return std::nullopt;
    ByteReader reader(opened->plain);
    Typed typed;
    const auto kind = reader.le<uint8_t>();
    typed.peer = {static_cast<PeerKind>(kind), reader.le<uint64_t>()};
    typed.thread_id = reader.le<int32_t>();
    typed.date = reader.le<uint32_t>();
    const auto size = reader.le<uint32_t>();
    const ByteView text = reader.take(size);
    if (!reader.ok() || size > longest_text || text.size() != size || reader.remaining() != 0)
        return std::nullopt;
    typed.markup = text_of(text);
    return typed;
}

void forget() {
    state.kept.reset();
    guarded_file_delete(typed_file);
}

/// The text that a kill left becomes the chat's draft, as the end of the program would have made it, unless the chat's
/// draft has changed since (on another device), or a send of the chat came after it. It waits while its chat is not
/// known yet.
void take_over_left_text() {
    if (state.loaded || !store_key_loaded() || !worker_logged_in())
        return;
    if (!state.kept) {
        guarded_file_read(typed_file, file_size_max, [](ByteView image) {
            state.kept = decode(image);
            return state.kept ? FileVerdict::usable : FileVerdict::damaged;
        });
        if (!state.kept) {
            state.loaded = true;
            return guarded_file_delete(typed_file);
        }
    }
    const Typed typed = *state.kept;
    const DialogIndex dialog = wk_outbox_dialog_of(typed.peer, typed.thread_id);
    const DialogEntry* row = worker_dialog(dialog);
    if (!row)
        return;
    state.loaded = true;
    if (row->draft_date > static_cast<int32_t>(typed.date)) {
        worker_report("Getipptes: der Entwurf des Chats ist neuer");
    } else if (wk_outbox_holds_sent(typed.peer, typed.thread_id, typed.date)) {
        worker_report("Getipptes: schon gesendet");
    } else {
        worker_report("Getipptes: wird der Entwurf des Chats");
        const UnixTime date = wk_draft_keep(dialog, typed.markup);
        worker_post_event(WEVT_DRAFT, {.a = dialog, .b = static_cast<int32_t>(date), .long_text = typed.markup});
    }
    forget();
}

void keep_typed(const WorkerMsg& command) {
    const DialogEntry* row = worker_dialog(command.a);
    if (!row)
        return;
    if (command.b == 0) {
        if (state.kept && state.kept->is_of(*row))
            forget();
        return;
    }
    const std::string_view markup = command_text(command);
    if (state.kept && state.kept->is_of(*row) && state.kept->markup == markup)
        return; // kept at once while it waited behind a call
    Typed typed{row->peer, row->thread_id, static_cast<UnixTime>(worker_now()), std::string(markup)};
    const std::optional<Bytes> image = encode(typed);
    if (!image || !guarded_file_write(typed_file, *image))
        return worker_report("warn: Getipptes nicht gesichert");
    state.kept = std::move(typed);
}

} // namespace

void wk_typed_let_go(DialogIndex dialog) {
    const DialogEntry* row = worker_dialog(dialog);
    if (row && state.kept && state.kept->is_of(*row))
        forget();
}

void register_typed_keep(WorkerRegistry& registry) {
    registry.on_command(WCMD_KEEP_TYPED, [](WorkerMsg& command) { keep_typed(command); });
    registry.keep_when_held(WCMD_KEEP_TYPED, keep_typed);
    registry.on_logged_in.add(take_over_left_text);
    registry.on_after_command.add(take_over_left_text);
    registry.on_logged_out.add(forget);
}
