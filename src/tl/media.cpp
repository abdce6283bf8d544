#include "tl/media.h"

#include "tl/document.h"
#include "tl/entities.h"
#include "tl/object.h"
#include "tl/photo.h"
#include "tl/poll.h"

namespace {

constexpr size_t max_name_size = 63;
constexpr size_t max_phone_size = 23;
constexpr size_t max_address_size = 95;
constexpr size_t max_site_size = 39;
constexpr size_t max_page_title_size = 127;
constexpr size_t max_description_size = 319;

void set_title(TlMessage& message, std::string_view symbol, const std::string& title) {
    message.media_title = tl_cut_text(std::string{symbol} + ' ' + title, TlMessage::max_title_size);
}

/// Self-destructing media is not fetched for display.
void hide_if_self_destructing(TlObject& media, TlMessage& message) {
    if (media.has(TlField::ttl_seconds))
        message.has_picture = message.has_thumb = message.is_sticker = false;
}

void read_photo(TlObject& media, TlMessage& message) {
    media.read(TlField::photo, tl_decode_photo, message);
    hide_if_self_destructing(media, message);
}

void read_document(TlObject& media, TlMessage& message) {
    media.read(TlField::document, tl_decode_document, message);
    hide_if_self_destructing(media, message);
}

void decode_geo_point(TlReader& reader, TlMessage& message) {
    TlObject point{reader, TlType::GeoPoint};
    message.has_geo = point.is(tl_id::geo_point);
    message.geo_long = point.f64(TlField::longitude);
    message.geo_lat = point.f64(TlField::lat);
    message.geo_access_hash = point.u64(TlField::access_hash);
}

void read_location(TlObject& media, TlMessage& message) {
    media.read(TlField::geo, decode_geo_point, message);
    message.live_period = media.i32(TlField::period);
    message.venue_title = media.text(TlField::title, max_name_size);
    message.venue_address = media.text(TlField::address, max_address_size);
}

void read_contact(TlObject& media, TlMessage& message) {
    message.contact_phone = media.text(TlField::phone_number, max_phone_size);
    message.contact_first_name = media.text(TlField::first_name, max_name_size);
    message.contact_last_name = media.text(TlField::last_name, max_name_size);
    message.contact_user_id = media.u64(TlField::user_id);
}

void read_dice(TlObject& media, TlMessage& message) {
    message.dice_value = media.i32(TlField::value);
    message.media_title = media.text(TlField::emoticon, TlMessage::max_title_size);
}

void read_poll(TlObject& media, TlMessage& message) {
    media.read(TlField::poll, tl_decode_poll, message.poll);
    media.read(TlField::results, tl_decode_poll_results, message.poll);
    message.has_poll = true;
    set_title(message, "📊", message.poll.question);
}

void read_web_page(TlObject& media, TlMessage& message) {
    media.read(TlField::webpage, tl_decode_web_page, message);
    const bool wants_large = message.web_large_media || media.has(TlField::force_large_media);
    message.web_large_media =
        wants_large && !media.has(TlField::force_small_media) && message.width > 0 && message.height > 0;
}

void read_game(TlObject& media, TlMessage& message) {
    set_title(message, "🎮", media.object(TlField::game).text(TlField::title, max_name_size));
}

void read_invoice(TlObject& media, TlMessage& message) {
    message.media_title = media.text(TlField::title, TlMessage::max_title_size);
    message.currency1 = media.text(TlField::currency, TlMessage::max_currency_size);
    message.amount3 = media.i64(TlField::total_amount);
}

/// A shared story is shown like a forwarded message; a mention in a story, as a service line.
void read_story(TlObject& media, TlMessage& message) {
    const PeerEntry owner = media.read(TlField::peer, tl_decode_peer);
    const bool is_deleted = media.object(TlField::story).is(tl_id::story_item_deleted);
    if (is_deleted)
        message.amount3 |= TlMessage::story_is_deleted;
    if (!media.has(TlField::via_mention)) {
        message.has_story_peer = true;
        message.story_peer = owner;
        return;
    }
    message.is_service = true;
    message.action_kind = TlActionKind::extended;
    message.action_subkind = TlActionSubKind::story_mention;
    message.action_flags = is_deleted ? 1 : 0;
}

void read_giveaway(TlObject& media, TlMessage& message) {
    message.amount3 = media.i32(TlField::quantity);
}

void read_giveaway_results(TlObject& media, TlMessage& message) {
    message.amount3 = media.i32(TlField::winners_count);
}

void read_paid_media(TlObject& media, TlMessage& message) {
    message.amount2 = media.i64(TlField::stars_amount);
    media.each(TlField::extended_media, [&](TlObject& item) {
        const bool is_video =
            item.has(TlField::video_duration) || item.object(TlField::media).is(tl_id::message_media_document);
        message.amount3 += is_video ? TlMessage::paid_video_unit : 1;
    });
}

void read_todo_list(TlObject& media, TlMessage& message) {
    TlObject todo = media.object(TlField::todo);
    set_title(message, "✅", todo.read(TlField::title, tl_decode_text_with_entities, max_name_size));
    message.amount3 = todo.count(TlField::list);
}

struct MediaForm {
    /// Empty and unsupported media, which have no row below, count as a web page with nothing to show.
    TlMediaKind kind = TlMediaKind::web_page;
    void (*read)(TlObject&, TlMessage&) = nullptr;
};

constexpr std::pair<uint32_t, MediaForm> media_forms[] = {
    {tl_id::message_media_photo, {TlMediaKind::photo, read_photo}},
    {tl_id::message_media_document, {TlMediaKind::file, read_document}},
    {tl_id::message_media_web_page, {TlMediaKind::web_page, read_web_page}},
    {tl_id::message_media_geo, {TlMediaKind::location, read_location}},
    {tl_id::message_media_venue, {TlMediaKind::location, read_location}},
    {tl_id::message_media_geo_live, {TlMediaKind::live_location, read_location}},
    {tl_id::message_media_contact, {TlMediaKind::contact, read_contact}},
    {tl_id::message_media_dice, {TlMediaKind::dice, read_dice}},
    {tl_id::message_media_poll, {TlMediaKind::poll, read_poll}},
    {tl_id::message_media_game, {TlMediaKind::game, read_game}},
    {tl_id::message_media_invoice, {TlMediaKind::invoice, read_invoice}},
    {tl_id::message_media_story, {TlMediaKind::story, read_story}},
    {tl_id::message_media_giveaway, {TlMediaKind::giveaway, read_giveaway}},
    {tl_id::message_media_giveaway_results, {TlMediaKind::giveaway_results, read_giveaway_results}},
    {tl_id::message_media_paid_media, {TlMediaKind::paid_media, read_paid_media}},
    {tl_id::message_media_to_do, {TlMediaKind::todo_list, read_todo_list}},
    {tl_id::message_media_video_stream, {TlMediaKind::video_stream}},
    {tl_id::message_media_reserved, {TlMediaKind::other}},
};

/// The page's photo is only a thumbnail of the message: `has_picture` stays clear.
void use_page_photo(const TlMessage& photo, TlMessage& message) {
    message.has_thumb = true;
    message.picture_is_document = false;
    message.file_id = photo.file_id;
    message.access_hash = photo.access_hash;
    message.dc_id = photo.dc_id;
    message.file_ref = photo.file_ref;
    message.thumb_type = photo.thumb_type;
    message.size_type = photo.size_type;
    message.width = photo.width;
    message.height = photo.height;
}

} // namespace

void tl_decode_media(TlReader& reader, TlMessage& message) {
    TlObject media{reader, TlType::MessageMedia};
    const MediaForm form = tl_value_for(media_forms, media.id());
    message.media_kind = form.kind;
    if (form.read)
        form.read(media, message);
}

void tl_decode_web_page(TlReader& reader, TlMessage& message) {
    TlObject page{reader, TlType::WebPage};
    const std::string_view type = page.string(TlField::type);
    message.web_site = page.text(TlField::site_name, max_site_size);
    message.web_title = page.text(TlField::title, max_page_title_size);
    message.web_description = page.text(TlField::description, max_description_size);
    message.has_web_page = !message.web_site.empty() || !message.web_title.empty() || !message.web_description.empty();

    TlMessage photo;
    page.read(TlField::photo, tl_decode_photo, photo);
    if (!photo.has_thumb)
        return;
    use_page_photo(photo, message);
    message.web_large_media = type == "video" || type == "photo" || type == "gif" || page.has(TlField::has_large_media);
}
