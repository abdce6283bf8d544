#pragma once

// The pictures that records name by a key, kept until the GUI asks for them. Once the table is full, the oldest go.

#include "base/bytes.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <string>

struct MediaCalendar;
struct TlMessage;

/// One size of a photo, or one thumbnail of a document.
struct ImageJob {
    uint64_t id = 0;
    uint64_t access_hash = 0;
    int32_t dc = 0;
    bool is_document = false;
    std::string size_type{};
    Bytes file_reference{};
    bool is_thumbnail = false; ///< Has a key and a cache file apart from those of the full picture.
};

struct MapJob {
    double latitude = 0;
    double longitude = 0;
    uint64_t access_hash = 0;
};

inline constexpr uint16_t map_picture_width = 320;
inline constexpr uint16_t map_picture_height = 240;

/// Adding a picture again only refreshes its file reference.
PictureKey worker_image_job_add(const ImageJob& job);
PictureKey worker_map_job_add(const MapJob& job);

/// The small picture of a message that `has_thumb`.
ImageJob wk_file_thumbnail_job(const TlMessage& message);

/// The month that a media calendar shows: from `from` up to, but not including, `to`.
struct CalendarRange {
    UnixTime from = 0;
    UnixTime to = 0;
    int32_t zone_offset = 0; ///< Seconds from UTC to the user's time.
};

/// Adds the message's day with its thumbnail, if it shows a photo or video and that day has none yet.
void worker_calendar_day_thumb(MediaCalendar& calendar, const CalendarRange& range, const TlMessage& message);

/// Where a picture is to be had, and what its cache file is called.
struct PictureSource {
    int32_t dc = 0;
    Bytes location{};  ///< A serialised `InputFileLocation` or map point.
    uint64_t name = 0; ///< The file's name, in hexadecimal.
    bool is_thumbnail = false;
};

PictureSource wk_file_picture_source(const ImageJob& job);

/// Among the jobs, then the stickers and custom emoji.
std::optional<PictureSource> wk_file_find_picture(PictureKey key);
