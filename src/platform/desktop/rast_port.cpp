/*
 * Draws fills, lines, text, masks and pixel arrays into a bitmap through a clipping region, and
 * copies or scrolls what is there. Drawing calls split their rectangle into the parts that the
 * bitmap's bounds and the layer's clip let through, paint each part on the bitmap's surface, and
 * add it to the layer's damage, which the window's next presenting takes. A pixel holds its colour
 * in the low three bytes; the top byte is 255 in true colour and the pen in a palette bitmap. The
 * surface also keeps records of drawn texts, so code that covers pixels drops the records under
 * them.
 */
#include "platform/desktop/rast_port.h"

#include "base/text_cut.h"
#include "base/verify.h"
#include "platform/desktop/screen.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t color_bits = 0x00FFFFFF;
constexpr uint32_t alpha_bits = 0xFF000000;
constexpr int top_byte = 24;
constexpr uint32_t opaque = 255;

/// Beyond this many separate rectangles, showing their bounding box is cheaper than keeping track of them.
constexpr size_t most_damage_rects = 12;

/// All four channels of `pixel` times `factor` / 255, rounded; two channels share each multiplication.
constexpr uint32_t scale_channels(uint32_t pixel, uint32_t factor) {
    // Each channel gets a 16-bit lane: 255 * 255 + 128 plus the carried 254 stays below 65536, so
    // no lane spills into its neighbour. Adding the high byte back before the shift makes a
    // division by 256 act as one by 255. Channel 200 with factor 128 gives 25728, then 25828, then
    // 100.
    constexpr uint32_t even = 0x00FF00FF;
    constexpr uint32_t half = 0x00800080;
    const uint32_t low = (pixel & even) * factor + half;
    const uint32_t high = (pixel >> 8 & even) * factor + half;
    return ((low + (low >> 8 & even)) >> 8 & even) | ((high + (high >> 8 & even)) & ~even);
}

constexpr uint32_t mix(uint32_t under, uint32_t over, uint32_t coverage) {
    // The two factors add up to 255, so the rounded halves of a channel sum to 255 at most and
    // cannot carry into the next. Whatever the top bytes held, a pen included, is overwritten with
    // 255.
    return alpha_bits | (scale_channels(over, coverage) + scale_channels(under, opaque - coverage));
}

uint32_t palette_pixel(Pen pen) {
    // Pen 3 with colour 0x102030 becomes 0x03102030: the pen can be read back from the top byte,
    // while the low bytes are ready to be shown or mixed.
    return static_cast<uint32_t>(pen) << top_byte | screen().color_map().GetRGB(pen);
}

uint32_t pixel_of_color(const RastPort& port, Rgb color) {
    return port.is_true_color() ? alpha_bits | color : palette_pixel(screen().color_map().nearest_pen(color));
}

uint32_t pixel_of_pen(const RastPort& port, Pen pen) {
    return port.is_true_color() ? alpha_bits | screen().color_map().GetRGB(pen) : palette_pixel(pen);
}

uint32_t foreground_pixel(const RastPort& port) {
    return port.color ? pixel_of_color(port, *port.color) : pixel_of_pen(port, port.pen);
}

void note_damage(RastPort& port, Rect area) {
    if (!port.layer)
        return;
    // Past the limit the damage shrinks to one bounding box. It may then cover pixels that nobody
    // drew, but never misses one that was drawn.
    Region& damage = port.layer->damage;
    damage.add(area);
    if (damage.rects().size() > most_damage_rects)
        damage = damage.bounds();
}

/// Calls `paint` with each part of `area` that clipping lets through.
void for_each_visible_part(RastPort& port, Rect area, auto paint) {
    // Without a bitmap the area is empty and `paint` is not called, so the callbacks may use
    // `port.bitmap` unchecked. They also get no empty part.
    const Rect inside = port.bitmap ? area.intersected(port.bitmap->bounds()) : Rect{};
    const auto paint_part = [&](Rect part) {
        if (part.empty())
            return;
        paint(part);
        note_damage(port, part);
    };
    if (!port.layer || !port.layer->clip)
        return paint_part(inside);
    for (const Rect clip : port.layer->clip->rects())
        paint_part(inside.intersected(clip));
}

