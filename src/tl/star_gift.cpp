/*
 * Decodes gifts and the star amounts in them. tl_decode_star_gift() picks one of two readers by
 * the constructor and sets the kind only once the object has been read to its end, so a kind of
 * none means that neither record may be used. The saved form unwraps its inner gift through the
 * same decoder, and tl_star_gift_to_message() puts the result into a message.
 */
#include "tl/star_gift.h"

#include "base/format.h"
#include "tl/object.h"

namespace {

constexpr size_t max_title_size = 63;
constexpr size_t max_attribute_name_size = 47;

TlStarGift read_regular_gift(TlObject& source) {
    TlStarGift gift;
    gift.flag10_peer_color_available = source.has(TlField::peer_color_available);
    gift.id = source.u64(TlField::id);
    gift.sticker = source.read(TlField::sticker, tl_decode_document_ref);
    gift.stars = source.i64(TlField::stars);
    gift.availability_resale = source.i64(TlField::availability_resale);
    gift.resell_min_stars = source.i64(TlField::resell_min_stars);
    gift.title = source.text(TlField::title, max_title_size);
    return gift;
}

// Fills in the part of the gift that the attribute's constructor names. Another attribute changes
// nothing, and a second one of the same constructor replaces the first.
void read_attribute(TlObject& attribute, TlUniqueStarGift& gift) {
    const std::string name = attribute.text(TlField::name, max_attribute_name_size);
    if (attribute.is(tl_id::star_gift_attribute_model)) {
        gift.model_name = name;
        gift.model_doc = attribute.read(TlField::document, tl_decode_document_ref);
        gift.model_doc_id = gift.model_doc.id;
    } else if (attribute.is(tl_id::star_gift_attribute_pattern)) {
        gift.pattern_name = name;
        gift.pattern_doc = attribute.read(TlField::document, tl_decode_document_ref);
        gift.pattern_doc_id = gift.pattern_doc.id;
    } else if (attribute.is(tl_id::star_gift_attribute_backdrop)) {
        // Tells a backdrop in black, whose colours are 0, from no backdrop.
        gift.has_backdrop = true;
        gift.backdrop_name = name;
        gift.backdrop_center = attribute.u32(TlField::center_color) & tl_rgb_mask;
        gift.backdrop_edge = attribute.u32(TlField::edge_color) & tl_rgb_mask;
        gift.backdrop_pattern = attribute.u32(TlField::pattern_color) & tl_rgb_mask;
        gift.backdrop_text = attribute.u32(TlField::text_color) & tl_rgb_mask;
    }
}

TlUniqueStarGift read_unique_gift(TlObject& source) {
    TlUniqueStarGift gift;
    gift.flag6_require_premium = source.has(TlField::require_premium);
    gift.flag7_resale_ton_only = source.has(TlField::resale_ton_only);
    gift.id = source.u64(TlField::id);
    gift.gift_id = source.u64(TlField::gift_id);
    gift.title = source.text(TlField::title, max_title_size);
    gift.slug = source.text(TlField::slug, max_title_size);
    gift.num = source.i32(TlField::num);
    gift.owner = source.read(TlField::owner_id, tl_decode_peer);
    source.each(TlField::attributes, [&](TlObject& attribute) { read_attribute(attribute, gift); });
    gift.availability_total = source.i32(TlField::availability_total);
    // A gift may have a price in each currency. One that is not listed stays 0, and of two in the
    // same currency the last counts.
    for (const TlStarsAmount& price : source.list(TlField::resell_amount, tl_decode_stars_amount))
        (price.is_ton ? gift.resale_ton : gift.resale_stars) = price.amount;
    gift.theme_peer = source.read(TlField::theme_peer, tl_decode_peer);
    gift.has_peer_color = source.has(TlField::peer_color);
    source.read(TlField::peer_color, tl_decode_peer_color, gift.peer_color, PeerColorUse::name);
    return gift;
}

std::string title_of(const TlGift& gift) {
    if (gift.kind == TlGiftKind::regular)
        return gift.regular.title;
    // A gift titled Cake with number 7 becomes "Cake #7"; a number below 1 is left out.
    return gift.unique.num >= 1 ? format_text("%s #%ld", gift.unique.title, gift.unique.num) : gift.unique.title;
}

} // namespace

TlStarsAmount tl_decode_stars_amount(TlReader& reader) {
    TlObject amount{reader, TlType::StarsAmount};
    return {amount.i64(TlField::amount), amount.is(tl_id::stars_ton_amount)};
}

TlGift tl_decode_star_gift(TlReader& reader) {
    TlObject source{reader, TlType::StarGift};
    TlGift gift;
    const bool is_unique = source.is(tl_id::star_gift_unique);
    if (is_unique)
        gift.unique = read_unique_gift(source);
    else
        gift.regular = read_regular_gift(source);
    // Set last: if the object breaks off, the record may be half filled, and the kind stays none.
    if (source.finish())
        gift.kind = is_unique ? TlGiftKind::unique : TlGiftKind::regular;
    return gift;
}

TlGift tl_decode_saved_star_gift(TlReader& reader) {
    return TlObject{reader, TlType::SavedStarGift}.read(TlField::gift, tl_decode_star_gift);
}

TlGiftKind tl_star_gift_to_message(TlReader& reader, TlMessage& message) {
    const TlGift gift = tl_decode_star_gift(reader);
    // A gift that could not be read leaves the message as it was.
    if (gift.kind == TlGiftKind::none)
        return gift.kind;
    // A unique gift leaves regular.stars at 0, so it gives the message no price.
    if (message.amount2 == 0)
        message.amount2 = gift.regular.stars;
    if (message.text.empty())
        message.text = title_of(gift);
    return gift.kind;
}
