/*
 * Uploads files in parts and builds the requests that send media, singly or as an album. An
 * ordinary single send goes through `send_media`, which puts the media between `begin_send` and
 * `finish_send`; an album puts its list of photos into the same frame. Both halves of the frame
 * read `send_options()`, so the options must not change between them. Album photos first pass one
 * by one through `api_messages_upload_media`, whose items the album call then takes together. A
 * per-thread mode turns the sending of files into the adding of welcome messages.
 */
#include "api/media_sending.h"

#include "api/call.h"
#include "crypto/library.h"
#include "mtproto/send_options.h"

namespace {

// `messages.sendMultiMedia` has these bits in the same places.
namespace bit = tl_flag::messages_send_media;

// Only `api_messages_send_media_file` looks at this; contacts, stickers, locations and albums go
// out as usual while it is on. Being per thread, it must be set on the thread that sends.
thread_local bool welcome_message_mode = false;

/// The flags, the peer and the reply that every send of media begins with.
TlWriter begin_send(uint32_t method, uint32_t flags, const RawInputPeer& peer, int32_t reply_to_id) {
    const SendOptions& options = send_options();
    const int32_t reply_target = options.reply_target(reply_to_id);
    TlWriter request{method};
    // The bits for the reply and the date announce fields that must then be written, since the
    // receiver finds optional fields by the flags alone; `silent` has no field. The reply follows
    // the peer directly, while the date belongs at the end and is left to `finish_send`.
    request.u32(flags | tl_bit_if(reply_target != 0, bit::reply_to) | tl_bit_if(options.silent, bit::silent)
                | tl_bit_if(options.schedule_date != 0, bit::schedule_date));
    request.append(input_peer(peer));
    if (reply_target != 0)
        tl_write_reply_to(request, reply_target);
    return request;
}

// Call it on a writer from `begin_send` once all other fields are written. The test for the date
// has to match the one that set the bit there: a bit without its field, or the reverse, makes the
// request unreadable.
ApiStatus finish_send(MtpConnection& connection, TlWriter& request) {
    if (const uint32_t schedule_date = send_options().schedule_date; schedule_date != 0)
        request.u32(schedule_date);
    return rpc_invoke_updates2(connection, request);
}

bool has_entities() {
    return !send_options().entities.empty();
}

/// A caption was typed in the input, so it is the draft that has now been sent.
uint32_t caption_flags(std::string_view caption) {
    // The conditional binds weaker than the `|`, so an empty caption gives 0 and `invert_media`
    // has no effect. A caption "Hi" with `invert_media` on gives both bits.
    return caption.empty() ? 0 : bit::clear_draft | tl_bit_if(send_options().invert_media, bit::invert_media);
}

ApiStatus send_media(MtpConnection& connection, const RawInputPeer& peer, const TlWriter& media, int32_t reply_to_id,
                     std::string_view text, uint32_t flags, uint64_t given_random_id = 0) {
    // Zero means that no id was given. Drawing one comes before the request is built, so a failure
    // here ends the call with nothing sent.
    const std::optional<uint64_t> random_id = given_random_id != 0 ? given_random_id : cv_random_id();
    if (!random_id)
        return API_ERR_RANDOM;
    TlWriter request = begin_send(tl_id::messages_send_media, flags, peer, reply_to_id);
    request.append(media).string(text).u64(*random_id);
    // The flag decides, not the send options: a caller that passes no such bit sends plain text
    // even while the options hold entities.
    if (flags & bit::entities)
        tl_write_entities(request);
    return finish_send(connection, request);
}

// The counterpart of `send_media` for welcome messages. This method has its own field order, with
// the text and its entities before the media, and the reply, silent and schedule settings are not
// carried over.
ApiStatus add_welcome_media(MtpConnection& connection, const RawInputPeer& peer, const TlWriter& media,
                            std::string_view caption, uint64_t given_random_id) {
    const std::optional<uint64_t> random_id = given_random_id != 0 ? given_random_id : cv_random_id();
    if (!random_id)
        return API_ERR_RANDOM;
    namespace welcome_bit = tl_flag::ephemeral_send_message;
    TlWriter request{tl_id::ephemeral_send_message};
    request.u32(welcome_bit::welcome | welcome_bit::peer | welcome_bit::media
                | tl_bit_if(has_entities(), welcome_bit::entities)
                | tl_bit_if(send_options().invert_media && !caption.empty(), welcome_bit::invert_media));
    request.append(input_peer(peer)).u32(tl_id::input_user_empty).string(caption);
    if (has_entities())
        tl_write_entities(request);
    request.append(media).u64(*random_id);
    return rpc_invoke_updates2(connection, request);
}

// The common start of a point and a venue. The empty flags say that no optional field follows the
// coordinates, so a venue can append its strings directly.
TlWriter geo_media(uint32_t ctor, const OutgoingLocation& location) {
    return TlWriter{ctor}.u32(tl_id::input_geo_point).u32(no_flags).f64(location.latitude).f64(location.longitude);
}

} // namespace

