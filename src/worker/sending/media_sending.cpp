// Sending what needs no upload: stickers and GIFs and places (through the outbox), the account's number and invite
// links.

#include "api/media_sending.h"
#include "api/contacts.h"
#include "api/membership.h"
#include "api/sending.h"
#include "core/text_encoding.h"
#include "worker/outbox/outbox.h"
#include "worker/peers/documents.h"
#include "worker/protocol/places.h"
#include "worker/protocol/sending.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/sending/sending.h"

namespace {

/// A sticker or a GIF is kept in the outbox and shown as sending, as a text is: a kill before the service has answered
/// loses nothing, and the same random id goes again.
void wk_send_sticker(WorkerMsg& command) {
    const auto* handle = command.data.get<DocHandle>();
    if (!handle || !wk_send_prepare(command.a))
        return;
    const RegisteredDocument* sticker = wk_peer_find_doc(*handle);
    const bool is_gif = handle->width != 0;
    if (sticker) {
        const TlDocumentRef& document = sticker->document;
        const OutboxDocument kept{.id = document.id,
                                  .access_hash = document.access_hash,
                                  .dc_id = document.dc_id,
                                  .file_reference = document.file_reference,
                                  .size_type = document.size_type,
                                  .emoji = document.emoji,
                                  .width = is_gif ? document.width : 0,
                                  .height = is_gif ? document.height : 0,
                                  .gif = is_gif};
        if (wk_outbox_keep_document(command.a, kept, command.b))
            return wk_outbox_send_kept();
    }
    worker_post_event(WEVT_STICKER_FAILED, {.a = command.a, .b = is_gif, .rc = send_not_attempted});
}

/// A place is kept in the outbox and shown as sending, and goes from there as a text does: a kill before the service
/// has answered loses nothing, and the same random id goes again.
void wk_send_location(WorkerMsg& command) {
    const auto* place = command.data.get<PlaceEntry>();
    if (!place || !wk_send_prepare(command.a))
        return;
    const OutboxPlace kept{place->latitude, place->longitude, txt_to_utf8(place->name), txt_to_utf8(place->address)};
    if (!wk_outbox_keep_place(command.a, kept, command.b))
        return worker_post_event(WEVT_LOCATION_FAILED, {.a = command.a, .rc = send_not_attempted});
    wk_outbox_send_kept();
}

/// The user hears of a number that did not go, as the bot that asked for it waits for it.
void share_phone(WorkerMsg& command) {
    const TlUser* self = wk_peer_self_user();
    ApiStatus status = send_not_attempted;
    if (!self || self->phone.empty()) {
        worker_report("keine Nummer");
        status = API_ERR_BAD_ARG;
    } else if (const auto peer = request_peer(command.a)) {
        const PhoneContact contact{.phone = self->phone, .first_name = self->first_name, .last_name = self->last_name};
        status = api_messages_send_media_contact(main_connection(), *peer, contact, command.b);
        if (status.ok())
            return;
        worker_report("Nummer senden fehlgeschlagen: %s", error_or_no_answer(status));
        wk_send_unanswered(command.a, status);
    }
    worker_post_event(WEVT_PHONE_SHARE_FAILED, {.a = command.a, .rc = status.rc, .text = status.error});
}

ApiValue<std::string> invite_link_of(DialogIndex dialog) {
    const auto peer = request_peer(dialog);
    if (!peer)
        return API_ERR_BAD_ARG;
    const auto existing = api_messages_get_invite_link(main_connection(), *peer, InviteLinkSource::existing);
    if (!existing.ok() || !existing.value.empty())
        return existing;
    return api_messages_get_invite_link(main_connection(), *peer, InviteLinkSource::new_link);
}

/// Returns how many got it.
int32_t send_to_users(std::span<const int64_t> user_ids, std::string_view text) {
    api_set_reply_to(0); // The link's dialog may have been a topic.
    int32_t reached = 0;
    for (const int64_t id : user_ids.first(std::min(user_ids.size(), ViaLinkRequest::most_users))) {
        const RawInputPeer user = wk_peer_input_user(static_cast<uint64_t>(id));
        if (user.valid() && stage_send_message(main_connection(), user, text, 0) == SendResult::ok)
            ++reached;
    }
    return reached;
}

void wk_chat_via_link(WorkerMsg& command) {
    const auto* request = command.data.get<ViaLinkRequest>();
    if (!request)
        return;
    const ApiValue<std::string> link = invite_link_of(request->dialog);
    const int32_t reached = worker_report_failure("viaLink", link) ? 0 : send_to_users(request->user_ids, link.value);
    worker_post_event(WEVT_VIA_LINK_DONE, {.a = request->dialog, .b = reached, .rc = link.rc, .text = link.error});
}

} // namespace

void register_media_sending(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_STICKER, wk_send_sticker);
    registry.on_command(WCMD_SEND_LOCATION, wk_send_location);
    // As a text, a place, a sticker or a GIF is kept and shown at once while the service is slow; only a topic still to
    // be made needs the service first.
    const auto can_keep = [](const WorkerMsg& command) {
        const DialogEntry* row = worker_logged_in() ? worker_dialog(command.a) : nullptr;
        return row && row->thread_id != pending_topic_thread;
    };
    registry.take_during_calls(WCMD_SEND_STICKER, can_keep);
    registry.take_during_calls(WCMD_SEND_LOCATION, can_keep);
    registry.on_command(WCMD_SHARE_PHONE, share_phone);
    registry.on_command(WCMD_VIA_LINK, wk_chat_via_link);
    register_unanswered_sends(registry);
}
