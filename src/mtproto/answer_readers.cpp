#include "mtproto/answer_readers.h"

#include "base/ascii.h"
#include "base/format.h"
#include "tl/flag_bits.h"
#include "tl/object.h"

#include <utility>

namespace {

void read_cover(TlReader& reader, std::vector<TlDocumentRef>& documents, size_t capacity) {
    TlDocumentRef document = tl_decode_document_ref(reader);
    if (reader.ok() && document.valid && documents.size() < capacity)
        documents.push_back(std::move(document));
}

CoveredStickerSet read_covered_set(TlReader& reader, size_t covers_max) {
    TlObject object(reader, TlType::StickerSetCovered);
    CoveredStickerSet covered{.set = object.read(TlField::set, tl_decode_sticker_set), .covers = {}};
    if (object.seek(TlField::cover))
        read_cover(reader, covered.covers, covers_max);
    else if (object.seek(TlField::covers) || object.seek(TlField::documents))
        tl_read_sticker_sets(reader, covered.covers, covers_max);
    return covered;
}

bool is_selected(const StickerSetInfo& set, StickerSetSelection selection) {
    const bool holds_masks = set.flags & tl_flag::sticker_set::masks;
    const bool holds_emoji = set.flags & tl_flag::sticker_set::emojis;
    return !holds_masks && holds_emoji == (selection == StickerSetSelection::emoji);
}

} // namespace

std::string rpc_error_text(ByteView answer) {
    TlReader reader(answer);
    reader.u32();
    const int32_t code = reader.i32();
    return reader.ok() ? format_text("%ld %s", code, reader.string()) : "";
}

bool tl_skip_string_vector(TlReader& reader) {
    reader.each([&] { reader.bytes(); });
    return reader.ok();
}

bool tl_read_sticker_sets(TlReader& reader, std::vector<TlDocumentRef>& documents, size_t capacity) {
    reader.each([&] { read_cover(reader, documents, capacity); });
    return reader.ok();
}

ApiResult tl_read_covered_sticker_sets(TlReader& reader, StickerSetSelection selection,
                                       std::vector<CoveredStickerSet>& sets, size_t capacity, size_t covers_per_set) {
    TlReader ahead = reader;
    ahead.each([&] {
        CoveredStickerSet covered = read_covered_set(ahead, covers_per_set);
        if (ahead.ok() && is_selected(covered.set, selection) && sets.size() < capacity)
            sets.push_back(std::move(covered));
    });
    if (!ahead.ok())
        return API_ERR_PARSE;
    reader = ahead;
    return API_OK;
}

ApiResult tl_read_gift_vector(TlReader& reader, uint32_t answer_flags, GiftVectorKind kind, UniqueGiftPage& page,
                              size_t capacity) {
    constexpr uint32_t has_next_offset = 1 << 0;
    const auto decode = kind == GiftVectorKind::saved_gifts ? tl_decode_saved_star_gift : tl_decode_star_gift;
    const uint32_t announced = reader.each([&] {
        TlGift gift = decode(reader);
        if (reader.ok() && gift.kind == TlGiftKind::unique && page.gifts.size() < capacity)
            page.gifts.push_back(std::move(gift.unique));
    });
    if (!reader.ok())
        return announced > 0 && !page.gifts.empty() ? API_OK : API_ERR_PARSE;
    if (answer_flags & has_next_offset)
        page.next_offset = reader.string();
    return reader.ok() ? API_OK : API_ERR_PARSE;
}

bool tl_read_phone_patterns(TlReader& reader, std::string& text, char separator) {
    constexpr size_t text_size_max = 0xBFFF;
    bool is_first = true;
    reader.each([&] {
        const std::string_view pattern = reader.string();
        if (text.size() + pattern.size() + 2 > text_size_max)
            return reader.fail();
        if (!std::exchange(is_first, false))
            text += separator;
        for (const char c : pattern) {
            if (c == ' ' || c == 'X' || is_digit(c))
                text += c;
        }
    });
    return reader.ok();
}

FixedUtf8<96> rpc_payment_name_text(const TlUser& user) {
    return user.last_name.empty() ? user.first_name : user.first_name + ' ' + user.last_name;
}