ApiStatus api_upload_save_file_part(MtpConnection& connection, const UploadedFile& file, int32_t index, ByteView data) {
    TlWriter request{file.is_big ? tl_id::upload_save_big_file_part : tl_id::upload_save_file_part};
    request.u64(file.id).i32(index);
    // Only the big form has the total number of parts between the index and the data; in the small
    // form this number would be read as the start of the data.
    if (file.is_big)
        request.i32(file.part_count);
    request.bytes(data);
    return rpc_invoke(connection, request).expect(tl_id::bool_true, API_ERR_RPC, ErrorForm::none);
}

bool api_set_welcome_message_mode(bool on) {
    // Gives back the value just set, not the former one.
    return welcome_message_mode = on;
}

ApiStatus api_messages_send_media(MtpConnection& connection, const RawInputPeer& peer, const TlWriter& media,
                                  int32_t reply_to_id, std::string_view text, uint64_t random_id) {
    // With `no_flags` the draft is left alone and no entities are written.
    return send_media(connection, peer, media, reply_to_id, text, no_flags, random_id);
}

ApiStatus api_messages_send_media_file(MtpConnection& connection, const RawInputPeer& peer, const UploadedFile& file,
                                       std::string_view mime_type, UploadedMediaKind kind, int32_t reply_to_id,
                                       std::string_view caption, uint64_t random_id) {
    TlWriter media;
    tl_write_uploaded_media(media, file, mime_type, kind);
    // `reply_to_id` plays no part in this branch.
    if (welcome_message_mode)
        return add_welcome_media(connection, peer, media, caption, random_id);
    const uint32_t flags = caption_flags(caption) | tl_bit_if(has_entities(), bit::entities);
    return send_media(connection, peer, media, reply_to_id, caption, flags, random_id);
}

// Turns an uploaded file into a photo that an album can refer to; no message is sent yet.
ApiValue<AlbumItem> api_messages_upload_media(MtpConnection& connection, const RawInputPeer& peer,
                                              const UploadedFile& file) {
    TlWriter request{tl_id::messages_upload_media};
    request.u32(no_flags).append(input_peer(peer));
    tl_write_uploaded_media(request, file, {}, UploadedMediaKind::photo);
    const RpcAnswer answer = rpc_invoke(connection, request);
    if (const ApiStatus status = answer.status(); !status.ok())
        return status;

    TlReader reader = answer.reader();
    const TlMessage media = tl_decode_uploaded_media(reader);
    // The album names its items as photos, so a document or an answer without a picture is of no
    // use there. An oversized file reference is turned down with the same code.
    if (!reader.ok() || !media.has_picture || media.picture_is_document
        || media.file_ref.size() > TlMessage::max_file_ref_size)
        return API_ERR_PARSE;
    return AlbumItem{media.file_id, media.access_hash, media.file_ref};
}

