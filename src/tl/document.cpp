#include "tl/document.h"

#include "tl/object.h"
#include "tl/photo.h"

namespace {

constexpr size_t max_name_size = 63;
constexpr size_t max_emoji_size = 15;
constexpr size_t max_waveform_samples = 100;
constexpr size_t bits_per_sample = 5;
constexpr int32_t default_sticker_side = 512;

struct Thumbnail {
    std::string_view type; ///< empty when there is none
    int32_t width = 0;
    int32_t height = 0;

    int64_t area() const { return int64_t{width} * height; }
};

/// What a Document says. The views point into the reader's bytes.
struct Document {
    uint64_t id = 0;
    uint64_t access_hash = 0;
    ByteView file_ref;
    bool is_webp = false;
    int64_t size = 0;
    Thumbnail smallest;
    Thumbnail largest;
    int32_t dc_id = 0;

    bool is_sticker = false;
    bool is_animated = false;
    bool is_video = false;
    bool is_round = false;
    bool is_voice = false;
    bool is_music = false;
    bool has_image_size = false;
    int32_t width = 0;
    int32_t height = 0;
    int32_t duration = 0;
    std::string_view emoji;
    std::string title;
    std::string performer;
    std::string file_name;
    ByteView waveform;

    bool can_be_fetched() const { return file_ref.size() <= TlMessage::max_file_ref_size; }
};

void read_thumbnail(TlObject& size, Document& document) {
    if (!size.is(tl_id::photo_size))
        return;
    const Thumbnail thumbnail{size.string(TlField::type), size.i32(TlField::w), size.i32(TlField::h)};
    if (!tl_is_size_type(thumbnail.type))
        return;
    if (document.smallest.type.empty() || thumbnail.area() < document.smallest.area())
        document.smallest = thumbnail;
    if (document.largest.type.empty() || thumbnail.area() > document.largest.area())
        document.largest = thumbnail;
}

int32_t whole_seconds(double duration) {
    return duration >= 1 && duration < double{INT32_MAX} + 1 ? static_cast<int32_t>(duration) : 0;
}

void read_dimensions(TlObject& attribute, Document& document) {
    document.width = attribute.i32(TlField::w);
    document.height = attribute.i32(TlField::h);
}

void read_video_attribute(TlObject& video, Document& document) {
    document.is_video = true;
    document.is_round |= video.has(TlField::round_message);
    if (document.duration == 0)
        document.duration = whole_seconds(video.f64(TlField::duration));
    if (!document.has_image_size)
        read_dimensions(video, document);
}

void read_audio_attribute(TlObject& audio, Document& document) {
    (audio.has(TlField::voice) ? document.is_voice : document.is_music) = true;
    document.duration = audio.i32(TlField::duration);
    document.title = audio.text(TlField::title, max_name_size);
    document.performer = audio.text(TlField::performer, max_name_size);
    document.waveform = audio.bytes(TlField::waveform);
}

void read_attribute(TlObject& attribute, Document& document) {
    switch (attribute.id()) {
    case tl_id::document_attribute_sticker:
    case tl_id::document_attribute_custom_emoji:
        document.is_sticker = true;
        if (const std::string_view emoji = attribute.string(TlField::alt); emoji.size() <= max_emoji_size)
            document.emoji = emoji;
        break;
    case tl_id::document_attribute_image_size:
        document.has_image_size = true;
        read_dimensions(attribute, document);
        break;
    case tl_id::document_attribute_animated:
        document.is_animated = true;
        break;
    case tl_id::document_attribute_video:
    case tl_id::document_attribute_video_old:
        read_video_attribute(attribute, document);
        break;
    case tl_id::document_attribute_audio:
        read_audio_attribute(attribute, document);
        break;
    case tl_id::document_attribute_filename:
        document.file_name = attribute.text(TlField::file_name, max_name_size);
        break;
    default:
        break;
    }
}

Document read_document(TlObject& source) {
    Document document;
    document.id = source.u64(TlField::id);
    document.access_hash = source.u64(TlField::access_hash);
    document.file_ref = source.bytes(TlField::file_reference);
    document.is_webp = source.string(TlField::mime_type) == "image/webp";
    document.size = source.i64(TlField::size);
    source.each(TlField::thumbs, [&](TlObject& size) { read_thumbnail(size, document); });
    document.dc_id = source.i32(TlField::dc_id);
    source.each(TlField::attributes, [&](TlObject& attribute) { read_attribute(attribute, document); });
    return document;
}

/// The samples are packed five bits each, lowest bit first.
Bytes unpack_waveform(ByteView packed) {
    Bytes samples(std::min(packed.size() * 8 / bits_per_sample, max_waveform_samples));
    for (size_t i = 0; i < samples.size(); ++i) {
        const size_t bit = i * bits_per_sample;
        const size_t byte = bit / 8;
        const unsigned window = packed[byte] | (byte + 1 < packed.size() ? packed[byte + 1] << 8 : 0);
        samples[i] = window >> bit % 8 & ((1 << bits_per_sample) - 1);
    }
    return samples;
}

TlMediaKind kind_of(const Document& document) {
    if (document.is_sticker)
        return TlMediaKind::sticker;
    if (document.is_voice)
        return TlMediaKind::voice;
    if (document.is_round)
        return TlMediaKind::round_video;
    if (document.is_animated)
        return TlMediaKind::gif;
    if (document.is_video)
        return TlMediaKind::video;
    return document.is_music ? TlMediaKind::music : TlMediaKind::file;
}

std::string song_title(const Document& document) {
    if (document.title.empty())
        return document.file_name;
    const std::string title = document.performer.empty() ? document.title : document.performer + " - " + document.title;
    return std::string{tl_cut_text(title, TlMessage::max_title_size)};
}

void use_as_picture(const Document& document, TlMessage& message) {
    message.picture_is_document = true;
    message.file_id = document.id;
    message.access_hash = document.access_hash;
    message.dc_id = document.dc_id;
    message.file_ref = to_bytes(document.file_ref);
}

/// A WebP sticker is shown itself; an animated one, which cannot be played, through its largest thumbnail.
void store_sticker(const Document& document, TlMessage& message) {
    if (!document.can_be_fetched())
        return;
    message.is_sticker = true;
    message.thumb_type = document.smallest.type;
    message.sticker_emoji = document.emoji;

    const auto side = [](int32_t given) { return given > 0 ? given : default_sticker_side; };
    const Thumbnail picture =
        document.is_webp ? Thumbnail{"", side(document.width), side(document.height)} : document.largest;
    if (!document.is_webp && picture.type.empty())
        return;
    message.has_picture = true;
    message.size_type = picture.type;
    message.width = picture.width;
    message.height = picture.height;
    use_as_picture(document, message);
}

void store_file(const Document& document, TlMessage& message) {
    if (message.media_kind == TlMediaKind::music)
        message.media_title = song_title(document);
    else if (message.media_kind == TlMediaKind::file)
        message.media_title = document.file_name;

    if ((document.is_video || document.is_animated) && document.largest.width > 0) {
        message.large_thumb_type = document.largest.type;
        message.media_width = document.width > 0 ? document.width : document.largest.width;
        message.media_height = document.height > 0 ? document.height : document.largest.height;
    }

    if (!document.can_be_fetched())
        return;
    if (!document.smallest.type.empty()) {
        message.has_thumb = true;
        message.thumb_type = document.smallest.type;
        use_as_picture(document, message);
    }
    message.has_document = true;
    message.doc_id = document.id;
    message.doc_access_hash = document.access_hash;
    message.doc_dc_id = document.dc_id;
    message.doc_file_ref = to_bytes(document.file_ref);
    message.doc_file_name = document.file_name;
}

} // namespace

