/*
 * Keeps the welcome messages of a chat: adds, edits and deletes them, and posts their list. The
 * three changes share one handler, which tells them apart by the command's code, reports the
 * outcome and then loads the list again. In contrast to a silent reload, a list that cannot be
 * loaded is answered with an error.
 */
#include "api/welcome.h"

#include "api/config.h"
#include "base/ascii.h"
#include "worker/lists/digests.h"
#include "worker/lists/message_lists.h"
#include "worker/request.h"
#include "worker/text/markup.h"
#include "worker/text/received_text.h"

namespace {

ApiStatus change(const WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    if (!peer)
        return API_ERR_BAD_ARG;
    // Deleting is settled first, since it uses the message id alone and has no text to convert.
    if (command.code == WCMD_WELCOME_DELETE)
        return api_messages_delete_welcome_messages(main_connection(), *peer, command.b);

    const OutgoingText text = wk_text_markup_to_entities(command_text(command));
    // Has to stay alive across the calls below, which are handed just the plain text.
    const EntityScope entities(text);
    if (command.code == WCMD_WELCOME_ADD)
        return api_messages_send_welcome_message(main_connection(), *peer, text.text);
    const ApiStatus status = api_messages_edit_welcome_message(main_connection(), *peer, command.b, text.text);
    // Saving a text without having altered it is refused by the service; it counts as a success
    // here, as the message already reads as wanted.
    return contains(status.error, "MESSAGE_NOT_MODIFIED") ? API_OK : status;
}

void change_welcome(WorkerMsg& command) {
    const ApiStatus status = change(command);
    const bool failed = worker_report_failure("Willkommensvorlage", status);
    // `b` returns the command's code, so the GUI knows whether adding, editing or deleting is
    // meant.
    worker_post_event(
        WEVT_WELCOME_SAVED,
        {.a = command.a, .b = command.code, .rc = status.rc, .text = failed ? error_or_no_answer(status) : ""});
    // Runs after a failure too, so that the GUI shows what is really stored.
    wk_hist_quick_replies(command.a);
}

} // namespace

void wk_hist_quick_replies(DialogIndex dialog) {
    const auto peer = request_peer(dialog);
    // An unresolved chat takes the same way out as a refused request, so both reach the GUI as an
    // error.
    auto messages = peer ? api_messages_get_welcome_messages(main_connection(), *peer, QuickReplyList::most_messages)
                         : API_ERR_BAD_ARG;
    if (!messages.ok())
        return worker_post_event(WEVT_QUICK_REPLIES,
                                 {.a = dialog, .rc = messages.rc, .text = error_or_no_answer(messages)});
    // Called before the limit is read from the configuration below. Its result is ignored: a
    // failure does not hold back the list.
    api_help_get_app_config(main_connection());

    QuickReplyList list;
    list.max = static_cast<uint16_t>(api_config_ephemeral_welcome_messages_max());
    wk_hist_sort_oldest_first(messages.value);
    for (const TlMessage& message : messages.value) {
        // Stickers and polls are listed but marked as not plain.
        const bool is_plain = !message.is_sticker && !message.has_poll;
        list.messages.push_back({wk_hist_digest(message), is_plain, wk_hist_chatmsg_from_text(message.id, message)});
    }
    wk_hist_name_own_sender(list.own_key, list.own_name);
    worker_post_event(WEVT_QUICK_REPLIES, {.a = dialog, .data = attach(std::move(list))});
}

void register_welcome_messages(WorkerRegistry& registry) {
    registry.on_command(WCMD_QUICK_REPLIES, [](WorkerMsg& command) { wk_hist_quick_replies(command.a); });
    for (const WorkerCode code : {WCMD_WELCOME_ADD, WCMD_WELCOME_EDIT, WCMD_WELCOME_DELETE})
        registry.on_command(code, change_welcome);
}