/// A caller's array, which lies over `area`.
template <typename Element>
class PlacedArray {
public:
    PlacedArray(std::span<Element> elements, Rect area, int stride)
        : m_first(elements.data()), m_origin(area.origin()), m_stride(stride > 0 ? stride : area.width) {
        // The last row needs only its own width, not a full stride: an area of 10 by 4 with stride
        // 16 needs 3 * 16 + 10 = 58 elements. An empty area needs none.
        VERIFY(area.empty() || elements.size() >= (area.height - 1) * m_stride + area.width,
               "A pixel array is smaller than its rectangle");
    }

    // Takes bitmap coordinates, which must lie inside the area given to the constructor. Callers
    // ensure this by intersecting with that area first.
    Element* at(int x, int y) const { return m_first + (y - m_origin.y) * m_stride + (x - m_origin.x); }

    /// Calls `combine(pixel, element)` for every pixel of `part`.
    void for_each_pixel(auto& surface, Rect part, auto combine) const {
        for (int y = part.y; y < part.bottom(); ++y) {
            auto* pixels = surface.at(part.x, y);
            Element* elements = at(part.x, y);
            for (int x = 0; x < part.width; ++x)
                combine(pixels[x], elements[x]);
        }
    }

private:
    Element* m_first;
    Point m_origin;
    size_t m_stride;
};

void fill(RastPort& port, Rect area, uint32_t pixel) {
    for_each_visible_part(port, area, [&](Rect part) {
        host::Surface& surface = port.bitmap->surface();
        // The first row doubles what it has filled, and the others copy it: block copies beat a store per pixel.
        uint32_t* const first = surface.at(part.x, part.y);
        // With a width of 50, 16 pixels are stored, then 16 and finally 18 are copied. A copy is
        // never longer than what is already filled, so its source and target do not overlap, as
        // `memcpy` demands.
        const int seed = std::min(part.width, 16);
        std::fill_n(first, seed, pixel);
        for (int filled = seed; filled < part.width; filled *= 2)
            std::memcpy(first + filled, first, sizeof(uint32_t) * std::min(filled, part.width - filled));
        for (int y = part.y + 1; y < part.bottom(); ++y)
            std::memcpy(surface.at(part.x, y), first, sizeof(uint32_t) * part.width);
        // The fill hides any text drawn here, so its record must go too.
        surface.forget_texts_under(part);
    });
}

/// The last mix of each coverage: text lies mostly on one colour in one ink, so the edges of its letters mix the same
/// two pixels over and over. Each entry holds the pixels it was mixed from, and so is never wrong, only missed.
class MixCache {
public:
    uint32_t mix(uint32_t under, uint32_t over, uint32_t coverage) {
        // Coverage is the index and must be 0 to 255. An entry is reused only if both pixels
        // match, so the cache may outlive a call and a change of ink.
        Entry& entry = m_entries[coverage];
        if (entry.under != under || entry.over != over)
            entry = {under, over, ::mix(under, over, coverage)};
        return entry.mixed;
    }

private:
    struct Entry {
        uint32_t under = 0;
        uint32_t over = 0;
        uint32_t mixed = alpha_bits; ///< what nothing mixed over nothing gives
    };

    std::array<Entry, opaque + 1> m_entries{};
};

