/*
 * Decodes the colours and emoji statuses of peers. There is a full decoder and a brief one for
 * both; the full ones fill PeerLook or EmojiStatusBlock, the brief ones return just a number or id
 * and little more. Colour vectors go through one shared function that keeps a limited number of
 * entries but counts them all. Single RGB values and vector entries are masked to 24 bits.
 */
#include "tl/peer_look.h"

#include "tl/object.h"

#include <algorithm>

namespace {

// Limits colour numbers to 0 to 63, so that number + 1 is at most 64 and fits the uint8_t fields
// of PeerLook.
constexpr uint32_t color_number_mask = 63;
constexpr size_t max_listed_colors = 64;
constexpr size_t max_stripes = 3;
constexpr size_t max_profile_colors = 4;
constexpr size_t max_status_title_size = 47;

// Clearing the top byte also keeps a real colour from ever equaling PeerLook::no_dark_accent,
// which has all 32 bits set.
uint32_t read_rgb(TlObject& object, TlField field) {
    return object.u32(field) & tl_rgb_mask;
}

/// Gives the number of colours kept.
uint8_t read_stripes(TlObject& color, TlField field, std::array<uint32_t, max_stripes>& stripes) {
    // The array's size is passed as the capacity, so the copy below cannot run past its end. The
    // returned count tells how many entries were written.
    const std::vector<uint32_t> listed = color.read(field, tl_decode_color_vector, stripes.size());
    std::copy(listed.begin(), listed.end(), stripes.begin());
    return static_cast<uint8_t>(listed.size());
}

void read_collectible_color(TlObject& color, PeerLook& look) {
    // A collectible colour has no number, and 0 marks it as not set.
    look.color = 0;
    look.collectible_id = color.u64(TlField::collectible_id);
    look.gift_emoji_id = color.u64(TlField::gift_emoji_id);
    look.background_emoji_id = color.u64(TlField::background_emoji_id);
    look.accent_color = read_rgb(color, TlField::accent_color);
    look.color_count = read_stripes(color, TlField::colors, look.colors);
    // Zero would be a valid black, so a missing dark accent needs a value outside the 24-bit
    // range.
    look.dark_accent_color =
        color.has(TlField::dark_accent_color) ? read_rgb(color, TlField::dark_accent_color) : PeerLook::no_dark_accent;
    look.dark_color_count = read_stripes(color, TlField::dark_colors, look.dark_colors);
}

} // namespace

void tl_decode_peer_color(TlReader& reader, PeerLook& look, PeerColorUse use) {
    TlObject color{reader, TlType::PeerColor};
    const bool is_name = use == PeerColorUse::name;
    // Only the name half has room for a collectible colour. For a profile it is read past and the
    // look stays unchanged.
    if (color.is(tl_id::peer_color_collectible) && is_name)
        read_collectible_color(color, look);
    if (!color.is(tl_id::peer_color))
        return;

    // The references select the half to write, so the other half keeps its values.
    uint8_t& number = is_name ? look.color : look.profile_color;
    uint64_t& emoji_id = is_name ? look.background_emoji_id : look.profile_background_emoji_id;
    // Shifted by one so that 0 can mean no colour: number 5 is stored as 6, number 0 as 1, and a
    // missing field as 0.
    number = color.has(TlField::color) ? (color.u32(TlField::color) & color_number_mask) + 1 : 0;
    emoji_id = color.u64(TlField::background_emoji_id);
}

TlPeerColorBrief tl_decode_peer_color_brief(TlReader& reader) {
    TlObject color{reader, TlType::PeerColor};
    if (!color.is(tl_id::peer_color))
        return {};
    // Here the number is not shifted as in PeerLook: colour 5 stays 5, and -1 stands for none.
    return {color.i32(TlField::color, -1), color.u64(TlField::background_emoji_id)};
}

EmojiStatusBlock tl_decode_emoji_status(TlReader& reader) {
    TlObject status{reader, TlType::EmojiStatus};
    EmojiStatusBlock block;
    // Without a document there is nothing to show, so the block stays all zero.
    if (!status.has(TlField::document_id))
        return block;
    block.collectible_id = status.u64(TlField::collectible_id);
    block.document_id = status.u64(TlField::document_id);
    block.title = status.text(TlField::title, max_status_title_size);
    block.pattern_document_id = status.u64(TlField::pattern_document_id);
    block.center_color = read_rgb(status, TlField::center_color);
    block.edge_color = read_rgb(status, TlField::edge_color);
    block.pattern_color = read_rgb(status, TlField::pattern_color);
    block.text_color = read_rgb(status, TlField::text_color);
    block.until = status.i32(TlField::until);
    return block;
}

TlEmojiStatusBrief tl_decode_emoji_status_brief(TlReader& reader) {
    TlObject status{reader, TlType::EmojiStatus};
    // The end date is taken from the plain form only, whereas the full decoder above keeps it for
    // a collectible status too.
    return {status.u64(TlField::document_id), status.is(tl_id::emoji_status) ? status.i32(TlField::until) : 0};
}

std::vector<uint32_t> tl_decode_color_vector(TlReader& reader, size_t capacity) {
    std::vector<uint32_t> colors;
    // Entries beyond the capacity are still consumed, which leaves the reader at the end of the
    // vector and makes the count complete. With capacity 3 and 5 entries, 3 are returned and the
    // count is 5.
    const uint32_t count = reader.each([&] {
        const uint32_t color = reader.u32() & tl_rgb_mask;
        if (colors.size() < capacity)
            colors.push_back(color);
    });
    if (count > max_listed_colors)
        reader.fail();
    return colors;
}

TlPeerColorSet tl_decode_peer_color_set(TlReader& reader) {
    TlObject source{reader, TlType::HelpPeerColorSet};
    TlPeerColorSet set;
    // Read with the large limit so that an overlong list can be noticed. Cut to 3 at once, a list
    // of 4 would pass for a valid one; here its size of 4 clears it. The three lists below are
    // simply cut.
    set.name_colors = source.read(TlField::colors, tl_decode_color_vector, max_listed_colors);
    if (set.name_colors.size() > max_stripes)
        set.name_colors.clear();
    set.palette = source.read(TlField::palette_colors, tl_decode_color_vector, max_profile_colors);
    set.background = source.read(TlField::bg_colors, tl_decode_color_vector, max_profile_colors);
    set.story = source.read(TlField::story_colors, tl_decode_color_vector, max_profile_colors);
    return set;
}
