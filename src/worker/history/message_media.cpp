/*
 * Fills the media part of a message's record: picture keys, file, poll, summary text and the kinds
 * that have a display of their own. Pictures are only requested here, as jobs whose keys go into
 * the record. The steps share the record's text and its entities, so their order matters: some put
 * a heading before the text, others replace it altogether. Text offsets count bytes, and whoever
 * changes the text has to keep the entities in step.
 */
#include "base/format.h"
#include "core/money.h"
#include "core/service_settings.h"
#include "texts/worker.h"
#include "tl/message_record.h"
#include "worker/files/downloads.h"
#include "worker/files/image_jobs.h"
#include "worker/history/message_content.h"
#include "worker/peers/peers.h"
#include "worker/peers/records.h"
#include "worker/text/formats.h"
#include "worker/text/summaries.h"

#include <algorithm>

namespace {

// Bounds the value that a die can show; a value outside 1 to 6 is not passed on.
constexpr int32_t faces_of_a_die = 6;

// Files, polls and links are missing here because their flags depend on more than the media kind.
constexpr std::pair<TlMediaKind, SharedMediaFlag> shared_media_kinds[] = {
    {TlMediaKind::photo, SharedMediaFlag::photo}, {TlMediaKind::video, SharedMediaFlag::video},
    {TlMediaKind::gif, SharedMediaFlag::gif},     {TlMediaKind::voice, SharedMediaFlag::voice},
    {TlMediaKind::music, SharedMediaFlag::music},
};

// Negative values become 0 and large ones 65535, where a plain cast would wrap around: 65536 would
// turn into 0.
uint16_t clamp_to_16_bits(int32_t value) {
    return static_cast<uint16_t>(std::clamp<int32_t>(value, 0, UINT16_MAX));
}

// The separator appears only between two parts that both have text, so "Anna" and "" give "Anna"
// with no space behind it.
std::string joined(std::string_view first, std::string_view separator, std::string_view second) {
    return std::string(first).append(first.empty() || second.empty() ? "" : separator).append(second);
}

void set_picture(CVChatMsg& record, PictureKey key, int32_t width, int32_t height) {
    record.pic_key = key;
    record.pic_w = clamp_to_16_bits(width);
    record.pic_h = clamp_to_16_bits(height);
}

// The entities point into the old text and would mark the wrong bytes in the new one.
void replace_text(CVChatMsg& record, CVText text) {
    record.text = std::move(text);
    record.entities.clear();
}

// Only moving pictures with a large thumbnail size qualify. Without that size there is nothing to
// name in the picture job.
bool has_still(const TlMessage& message) {
    const TlMediaKind kind = message.media_kind;
    return message.has_thumb && !message.large_thumb_type.empty()
           && (kind == TlMediaKind::video || kind == TlMediaKind::gif || kind == TlMediaKind::round_video);
}

void fill_still(CVChatMsg& record, const TlMessage& message) {
    record.flags.set({MessageFlag::has_picture, MessageFlag::playable});
    record.flags.set(MessageFlag::gif, message.media_kind == TlMediaKind::gif);
    record.flags.set(MessageFlag::round_video, message.media_kind == TlMediaKind::round_video);
    // The job asks for the document's still in its large thumbnail size, not for the video itself.
    // The size stored with it is that of the media.
    const PictureKey key = worker_image_job_add({.id = message.doc_id,
                                                 .access_hash = message.doc_access_hash,
                                                 .dc = message.doc_dc_id,
                                                 .is_document = true,
                                                 .size_type = message.large_thumb_type,
                                                 .file_reference = message.doc_file_ref});
    set_picture(record, key, message.media_width, message.media_height);
    record.duration = clamp_to_16_bits(message.duration);
}

void fill_link_preview(CVChatMsg& record, const TlMessage& message) {
    record.flags.set(MessageFlag::link_preview);
    record.link = wk_text_one_line(message.web_site);
    record.title = wk_text_one_line(message.web_title);
    record.description = txt_from_utf8(message.web_description, TextFlag::multi_line);
    // The page's picture takes the record's main place only if the page wants it large. Otherwise
    // the small one can still come through `doc_thumb_key`.
    if (message.web_large_media) {
        record.flags.set(MessageFlag::large_preview);
        set_picture(record, wk_hist_picture_key(message), message.width, message.height);
    }
}

void fill_pictures(CVChatMsg& record, const TlMessage& message) {
    // One main picture at most: the message's own goes before the still of a video, and a link
    // preview is filled in only when there is neither.
    if (message.has_picture) {
        record.flags.set(MessageFlag::has_picture);
        set_picture(record, wk_hist_picture_key(message), message.width, message.height);
    } else if (has_still(message)) {
        fill_still(record, message);
    } else if (message.has_web_page) {
        fill_link_preview(record, message);
    }
    // Independent of the main picture, so a record may carry both keys.
    record.doc_thumb_key = wk_hist_thumbnail_key(message);
    if (message.is_sticker) {
        record.flags.set(MessageFlag::sticker);
        record.sticker_emoji = txt_from_utf8(message.sticker_emoji);
    }
}

void fill_document(CVChatMsg& record, const TlMessage& message) {
    wk_file_note_document(record, message);
    if (message.media_kind == TlMediaKind::voice) {
        record.flags.set(MessageFlag::voice);
        record.duration = clamp_to_16_bits(message.duration);
        record.wave = message.waveform;
    } else if (message.media_kind == TlMediaKind::music) {
        // Music is marked in the second set of flags, unlike voice.
        record.extra_flags.set(ExtraFlag::music);
        record.duration = clamp_to_16_bits(message.duration);
    }
}

/// Media that nothing draws, such as a game or an invoice, is named at the top of the text.
void fill_summary(CVChatMsg& record, const TlMessage& message) {
    const CVText summary = wk_text_media_summary(message);
    // Relies on the order of TlMediaKind: everything from `game` to `other` gets a heading, the
    // rest a separate summary. A new kind has to be placed on the right side of these bounds.
    if (message.media_kind < TlMediaKind::game || message.media_kind > TlMediaKind::other) {
        record.media_text = summary;
        return;
    }
    // A service message keeps its text as it is and gets no heading.
    if (message.is_service)
        return;
    const bool has_price = message.media_kind == TlMediaKind::invoice && !message.currency1.empty();
    const CVText price = has_price ? pay_format_price(message.amount3, message.currency1) : CVText();
    // Only the summary is bold. With a summary of 7 bytes and a price, the heading is the summary,
    // a line break and the price, and the bold range covers bytes 0 to 6.
    wk_hist_prepend_heading(record, joined(summary, "\n", price), summary.size());
}

// Shows a map as the picture, with the title in bold above the address. The message's previous
// text is dropped.
void fill_place(CVChatMsg& record, const TlMessage& message) {
    const bool is_live = message.media_kind == TlMediaKind::live_location;
    record.special_kind = is_live ? SpecialKind::live_location : SpecialKind::place;
    record.flags.set(MessageFlag::has_picture);
    const PictureKey map = worker_map_job_add({message.geo_lat, message.geo_long, message.geo_access_hash});
    set_picture(record, map, map_picture_width, map_picture_height);

    const std::string point = wk_text_fixed6(message.geo_lat) + ',' + wk_text_fixed6(message.geo_long);
    record.link = format_text("https://%s/maps?q=%s&ll=%s&z=16", service_settings().map_host, point, point);

    const CVText title = is_live ? CVText(cat_text(Text::live_location)) : wk_text_one_line(message.venue_title);
    // The address has to be in place before the heading is put above it; the other way round, the
    // replacement would wipe out the title and its bold range.
    replace_text(record, wk_text_one_line(message.venue_address));
    wk_hist_prepend_heading(record, title, title.size());
}

void fill_contact(CVChatMsg& record, const TlMessage& message) {
    record.special_kind = SpecialKind::contact;
    record.title = wk_text_one_line(joined(message.contact_first_name, " ", message.contact_last_name));
    const std::string& phone = message.contact_phone;
    // A number without a leading plus gets one, while an empty number stays empty instead of
    // becoming a lone "+".
    record.description = wk_text_one_line(phone.empty() || phone.starts_with('+') ? phone : '+' + phone);
    // A contact without an account has only a name and a number, and nothing to open or add.
    if (message.contact_user_id == 0)
        return;

    record.contact_key = worker_note_peer(user_ref(message.contact_user_id));
    const TlUser* user = wk_peer_find_user(message.contact_user_id);
    // The link and the actions need a user that is known together with an access hash.
    if (!user || !user->has_access_hash)
        return;
    record.link = "tg://user?id=" + worker_i64_to_dec(user->id);
    record.contact_state.set(ContactFlag::can_message);
    // Neither oneself nor someone who is already a contact can be added.
    record.contact_state.set(ContactFlag::can_add, !user->is_self && !user->is_contact);
}

void fill_dice(CVChatMsg& record, const TlMessage& message) {
    record.special_kind = SpecialKind::dice;
    replace_text(record, txt_from_utf8(message.media_title));
    // Other emoji also arrive as dice, but only this one gets a value. For the rest, and for a
    // value out of range, `dice_value` is left untouched and the emoji stands as text.
    if (message.media_title == "🎲" && message.dice_value >= 1 && message.dice_value <= faces_of_a_die)
        record.dice_value = static_cast<uint8_t>(message.dice_value);
}

void fill_special_media(CVChatMsg& record, const TlMessage& message) {
    const TlMediaKind kind = message.media_kind;
    // A location without coordinates is passed over, because the map and the link are built from
    // them.
    if ((kind == TlMediaKind::location || kind == TlMediaKind::live_location) && message.has_geo)
        fill_place(record, message);
    else if (kind == TlMediaKind::contact)
        fill_contact(record, message);
    else if (kind == TlMediaKind::dice && !message.media_title.empty())
        fill_dice(record, message);
}

// Finds links written in the text, including mail addresses and phone numbers, so that a message
// counts as a link even without a page preview.
bool is_link(const TlEntity& entity) {
    return entity.kind == EntityKind::url || entity.kind == EntityKind::text_url || entity.kind == EntityKind::email
           || entity.kind == EntityKind::phone;
}

// More than one flag may be set: a photo whose caption has a web address counts as both photo and
// link.
Flags<SharedMediaFlag> shared_media_flags(const TlMessage& message) {
    Flags<SharedMediaFlag> flags;
    for (const auto& [kind, flag] : shared_media_kinds)
        flags.set(flag, message.media_kind == kind);
    flags.set(SharedMediaFlag::file, message.media_kind == TlMediaKind::file && message.has_document);
    flags.set(SharedMediaFlag::poll, message.has_poll);
    flags.set(SharedMediaFlag::link, message.has_web_page || std::ranges::any_of(message.entities, is_link));
    return flags;
}

} // namespace