/// Paints `ink`, a pixel of the bitmap's kind, through the part of a mask that lies in `part`.
void paint_mask(BitMap& bitmap, Rect part, const PlacedArray<const uint8_t>& mask, uint32_t ink, uint32_t opacity) {
    if (bitmap.has_palette()) {
        const ColorMap& palette = screen().color_map();
        mask.for_each_pixel(bitmap.surface(), part, [&](uint32_t& pixel, uint32_t coverage) {
            // The division rounds down: 128 at opacity 128 gives 64. Full coverage therefore
            // remains only where mask and opacity are both 255, and a very faint product becomes 0
            // and leaves the pixel alone.
            coverage = coverage * opacity / opaque;
            if (coverage == opaque)
                pixel = ink;
            else if (coverage != 0)
                pixel = palette_pixel(palette.nearest_pen(mix(pixel, ink, coverage)));
        });
        return;
    }
    thread_local MixCache mixes;
    // The reference fetches this thread's cache once, rather than for each pixel in the loops
    // below.
    MixCache& cache = mixes;
    const auto paint = [&](uint32_t& pixel, uint32_t coverage) {
        if (coverage == opaque)
            pixel = ink;
        else if (coverage != 0)
            pixel = cache.mix(pixel, ink, coverage);
    };
    if (opacity == opaque) // letters, mostly
        return mask.for_each_pixel(bitmap.surface(), part, paint);
    mask.for_each_pixel(bitmap.surface(), part,
                        [&](uint32_t& pixel, uint32_t coverage) { paint(pixel, coverage * opacity / opaque); });
}

void record_text(RastPort& port, std::string_view text, Rect box, uint32_t ink) {
    host::DrawnText record;
    // Nothing is painted here; the walk only gathers the bounding box of the visible parts, which
    // may span gaps between clip rectangles. Text that is wholly clipped away leaves no record.
    for_each_visible_part(port, box, [&](Rect part) { record.visible = record.visible.united(part); });
    if (record.visible.empty())
        return;
    record.text = text;
    record.box = box;
    record.color = ink & color_bits;
    record.bold = port.style & FSF_BOLD;
    for (const char character : text)
        record.advances.push_back(port.font->glyph(character, port.style).advance);
    port.bitmap->surface().record_text(std::move(record));
}

void paint_glyphs(RastPort& port, std::string_view text, Rect box, uint32_t ink) {
    // Accents and slanted letters reach a little beyond the line's box.
    const int overhang = box.height / 4 + 1;
    for_each_visible_part(port, box.inset(-overhang), [&](Rect part) {
        // Each visible part walks the text again from its first letter, because a glyph may
        // straddle several parts.
        Point pen{box.x, box.y + port.font->baseline()};
        for (const char character : text) {
            // Later letters start further right still. The overhang is allowed for because a
            // slanted letter can reach back to the left of its pen position: with a part ending at
            // 100 and an overhang of 5, the walk stops at 105.
            if (pen.x - overhang >= part.right())
                break;
            const Glyph& glyph = port.font->glyph(character, port.style);
            const Rect area = glyph.ink.translated(pen);
            // The intersection keeps the painting inside the glyph's own mask, whose rows are as
            // wide as its ink box.
            paint_mask(*port.bitmap, area.intersected(part), {glyph.coverage, area, 0}, ink, opaque);
            pen.x += glyph.advance;
        }
    });
}

} // namespace

// This is the bounding box of the clip, so a clip of several rectangles may still cut away points
// inside it.
Rect RastPort::clip_bounds() const {
    const Rect all = bitmap ? bitmap->bounds() : Rect{};
    return layer && layer->clip ? all.intersected(layer->clip->bounds()) : all;
}

ClipScope::ClipScope(RastPort& port, const Region& region)
    : m_port(port), m_layer(port.layer ? port.layer : &m_borrowed), m_previous(std::move(m_layer->clip)) {
    // Intersecting with the earlier clip means that a nested scope can only narrow it. Scopes on
    // one layer must end in the reverse order of their creation, since each puts back the clip
    // that it found.
    m_layer->clip = m_previous ? m_previous->intersected(region) : region;
    port.layer = m_layer;
}

ClipScope::~ClipScope() {
    m_layer->clip = std::move(m_previous);
    // The borrowed layer dies with this object, so the port must not keep pointing to it. Damage
    // noted in it is dropped.
    if (m_layer == &m_borrowed)
        m_port.layer = nullptr;
}

