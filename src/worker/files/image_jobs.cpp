/*
 * Gives pictures short keys and keeps what it takes to download them later. Adding a photo, a
 * thumbnail or a map point builds its serialised location and puts it in a per-thread table under
 * a key computed from the picture itself, so the same picture comes back to the same key. A lookup
 * by key tries that table first and then the registered documents, whose source is built on the
 * spot. The calendar helper feeds the same table with one thumbnail for each day.
 */
#include "worker/files/image_jobs.h"

#include "api/call.h"
#include "worker/files/locations.h"
#include "worker/peers/documents.h"
#include "worker/protocol/message_lists.h"

#include <bit>

namespace {

constexpr size_t most_jobs = 256;

constexpr uint32_t thumbnail_key_salt = 0x54484D42; // "THMB"
constexpr uint32_t map_key_salt = 0x47454F21;       // "GEO!"
constexpr uint64_t map_name_salt = 0x67656F;        // "geo"
constexpr int map_name_shift = 7;

constexpr int32_t map_dc = 4;
constexpr int32_t map_zoom = 13;
constexpr int32_t map_scale = 1;

struct ImageJobSlot {
    PictureKey key = 0;
    PictureSource source;
};

struct KeyedByPicture {
    using Key = PictureKey;
    static Key of(const ImageJobSlot& slot) { return slot.key; }
};

using ImageJobTable = RoundRobinCache<ImageJobSlot, KeyedByPicture, most_jobs>;

thread_local ImageJobTable jobs;

// A known key has its source replaced in its slot, so a repeated picture takes no second place and
// the newer file reference wins.
PictureKey store(PictureKey key, PictureSource source) {
    if (ImageJobSlot* slot = jobs.find(key))
        slot->source = std::move(source);
    else
        jobs.append({key, std::move(source)});
    return key;
}

// Exclusive or of the upper and lower 32 bits: 0x0000000500000003 gives 6.
uint32_t fold_halves(uint64_t bits) {
    return static_cast<uint32_t>(bits >> 32) ^ static_cast<uint32_t>(bits);
}

// The fields carry no names on the wire, so the order of these writes is the format.
Bytes map_location(const MapJob& job) {
    TlWriter location{tl_id::input_web_file_geo_point_location};
    location.u32(tl_id::input_geo_point).u32(no_flags).f64(job.latitude).f64(job.longitude).u64(job.access_hash);
    location.i32(map_picture_width).i32(map_picture_height).i32(map_zoom).i32(map_scale);
    return to_bytes(location.data());
}

} // namespace

PictureKey worker_image_job_add(const ImageJob& job) {
    // The salt sets a thumbnail's key apart from that of the full picture with the same id.
    const PictureKey key = fold_id(static_cast<int64_t>(job.id), job.is_thumbnail ? thumbnail_key_salt : 0);
    return store(key, wk_file_picture_source(job));
}

PictureKey worker_map_job_add(const MapJob& job) {
    const auto latitude = std::bit_cast<uint64_t>(job.latitude);
    const auto longitude = std::bit_cast<uint64_t>(job.longitude);
    // The shift binds tighter than the exclusive or and applies to the longitude alone; without
    // it, swapped coordinates would share a key. The last bit is set so that the key is never 0,
    // which an empty slot has.
    const PictureKey key = (fold_halves(latitude) ^ fold_halves(longitude) << 1 ^ map_key_salt) | 1;
    // The access hash enters neither key nor name, so a point that comes with a new hash keeps its
    // cached file.
    return store(key, {map_dc, map_location(job), latitude ^ longitude << map_name_shift ^ map_name_salt});
}

ImageJob wk_file_thumbnail_job(const TlMessage& message) {
    return {.id = message.file_id,
            .access_hash = message.access_hash,
            .dc = message.dc_id,
            .is_document = message.picture_is_document,
            .size_type = message.thumb_type,
            .file_reference = message.file_ref,
            .is_thumbnail = true};
}

// The first fitting message handed in for a day supplies its picture; later ones of that day
// change nothing.
void worker_calendar_day_thumb(MediaCalendar& calendar, const CalendarRange& range, const TlMessage& message) {
    const bool is_visual = message.media_kind == TlMediaKind::photo || message.media_kind == TlMediaKind::video;
    if (message.date < range.from || message.date >= range.to || !is_visual || !message.has_thumb || message.is_sticker)
        return;

    // Days are counted in the user's time: with an offset of 3600, a message at 82800 (23:00 UTC)
    // falls on day 1, not day 0.
    const auto day_of = [&](UnixTime date) { return (int64_t{date} + range.zone_offset) / seconds_per_day; };
    for (const MediaCalendar::Day& day : calendar.days) {
        if (day_of(day.date) == day_of(message.date))
            return;
    }
    // The job is added only for a day that is really entered, so passed-over messages take no slot
    // in the table.
    if (calendar.days.size() < MediaCalendar::most_days)
        calendar.days.push_back({message.date, worker_image_job_add(wk_file_thumbnail_job(message))});
}

PictureSource wk_file_picture_source(const ImageJob& job) {
    Bytes location = job.is_document ? document_location(job.id, job.access_hash, job.file_reference, job.size_type)
                                     : photo_location(job.id, job.access_hash, job.file_reference, job.size_type);
    return {job.dc, std::move(location), job.id, job.is_thumbnail};
}

std::optional<PictureSource> wk_file_find_picture(PictureKey key) {
    if (const ImageJobSlot* slot = jobs.find(key))
        return slot->source;

    const RegisteredDocument* registered = wk_peer_find_doc(key);
    if (!registered)
        return std::nullopt;
    const TlDocumentRef& document = registered->document;
    return PictureSource{
        document.dc_id,
        document_location(document.id, document.access_hash, document.file_reference, document.size_type), document.id,
        true};
}