void wk_hist_fill_media(CVChatMsg& record, const TlMessage& message) {
    record.flags.set(MessageFlag::has_media, message.has_media);
    // The record has 32 bits for the size, so anything larger is shown as the maximum.
    record.media_size = static_cast<uint32_t>(std::clamp<int64_t>(message.file_size, 0, UINT32_MAX));
    fill_pictures(record, message);
    if (message.has_document)
        fill_document(record, message);
    if (message.has_poll) {
        record.flags.set(MessageFlag::poll);
        record.poll = wk_text_poll_block(message.poll);
    }
    if (message.has_media)
        fill_summary(record, message);
    // Comes after the summary because a place or a die replaces the whole text, along with any
    // heading put there before.
    if (!message.is_service) {
        fill_special_media(record, message);
        record.media_flags = shared_media_flags(message);
    }
}

void wk_hist_prepend_heading(CVChatMsg& record, std::string_view heading, size_t bold_size) {
    if (heading.empty())
        return;
    // An empty text gets the heading alone, without a line break.
    record.text = joined(heading, "\n", record.text);
    // The shift is the heading and its line break: with a heading of 7 bytes, an entity at offset
    // 3 moves to 11.
    for (ChatMsgEntity& entity : record.entities)
        entity.offset = static_cast<uint16_t>(entity.offset + heading.size() + 1);
    // Inserted after the shift, since its own offset is 0 and must stay so.
    if (bold_size > 0)
        record.entities.insert(record.entities.begin(), {0, static_cast<uint16_t>(bold_size), EntityKind::bold});
}

// Adds an image job as a side effect when there is a thumbnail. Stickers are left out and get
// their picture through wk_hist_picture_key().
PictureKey wk_hist_thumbnail_key(const TlMessage& message) {
    return message.has_thumb && !message.is_sticker ? worker_image_job_add(wk_file_thumbnail_job(message)) : 0;
}

PictureKey wk_hist_picture_key(const TlMessage& message) {
    return worker_image_job_add({.id = message.file_id,
                                 .access_hash = message.access_hash,
                                 .dc = message.dc_id,
                                 .is_document = message.picture_is_document,
                                 .size_type = message.size_type,
                                 .file_reference = message.file_ref});
}