void tl_decode_document(TlReader& reader, TlMessage& message) {
    TlObject source{reader, TlType::Document};
    if (!source.is(tl_id::document))
        return;
    const Document document = read_document(source);
    if (!source.finish())
        return;

    message.media_kind = kind_of(document);
    message.file_size = document.size;
    message.duration = document.duration;
    message.waveform = unpack_waveform(document.waveform);
    if (document.is_sticker)
        store_sticker(document, message);
    else
        store_file(document, message);
}

TlDocumentRef tl_decode_document_ref(TlReader& reader) {
    TlMessage sticker;
    tl_decode_document(reader, sticker);
    if (!sticker.is_sticker || !sticker.has_picture)
        return {};
    return {.valid = true,
            .id = sticker.file_id,
            .access_hash = sticker.access_hash,
            .dc_id = sticker.dc_id,
            .file_reference = sticker.file_ref,
            .size_type = sticker.thumb_type.empty() ? sticker.size_type : sticker.thumb_type,
            .emoji = sticker.sticker_emoji};
}

TlDocumentRef tl_decode_gif_ref(TlReader& reader) {
    TlMessage gif;
    tl_decode_document(reader, gif);
    const bool moves = gif.media_kind == TlMediaKind::video || gif.media_kind == TlMediaKind::gif;
    if (!moves || !gif.has_document || gif.large_thumb_type.empty())
        return {};
    return {.valid = true,
            .id = gif.doc_id,
            .access_hash = gif.doc_access_hash,
            .dc_id = gif.doc_dc_id,
            .file_reference = gif.doc_file_ref,
            .size_type = gif.large_thumb_type,
            .width = gif.media_width,
            .height = gif.media_height};
}