void RectFill(RastPort& port, Rect area) {
    fill(port, area, foreground_pixel(port));
}

void Draw(RastPort& port, int x, int y) {
    const Point from = port.position;
    const Point way = Point{x, y} - from;
    const uint32_t ink = foreground_pixel(port);
    // The position moves even when clipping hides the whole line or there is no bitmap.
    port.position = {x, y};
    // Horizontal and vertical lines, and single points, are one rectangle; uniting the two end
    // pixels works in either direction.
    if (way.x == 0 || way.y == 0)
        return fill(port, Rect{from.x, from.y, 1, 1}.united({x, y, 1, 1}), ink);

    // One step per pixel of the longer axis leaves no gaps in the line.
    const int steps = std::max(std::abs(way.x), std::abs(way.y));
    const auto along = [steps](int distance, int step) {
        const int64_t rounding = distance < 0 ? -steps / 2 : steps / 2;
        return static_cast<int>((int64_t{distance} * step + rounding) / steps);
    };
    for (int step = 0; step <= steps; ++step)
        fill(port, {from.x + along(way.x, step), from.y + along(way.y, step), 1, 1}, ink);
}

namespace {

LookAlikeSource look_alike_source = nullptr;

// A quick test that lets ordinary text skip the splitting. A hit only means that some byte could
// begin an escape; `for_each_drawn_piece` decides whether one is really there.
bool may_hold_character_escape(std::string_view text) {
    return std::ranges::any_of(text, [](char c) { return character_escape_size(c) != 0; });
}

std::string look_alike_of(std::string_view escape) {
    return look_alike_source ? look_alike_source(character_escape_value(escape)) : "?";
}

/// Calls `each` with each piece of the text: a run of plain bytes, or the escape of a character and its look-alike.
template <typename Each>
void for_each_drawn_piece(std::string_view text, Each each) {
    // Start of the plain run not yet handed out. Two plain bytes, a four-byte escape and one more
    // byte yield the pieces 0 to 2, 2 to 6 and 6 to 7.
    size_t plain = 0;
    for (size_t at = 0; at < text.size();) {
        const std::string_view rest = text.substr(at);
        const size_t size = first_character_size(rest);
        if (size > 1 && character_escape_size(rest.front()) == size) {
            if (at > plain)
                each(text.substr(plain, at - plain), text.substr(plain, at - plain));
            // The look-alike is a temporary string that lives only during this call, so `each`
            // must not keep a view of it.
            each(rest.substr(0, size), look_alike_of(rest.substr(0, size)));
            plain = at + size;
        }
        at += size;
    }
    if (plain < text.size())
        each(text.substr(plain), text.substr(plain));
}

} // namespace

void SetLookAlikeSource(LookAlikeSource source) {
    look_alike_source = source;
}

void DrawText(RastPort& port, std::string_view text) {
    if (!port.font || text.empty())
        return;
    if (may_hold_character_escape(text)) {
        std::string drawn;
        for_each_drawn_piece(text, [&](std::string_view, std::string_view piece) { drawn += piece; });
        // Bytes that resemble an escape but are none come back unchanged; drawing them again would
        // recurse without end.
        if (drawn != text)
            return DrawText(port, drawn);
    }
    const Point start = port.position;
    const Rect box{start.x, start.y - port.font->baseline(), TextLength(port, text), port.font->height()};
    // The position advances before the bitmap is tested, so a port that only measures moves on as
    // well.
    port.position.x = box.right();
    if (!port.bitmap)
        return;

    const uint32_t ink = foreground_pixel(port);
    if (port.mode == JAM2)
        fill(port, box, pixel_of_pen(port, port.background_pen));
    paint_glyphs(port, text, box, ink);
    if (port.style & FSF_UNDERLINED) {
        const int thickness = std::max(1, box.height / 13);
        fill(port, {box.x, start.y + 1 + thickness, box.width, thickness}, ink);
    }
    // The record comes last, because the background and underline fills drop the records beneath
    // them.
    if (screen_exists() && screen().records_text())
        record_text(port, text, box, ink);
}

