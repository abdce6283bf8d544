/*
 * Reads a Photo into a message or into a brief id and data centre. For a message, every usable
 * size is offered to a running choice that tracks the best picture and the smallest thumbnail, and
 * the winners are copied once the whole object has been read without failure.
 */
#include "tl/photo.h"

#include "tl/object.h"

namespace {

/// The longer side from which a size is large enough to show in a chat.
constexpr int32_t wanted_side = 600;

// The type is a view that does not own its text, so the data behind it must live until the choice
// has been copied.
struct PhotoSize {
    std::string_view type;
    int32_t width = 0;
    int32_t height = 0;

    int32_t side() const { return std::max(width, height); }
};

struct SizeChoice {
    PhotoSize picture;
    PhotoSize thumbnail;

    // Only sizes with a positive side are accepted, and the first one becomes both picture and
    // thumbnail. So this also tells that the thumbnail is set.
    bool is_made() const { return picture.side() > 0; }

    void offer(const PhotoSize& size) {
        if (!tl_is_size_type(size.type) || size.side() <= 0)
            return;
        // The first size must be taken unconditionally, as nothing is smaller than the initial
        // side of 0.
        if (!is_made() || size.side() < thumbnail.side())
            thumbnail = size;
        // Below 600 bigger wins; from 600 on only a smaller size that still reaches 600 does.
        // Offered 320, 1280 and 800, the picture goes from 320 to 1280 to 800.
        const bool is_better = picture.side() < wanted_side
                                   ? size.side() > picture.side()
                                   : size.side() >= wanted_side && size.side() < picture.side();
        if (is_better)
            picture = size;
    }
};

} // namespace

void tl_decode_photo(TlReader& reader, TlMessage& message) {
    TlObject photo{reader, TlType::Photo};
    if (!photo.is(tl_id::photo))
        return;
    message.file_id = photo.u64(TlField::id);
    message.access_hash = photo.u64(TlField::access_hash);
    const ByteView file_ref = photo.bytes(TlField::file_reference);

    SizeChoice choice;
    photo.each(TlField::sizes, [&](TlObject& size) {
        // Other size forms, such as stripped previews, are not offered.
        if (size.is(tl_id::photo_size) || size.is(tl_id::photo_size_progressive))
            choice.offer({size.string(TlField::type), size.i32(TlField::w), size.i32(TlField::h)});
    });
    message.dc_id = photo.i32(TlField::dc_id);

    // An overlong reference is not cut but left out, and the picture fields with it. The ids and
    // the data centre are already set by then.
    if (!photo || file_ref.size() > TlMessage::max_file_ref_size)
        return;
    message.file_ref = to_bytes(file_ref);
    if (!choice.is_made())
        return;
    message.has_picture = true;
    message.size_type = choice.picture.type;
    message.width = choice.picture.width;
    message.height = choice.picture.height;
    message.has_thumb = true;
    message.thumb_type = choice.thumbnail.type;
}

TlPeerPhoto tl_photo_id_dc(TlReader& reader) {
    TlObject photo{reader, TlType::Photo};
    const uint64_t id = photo.is(tl_id::photo) ? photo.u64(TlField::id) : 0;
    // A zero id is treated like an empty photo.
    if (id == 0)
        return {};
    return {true, id, photo.i32(TlField::dc_id)};
}