ApiStatus api_messages_send_multi_media(MtpConnection& connection, const RawInputPeer& peer,
                                        std::span<const AlbumItem> items, int32_t reply_to_id, std::string_view caption,
                                        std::span<const uint64_t> random_ids) {
    TlWriter request = begin_send(tl_id::messages_send_multi_media, caption_flags(caption), peer, reply_to_id);
    request.vector(items.size());
    for (const AlbumItem& item : items) {
        const auto index = static_cast<size_t>(&item - items.data());
        // With three items and two given ids, items 0 and 1 take theirs and item 2 gets a fresh
        // one.
        const std::optional<uint64_t> random_id = index < random_ids.size() ? random_ids[index] : cv_random_id();
        // The request goes out only after the loop, so a failure at any item means that none of
        // the album is sent.
        if (!random_id)
            return API_ERR_RANDOM;
        const bool is_first = &item == &items.front();
        // The entities belong to the caption and so go with the first item only. Each item has its
        // own flags, so the bit is set there and not in the flags of the whole request.
        const bool with_entities = is_first && has_entities();
        request.u32(tl_id::input_single_media).u32(tl_bit_if(with_entities, tl_flag::input_single_media::entities));
        request.u32(tl_id::input_media_photo)
            .u32(no_flags)
            .append(input_photo(item.id, item.access_hash, item.file_reference));
        // The text is not optional, so the later items carry an empty one.
        request.u64(*random_id).string(is_first ? caption : "");
        if (with_entities)
            tl_write_entities(request);
    }
    return finish_send(connection, request);
}

ApiStatus api_messages_send_media_contact(MtpConnection& connection, const RawInputPeer& peer,
                                          const PhoneContact& contact, int32_t reply_to_id, uint64_t random_id) {
    TlWriter media{tl_id::input_media_contact};
    media.string(contact.phone).string(contact.first_name).string(contact.last_name).string(""); // vcard
    return api_messages_send_media(connection, peer, media, reply_to_id, {}, random_id);
}

ApiStatus api_messages_send_media_sticker(MtpConnection& connection, const RawInputPeer& peer,
                                          const TlDocumentRef& sticker, int32_t reply_to_id, uint64_t random_id) {
    TlWriter media{tl_id::input_media_document};
    media.u32(no_flags)
        .u32(tl_id::input_document)
        .u64(sticker.id)
        .u64(sticker.access_hash)
        .bytes(sticker.file_reference);
    return api_messages_send_media(connection, peer, media, reply_to_id, {}, random_id);
}

ApiStatus api_messages_send_media_geo(MtpConnection& connection, const RawInputPeer& peer,
                                      const OutgoingLocation& location, int32_t reply_to_id, uint64_t random_id) {
    // Keeps its default when there is no title and no venue is tried.
    ApiStatus as_venue;
    if (!location.title.empty()) {
        TlWriter venue = geo_media(tl_id::input_media_venue, location);
        venue.string(location.title).string(location.address);
        venue.string("").string("").string(""); // provider, venue_id, venue_type
        as_venue = api_messages_send_media(connection, peer, venue, reply_to_id, {}, random_id);
        // Only a refusal by the service goes on to the plain point. A venue that was accepted
        // returns here, so the place is not sent twice, and other failures are returned as they
        // are.
        if (as_venue.rc != API_ERR_RPC)
            return as_venue;
    }
    const TlWriter point = geo_media(tl_id::input_media_geo_point, location);
    const ApiStatus as_point = api_messages_send_media(connection, peer, point, reply_to_id, {}, random_id);
    // If the venue is refused and the point accepted, the caller gets `API_OK` together with the
    // venue's error text. If both fail, it gets the failure of the point.
    return as_point.ok() ? ApiStatus{API_OK, as_venue.error} : as_point;
}