int TextLength(const RastPort& port, std::string_view text) {
    if (!port.font)
        return 0;
    if (!may_hold_character_escape(text))
        return port.font->width(text, port.style);
    int width = 0;
    for_each_drawn_piece(
        text, [&](std::string_view, std::string_view piece) { width += port.font->width(piece, port.style); });
    return width;
}

int TextFit(const RastPort& port, std::string_view text, int width) {
    if (!port.font)
        return 0;
    if (!may_hold_character_escape(text))
        return port.font->fit(text, width, port.style);
    int fitting = 0;
    // The walk over the pieces cannot be broken off, so this flag makes it ignore all that follows
    // the first piece that does not fit.
    bool full = false;
    for_each_drawn_piece(text, [&](std::string_view source, std::string_view piece) {
        if (full)
            return;
        const bool is_escape = source != piece;
        const int piece_width = port.font->width(piece, port.style);
        if (piece_width <= width) {
            width -= piece_width;
            // Counts bytes of the caller's text, not of the look-alike, which may differ in
            // length.
            fitting += static_cast<int>(source.size());
            return;
        }
        full = true;
        if (!is_escape)
            fitting += port.font->fit(source, width, port.style);
    });
    return fitting;
}

void FillPixelArray(RastPort& port, Rect area, Rgb color) {
    fill(port, area, pixel_of_color(port, color));
}

void WritePixelArray(RastPort& port, Rect area, std::span<const uint32_t> pixels, int stride) {
    VERIFY(port.is_true_color(), "Colours cannot be written into a palette bitmap");
    const PlacedArray source(pixels, area, stride);
    for_each_visible_part(port, area, [&](Rect part) {
        host::Surface& surface = port.bitmap->surface();
        // The top byte of the caller's value is ignored and replaced with 255.
        source.for_each_pixel(surface, part, [](uint32_t& pixel, uint32_t color) { pixel = alpha_bits | color; });
        surface.forget_texts_under(part);
    });
}

void BlendPixelArray(RastPort& port, Rect area, std::span<const uint32_t> pixels, int stride) {
    VERIFY(port.is_true_color(), "Colours cannot be blended into a palette bitmap");
    const PlacedArray source(pixels, area, stride);
    for_each_visible_part(port, area, [&](Rect part) {
        host::Surface& surface = port.bitmap->surface();
        source.for_each_pixel(surface, part, [](uint32_t& pixel, uint32_t color) {
            // The colour is already multiplied by its alpha, so only the pixel beneath is scaled:
            // 0x80400000 over 0xFF0000FF gives 0xFF40007F. No channel may exceed the alpha, or the
            // sum would carry into the next channel.
            const uint32_t alpha = color >> top_byte;
            if (alpha == opaque)
                pixel = color;
            else if (alpha != 0)
                pixel = alpha_bits | (color + scale_channels(pixel, opaque - alpha));
        });
        // One element, at the centre, stands for the whole part: if it is opaque, the texts
        // beneath count as covered; otherwise their records stay.
        if (*source.at(part.center().x, part.center().y) >> top_byte == opaque)
            surface.forget_texts_under(part);
    });
}

void BlendMask(RastPort& port, Rect area, std::span<const uint8_t> mask, Rgb color, uint8_t opacity, int stride) {
    const PlacedArray source(mask, area, stride);
    const uint32_t ink = pixel_of_color(port, color);
    for_each_visible_part(port, area, [&](Rect part) { paint_mask(*port.bitmap, part, source, ink, opacity); });
}

void ReadPixelArray(const RastPort& port, Rect area, std::span<uint32_t> pixels, int stride) {
    if (!port.bitmap)
        return;
    // Reading is limited by the bitmap's bounds alone; the layer's clip plays no part.
    PlacedArray(pixels, area, stride)
        .for_each_pixel(port.bitmap->surface(), area.intersected(port.bitmap->bounds()),
                        [](uint32_t pixel, uint32_t& color) { color = alpha_bits | pixel; });
}

