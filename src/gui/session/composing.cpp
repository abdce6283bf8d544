/*
 * Keeps the options for the next send until a flush takes them, and answers which message a
 * pending reply is to. A flush passes silent or scheduled options to the worker; after the input,
 * take_options_back sends it defaults, so that they do not stay for later sends.
 */
#include "gui/session/composing.h"

#include "gui/app/ranks.h"
#include "gui/app/registry.h"
#include "gui/session/session.h"
#include "worker/protocol/records/sending.h"

#include <utility>

namespace {

struct {
    SendOptions pending;
    bool worker_has_options = false;
} options_state;

void take_options_back() {
    // The exchange clears the flag first, so one set of options is taken back once.
    if (std::exchange(options_state.worker_has_options, false))
        session.send(SetSendOptions{});
}

} // namespace

void gui_set_send_options(SendOptions options) {
    options_state.pending = options;
}

SendOptions gui_send_options_flush() {
    const SendOptions options = std::exchange(options_state.pending, {});
    if (options.silent || options.schedule_date != 0)
        options_state.worker_has_options =
            session.send(SetSendOptions{.silent = options.silent, .schedule_date = options.schedule_date});
    return options;
}

void register_send_options(Registry& app) {
    app.owns(options_state);
    app.on_after_input(Rank::reset_send_options, take_options_back);
}

int32_t gui_reply_target(DialogIndex chat) {
    const std::optional<PendingReply> reply = pending_reply();
    // A reply pending in another chat counts as none, 0.
    return reply && reply->chat == chat ? reply->message : 0;
}

DialogIndex gui_reply_chat() {
    const std::optional<PendingReply> reply = pending_reply();
    return reply ? reply->chat : no_dialog;
}

void gui_reply_clear() {
    reply_ended();
}
