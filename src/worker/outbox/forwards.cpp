#include "worker/outbox/forwards.h"

#include "tl/long_text.h"
#include "tl/user.h"
#include "worker/history/emitter.h"
#include "worker/outbox/outbox.h"
#include "worker/peers/peers.h"

#include <algorithm>
#include <list>

namespace {

constexpr size_t most_shown = 512;

struct ShownMessage {
    PeerEntry peer;
    int32_t id = 0;
    ForwardLook look;
};

/// Newest first.
thread_local std::list<ShownMessage> shown;

/// Who wrote the message, as the service names the author of its forward: a channel's post by the channel, an own
/// message of a private chat, which names no sender, by the account.
PeerEntry author_of(const TlMessage& message) {
    if (message.post)
        return message.peer;
    if (message.has_from && message.from.kind != PeerKind::none)
        return message.from;
    if (message.out) {
        if (const TlUser* self = wk_peer_self_user())
            return {PeerKind::user, self->id};
    }
    return message.peer;
}

/// A forward of a forward names the first author, as the service's does.
void take_origin(const TlMessage& message, ForwardLook& look) {
    if (!message.has_fwd) {
        look.author = author_of(message);
        look.original_date = message.date;
        return;
    }
    look.author = message.fwd_from;
    look.author_name = message.fwd_from_name;
    look.original_date = message.fwd_date;
    look.hidden_author = message.fwd_name_only;
    look.imported = message.fwd_imported;
}

ForwardLook look_of(const TlMessage& message) {
    ForwardLook look;
    take_origin(message, look);
    look.text = std::string(tl_message_text(message));
    look.entities = message.entities;
    look.grouped_id = message.grouped_id;
    look.media_kind = message.media_kind;
    look.has_media = message.has_media;
    look.media_title = message.media_title;
    look.has_picture = message.has_picture;
    look.has_thumb = message.has_thumb;
    look.picture_is_document = message.picture_is_document;
    look.is_sticker = message.is_sticker;
    look.file_id = message.file_id;
    look.access_hash = message.access_hash;
    look.dc_id = message.dc_id;
    look.file_ref = message.file_ref;
    look.width = message.width;
    look.height = message.height;
    look.size_type = message.size_type;
    look.thumb_type = message.thumb_type;
    look.large_thumb_type = message.large_thumb_type;
    look.sticker_emoji = message.sticker_emoji;
    look.media_width = message.media_width;
    look.media_height = message.media_height;
    look.has_document = message.has_document;
    look.doc_id = message.doc_id;
    look.doc_access_hash = message.doc_access_hash;
    look.doc_dc_id = message.doc_dc_id;
    look.doc_file_ref = message.doc_file_ref;
    look.doc_file_name = message.doc_file_name;
    look.file_size = message.file_size;
    look.duration = message.duration;
    look.waveform = message.waveform;
    look.has_web_page = message.has_web_page;
    look.web_large_media = message.web_large_media;
    look.web_site = message.web_site;
    look.web_title = message.web_title;
    look.web_description = message.web_description;
    look.has_geo = message.has_geo;
    look.geo_lat = message.geo_lat;
    look.geo_long = message.geo_long;
    look.venue_title = message.venue_title;
    look.venue_address = message.venue_address;
    look.contact_user_id = message.contact_user_id;
    look.contact_phone = message.contact_phone;
    look.contact_first_name = message.contact_first_name;
    look.contact_last_name = message.contact_last_name;
    look.dice_value = message.dice_value;
    return look;
}

void take_look(const ForwardLook& look, TlMessage& message) {
    message.has_fwd = true;
    message.fwd_from = look.author;
    message.fwd_from_name = look.author_name;
    message.fwd_date = look.original_date;
    message.fwd_name_only = look.hidden_author;
    message.fwd_imported = look.imported;
    tl_message_set_text(message, look.text);
    message.entities = look.entities;
    message.grouped_id = look.grouped_id;
    message.media_kind = look.media_kind;
    message.has_media = look.has_media;
    message.media_title = look.media_title;
    message.has_picture = look.has_picture;
    message.has_thumb = look.has_thumb;
    message.picture_is_document = look.picture_is_document;
    message.is_sticker = look.is_sticker;
    message.file_id = look.file_id;
    message.access_hash = look.access_hash;
    message.dc_id = look.dc_id;
    message.file_ref = look.file_ref;
    message.width = look.width;
    message.height = look.height;
    message.size_type = look.size_type;
    message.thumb_type = look.thumb_type;
    message.large_thumb_type = look.large_thumb_type;
    message.sticker_emoji = look.sticker_emoji;
    message.media_width = look.media_width;
    message.media_height = look.media_height;
    message.has_document = look.has_document;
    message.doc_id = look.doc_id;
    message.doc_access_hash = look.doc_access_hash;
    message.doc_dc_id = look.doc_dc_id;
    message.doc_file_ref = look.doc_file_ref;
    message.doc_file_name = look.doc_file_name;
    message.file_size = look.file_size;
    message.duration = look.duration;
    message.waveform = look.waveform;
    message.has_web_page = look.has_web_page;
    message.web_large_media = look.web_large_media;
    message.web_site = look.web_site;
    message.web_title = look.web_title;
    message.web_description = look.web_description;
    message.has_geo = look.has_geo;
    message.geo_lat = look.geo_lat;
    message.geo_long = look.geo_long;
    message.venue_title = look.venue_title;
    message.venue_address = look.venue_address;
    message.contact_user_id = look.contact_user_id;
    message.contact_phone = look.contact_phone;
    message.contact_first_name = look.contact_first_name;
    message.contact_last_name = look.contact_last_name;
    message.dice_value = look.dice_value;
}

} // namespace

void wk_outbox_note_shown(const TlMessage& message) {
    if (message.id <= 0 || message.is_service)
        return;
    std::erase_if(shown, [&](const ShownMessage& kept) { return kept.id == message.id && kept.peer == message.peer; });
    shown.push_front({message.peer, message.id, look_of(message)});
    if (shown.size() > most_shown)
        shown.pop_back();
}

ForwardLook wk_outbox_forward_look(const PeerEntry& source, int32_t message_id) {
    const auto found = std::ranges::find_if(
        shown, [&](const ShownMessage& kept) { return kept.id == message_id && kept.peer == source; });
    if (found != shown.end())
        return found->look;
    return {.author = source};
}

std::vector<CVChatMsg> wk_outbox_forward_records(const OutboxEntry& entry, DialogIndex dialog) {
    std::vector<CVChatMsg> records;
    const std::vector<ForwardLook>& looks = entry.forward->looks;
    for (size_t index = 0; index < looks.size(); ++index) {
        TlMessage message;
        message.id = entry.id - static_cast<int32_t>(index);
        message.out = true;
        message.peer = entry.peer;
        message.date = entry.date;
        take_look(looks[index], message);
        std::unique_ptr<CVChatMsg> record = wk_hist_build_message(message, dialog);
        record->id = message.id;
        records.push_back(std::move(*record));
    }
    return records;
}

void wk_outbox_show_contact(const OutboxContact& contact, TlMessage& message) {
    message.has_media = true;
    message.media_kind = TlMediaKind::contact;
    message.contact_user_id = contact.user_id;
    message.contact_phone = contact.phone;
    message.contact_first_name = contact.first_name;
    message.contact_last_name = contact.last_name;
}

void wk_outbox_forget_shown() {
    shown.clear();
}