void WriteChunkyPixels(RastPort& port, Rect area, std::span<const uint8_t> pens, int stride) {
    VERIFY(!port.is_true_color(), "Pens can only be written into a palette bitmap");
    const PlacedArray source(pens, area, stride);
    for_each_visible_part(port, area, [&](Rect part) {
        host::Surface& surface = port.bitmap->surface();
        source.for_each_pixel(surface, part, [](uint32_t& pixel, uint8_t pen) { pixel = palette_pixel(pen); });
        surface.forget_texts_under(part);
    });
}

void ReadPixelArray8(const RastPort& port, Rect area, std::span<uint8_t> pens, int stride) {
    // A port without a bitmap counts as true colour, so this check also ensures that there is a
    // bitmap to read.
    VERIFY(!port.is_true_color(), "Pens can only be read from a palette bitmap");
    PlacedArray(pens, area, stride)
        .for_each_pixel(port.bitmap->surface(), area.intersected(port.bitmap->bounds()),
                        [](uint32_t pixel, uint8_t& pen) { pen = static_cast<uint8_t>(pixel >> top_byte); });
}

void BltBitMapRastPort(const BitMap& source, Rect area, RastPort& port, Point to) {
    const Point shift = to - area.origin();
    // The shift is undone for each visible part to find its source: with a shift of (40, 10), a
    // part at (60, 25) is read from (20, 15).
    for_each_visible_part(port, area.translated(shift),
                          [&](Rect part) { BltBitMap(source, part.translated(-shift), *port.bitmap, part.origin()); });
}

void ScrollRaster(RastPort& port, Rect area, int dx, int dy) {
    // Pixels outside the clip's bounding box are neither moved nor brought in. Without a bitmap
    // nothing remains, and the call ends here.
    area = area.intersected(port.clip_bounds());
    if (area.empty())
        return;
    // `kept` is where surviving pixels land and `source` where they come from. Scrolling 100 rows
    // up by 10 keeps rows 0 to 89, read from 10 to 99. A shift as large as the area keeps nothing,
    // and all of it is filled below.
    const Rect kept = area.intersected(area.translated({-dx, -dy}));
    const Rect source = kept.translated({dx, dy});
    const bool is_split = port.layer && port.layer->clip && port.layer->clip->rects().size() > 1;
    if (is_split && dx == 0) {
        // Rectangles taken from the side that the pixels come from: none overwrites what a later one has yet to read.
        std::vector<Rect> parts = port.layer->clip->rects();
        // Content moving up is copied from the top rectangle down, and content moving down from
        // the bottom one up.
        std::ranges::sort(parts, [dy](Rect one, Rect other) { return dy > 0 ? one.y < other.y : one.y > other.y; });
        for (const Rect clip : parts) {
            const Rect part = clip.intersected(kept);
            if (part.empty())
                continue;
            BltBitMap(*port.bitmap, part.translated({0, dy}), *port.bitmap, part.origin());
            // This copy goes straight to the bitmap, past `for_each_visible_part`, so the damage
            // is noted by hand.
            note_damage(port, part);
        }
    } else if (is_split) {
        // One clip rectangle's copy could overwrite what the next one has yet to read.
        BitMap before(source.size(), port.bitmap->depth());
        BltBitMap(*port.bitmap, source, before, {});
        BltBitMapRastPort(before, before.bounds(), port, kept.origin());
    } else {
        BltBitMapRastPort(*port.bitmap, source, port, kept.origin());
    }

    Region uncovered(area);
    // A diagonal scroll leaves an L-shaped rest, hence the loop over several strips.
    uncovered.remove(kept);
    for (const Rect strip : uncovered.rects())
        fill(port, strip, pixel_of_pen(port, port.background_pen));
}
