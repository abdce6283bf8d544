#include "gui/draw/gift_paint.h"

#include "core/palette.h"
#include "gui/draw/coverage_mask.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/lru_cache.h"
#include "gui/draw/scale.h"

#include <array>
#include <string>

namespace {

constexpr size_t cached_tiles = 16;
constexpr int shadow_darkness = 77;
constexpr Rgb sale_ribbon_light = 0x4AB44A;
constexpr Rgb sale_ribbon_dark = 0x5598DB;
constexpr Rgb badge_top_color = 0xA767FF;
constexpr Rgb badge_bottom_color = 0xDB5C9D;

enum class SymbolSize : uint8_t { small, large };

struct PatternSymbol {
    int x, y; // thousandths of the pattern's field
    SymbolSize size;
    int opacity_tenths;
};

using enum SymbolSize;
constexpr PatternSymbol pattern_symbols[] = {
    {500, 66, small, 2},  {177, 168, small, 2}, {822, 168, small, 2}, {370, 168, large, 3}, {630, 168, large, 3},
    {277, 308, small, 3}, {723, 308, small, 3}, {130, 420, small, 2}, {870, 420, small, 2}, {270, 533, large, 3},
    {730, 533, large, 3}, {200, 730, small, 2}, {800, 730, small, 2}, {302, 825, large, 3}, {698, 825, large, 3},
    {500, 876, large, 2}, {144, 936, small, 2}, {856, 936, small, 2},
};

/// Everything that a saved card depends on, besides its base image.
struct CardKey {
    GiftLook gift;
    int font_height;
    int sticker_top;
    Rect pill;
    std::string ribbon_text;
    const TextFont* ribbon_font;
    Rgb border_color;

    bool operator==(const CardKey&) const = default;
};

struct TileKey {
    GiftLook gift;
    GiftTileStyle style;
    bool dark_theme;
    std::string ribbon_text;
    int ribbon_font_height;

    bool operator==(const TileKey&) const = default;
};

struct PaintedTile {
    ArgbImage image;
    std::optional<TilePill> pill;
    bool complete = false;
};

struct ShadowKey {
    TileShape shape;
    int font_height;
    Rgb surround;

    bool operator==(const ShadowKey&) const = default;
};

struct PainterState {
    std::optional<CardKey> card_key; // none while the saved card is incomplete
    ArgbImage card_base;
    ArgbImage card; // without the bubble, which changes more often
    ArgbImage card_with_bubble;
    LruCache<TileKey, PaintedTile> tiles{cached_tiles};
    std::optional<ShadowKey> shadow_key;
    ArgbImage shadow;
    ArgbImage illustration;
};

PainterState state;

const ArgbImage* sticker_pixels(uint32_t picture, int size) {
    return img_get_pixels(picture, {size, size}, PictureShape::own_alpha());
}

/// Asks for the gift's sticker before its pattern, so that it is the first to arrive.
void request_sticker(const GiftLook& gift, int size) {
    if (gift.model_picture != 0)
        sticker_pixels(gift.model_picture, size);
}

/// False while the picture is missing.
bool paint_sticker(ArgbImage& canvas, const GiftLook& gift, int size, int top) {
    if (gift.model_picture == 0)
        return true;
    const ArgbImage* sticker = sticker_pixels(gift.model_picture, size);
    if (sticker)
        paint_sprite_blit(canvas, *sticker, {(canvas.width - size) / 2, top});
    return sticker != nullptr;
}

/// Scatters the gift's symbol over `field`. False while the picture is missing.
bool paint_pattern(ArgbImage& canvas, const GiftLook& gift, Rect field, std::array<int, 2> sizes, Rect clip) {
    if (gift.pattern_picture == 0)
        return true;
    for (const SymbolSize pass : {small, large}) {
        const int size = sizes[static_cast<size_t>(pass)];
        const ArgbImage* sprite = sticker_pixels(gift.pattern_picture, size);
        if (!sprite)
            return false;
        for (const PatternSymbol& symbol : pattern_symbols) {
            if (symbol.size != pass)
                continue;
            const Point at{field.x + field.width * symbol.x / 1000 - size / 2,
                           field.y + field.height * symbol.y / 1000 - size / 2};
            paint_blend(canvas, *sprite, at, symbol.opacity_tenths * 255 / 10, gift.pattern_color, clip);
        }
    }
    return true;
}

struct RadialGradient {
    Rgb center_color;
    Rgb edge_color;
    int radius;
};

void paint_backdrop(ArgbImage& canvas, Rect shape, int corner_radius, RadialGradient gradient) {
    const Point center = shape.center();
    for_each_pixel(canvas, shape, [&](Point at, Argb& pixel) {
        const int distance = paint_distance(at.x - center.x, at.y - center.y);
        const Rgb color = distance < gradient.radius
                              ? paint_lerp_color(gradient.center_color, gradient.edge_color, distance, gradient.radius)
                              : gradient.edge_color;
        paint_mix(pixel, color, paint_round_coverage(at, shape, corner_radius) * 255 / full_coverage);
    });
}

/// The frame between a rounded rectangle and the one `thickness` inside it.
void paint_frame(ArgbImage& canvas, Rect outer, int outer_radius, int thickness, int inner_radius, Rgb color) {
    const Rect inner = outer.inset(thickness);
    for_each_pixel(canvas, outer, [&](Point at, Argb& pixel) {
        const int coverage =
            paint_round_coverage(at, outer, outer_radius) - paint_round_coverage(at, inner, inner_radius);
        paint_mix(pixel, color, coverage * 255 / full_coverage);
    });
}

Rgb ribbon_band_color(Rgb edge_color, Rgb pattern_color) {
    return paint_lerp_color(edge_color, pattern_color, 128, 255);
}

/// Lays the ribbon across the top right corner of `area`.
void paint_ribbon(ArgbImage& canvas, GiftRibbon ribbon, RibbonStyle style, Rect area) {
    if (ribbon.text.empty() || !ribbon.font)
        return;
    const CoverageMask text = draw_bold_text_mask(*ribbon.font, ribbon.text, 2);
    paint_ribbon_text(canvas, text, style, {area.right(), area.y}, area);
}

/// False while a picture is missing.
bool paint_card(ArgbImage& canvas, const GiftLook& gift, const GiftCardLayout& layout, GiftRibbon ribbon, Rgb border) {
    const FontScale scale{layout.font_height};
    const int sticker_size = scale(96);
    const Rect whole = bounds_of(canvas);
    const Rect face = whole.inset(scale(10));
    request_sticker(gift, sticker_size);

    // The border lies beneath the face, so that no seam opens between their soft edges.
    paint_round_rect(canvas, whole.inset(scale(6)), scale(18), border, 255);
    paint_backdrop(canvas, face, scale(14), {gift.center_color, gift.edge_color, face.height / 2});
    const bool has_pattern = paint_pattern(canvas, gift, whole.inset(-whole.width / 12), {scale(17), scale(20)}, face);
    paint_ribbon(canvas, ribbon, {ribbon_band_color(gift.edge_color, gift.pattern_color), gift.text_color}, face);
    const bool has_sticker = paint_sticker(canvas, gift, sticker_size, layout.sticker_top);
    paint_round_rect(canvas, layout.pill, layout.pill.height / 2, gift.pattern_color, 128);
    return has_pattern && has_sticker;
}

/// How far `position` lies outside the range from `start` up to `end`.
int distance_outside(int position, int start, int end) {
    return std::max({start - position, position - end + 1, 0});
}

/// A tile's surroundings with the card's soft shadow: the same for every tile of a grid.
const ArgbImage& tile_shadow(const GiftTileStyle& style, const CardMetrics& metrics, int radius) {
    const ShadowKey key{style.shape, style.font_height, style.surround};
    if (state.shadow_key == key)
        return state.shadow;

    const int drop = FontScale{style.font_height}(1);
    const Rect core =
        Rect{metrics.margin, metrics.margin + drop, metrics.card.width, metrics.card.height}.inset(radius);
    const int reach = std::max(2, 3 * metrics.margin / 4);
    state.shadow_key = key;
    state.shadow = ArgbImage(metrics.tile.width, metrics.tile.height);
    for_each_pixel(state.shadow, bounds_of(state.shadow), [&](Point at, Argb& pixel) {
        const int distance =
            paint_distance(distance_outside(at.x, core.x, core.right()), distance_outside(at.y, core.y, core.bottom()));
        const int nearness = std::clamp(reach + radius - distance, 0, reach);
        pixel = opaque(style.surround);
        paint_mix(pixel, rgb_black, nearness * nearness * shadow_darkness / (reach * reach));
    });
    return state.shadow;
}

RibbonStyle tile_ribbon_style(const GiftLook& gift, const GiftTileStyle& style, Rgb edge_color) {
    if (style.shape == TileShape::square && gift.price != 0)
        return {draw_theme_is_dark() ? sale_ribbon_dark : sale_ribbon_light, style.surround, true};
    return {ribbon_band_color(edge_color, gift.pattern_color), rgb_white, false};
}

std::optional<TilePill> paint_price_pill(ArgbImage& canvas, const GiftLook& gift, const GiftTileStyle& style,
                                         Rect card) {
    const bool tall = style.shape == TileShape::tall;
    if (style.pill_content_width <= 0 || (!tall && gift.price == 0))
        return std::nullopt;

    const FontScale scale{style.font_height};
    const int width = style.pill_content_width + scale(16);
    const int height = style.font_height + scale(8);
    const Rect area{(canvas.width - width) / 2, card.height - scale(tall ? 12 : 4) - height, width, height};
    paint_round_rect(canvas, area, height / 2, tall ? rgb_white : gift.pattern_color, tall ? 51 : 204);
    return TilePill{area, !tall && gift.in_second_currency};
}

PaintedTile paint_tile(const GiftLook& gift, const GiftTileStyle& style, GiftRibbon ribbon) {
    const FontScale scale{style.font_height};
    const CardMetrics metrics = paint_card_metrics(style.font_height, style.shape);
    const Rect card{metrics.margin, metrics.margin, metrics.card.width, metrics.card.height};
    const int radius = scale(12);
    const int sticker_size = scale(80);
    request_sticker(gift, sticker_size);

    ArgbImage canvas = tile_shadow(style, metrics, radius);
    const Rgb center_color = gift.has_backdrop ? gift.center_color : style.surround;
    const Rgb edge_color = gift.has_backdrop ? gift.edge_color : style.surround;
    paint_backdrop(canvas, card, radius, {center_color, edge_color, card.width / 2});

    const Rect field{card.x - card.width / 3, card.y, card.width + 2 * (card.width / 3), card.height};
    const bool has_pattern = !gift.has_backdrop || paint_pattern(canvas, gift, field, {scale(11), scale(13)}, card);
    if (style.selected)
        paint_frame(canvas, card.inset(scale(3)), radius - scale(3), scale(5) - scale(3), radius - scale(5),
                    style.surround);

    const int sticker_top = card.y + (style.shape == TileShape::tall ? scale(22) : (card.height - sticker_size) / 2);
    const bool has_sticker = paint_sticker(canvas, gift, sticker_size, sticker_top);
    paint_ribbon(canvas, ribbon, tile_ribbon_style(gift, style, edge_color), card.inset(-1));

    if (gift.in_second_currency && gift.second_currency_amount != 0) {
        const Rect dot{card.x + scale(2) + (style.selected ? scale(6) : 0), card.y + scale(2), scale(24), scale(24)};
        paint_round_rect(canvas, dot, dot.width / 2, gift.pattern_color, 255);
    }
    const std::optional<TilePill> pill = paint_price_pill(canvas, gift, style, card);
    return {std::move(canvas), pill, has_pattern && has_sticker};
}

void paint_badge(ArgbImage& canvas, Rect badge) {
    for_each_pixel(canvas, badge, [&](Point at, Argb& pixel) {
        const Rgb color =
            paint_lerp_color(badge_top_color, badge_bottom_color, at.y - badge.y, std::max(1, badge.height - 1));
        paint_mix(pixel, color, paint_round_coverage(at, badge, badge.width / 2) * 255 / full_coverage);
    });
}

} // namespace

int paint_bubble_coverage(const GiftCardLayout& layout, Point pixel) {
    const FontScale scale{layout.font_height};
    const Rect& bubble = layout.bubble;
    const Rect body{bubble.x * subpixels, bubble.y * subpixels, bubble.width * subpixels, bubble.height * subpixels};
    const int radius = std::min(scale(10), bubble.height / 2) * subpixels;
    const Rect core = body.inset(radius);
    const int tail_width = scale(4) * subpixels;
    const int tail_height = scale(5) * subpixels;
    const Rect tail_strip{body.x - tail_width, body.bottom() - tail_height, tail_width + radius, tail_height};

    const auto covers = [&](Point sample) {
        if (tail_strip.contains(sample))
            return (sample.x - tail_strip.x) * tail_height >= (body.bottom() - sample.y) * tail_width;
        const int dx = std::max({core.x - sample.x, sample.x - core.right(), 0});
        const int dy = std::max({core.y - sample.y, sample.y - core.bottom(), 0});
        const bool above_tail = sample.x < core.x && sample.y >= core.bottom();
        return body.contains(sample) && (above_tail || dx * dx + dy * dy <= radius * radius);
    };

    int coverage = 0;
    for (int y = 2; y < subpixels; y += 4) {
        for (int x = 2; x < subpixels; x += 4)
            coverage += covers({pixel.x * subpixels + x, pixel.y * subpixels + y});
    }
    return coverage;
}

void paint_bubble(ArgbImage& canvas, const GiftCardLayout& layout) {
    constexpr int fill_opacity = 42;
    constexpr int outline_opacity = 128;
    const auto coverage_at = [&](int x, int y) { return paint_bubble_coverage(layout, {x, y}); };

    if (!layout.bubble.empty()) {
        for_each_pixel(canvas, layout.bubble.inset(-FontScale{layout.font_height}(5)), [&](Point at, Argb& pixel) {
            const int coverage = coverage_at(at.x, at.y);
            if (coverage == 0)
                return;
            const int least_nearby = std::min({coverage_at(at.x - 1, at.y), coverage_at(at.x + 1, at.y),
                                               coverage_at(at.x, at.y - 1), coverage_at(at.x, at.y + 1)});
            paint_mix(pixel, rgb_white, coverage * fill_opacity / full_coverage);
            paint_mix(pixel, rgb_white, (coverage - least_nearby) * outline_opacity / full_coverage);
        });
    }
    paint_badge(canvas, layout.badge);
}

GiftCard paint_gift_card(const GiftLook& gift, const GiftCardLayout& layout, const ArgbImage& base, GiftRibbon ribbon,
                         Rgb border_color) {
    const CardKey key{gift,        layout.font_height, layout.sticker_top, layout.pill, std::string(ribbon.text),
                      ribbon.font, border_color};
    if (state.card_key != key || state.card_base != base) {
        state.card_base = base;
        state.card = base;
        const bool complete = paint_card(state.card, gift, layout, ribbon, border_color);
        state.card_key = complete ? std::optional(key) : std::nullopt;
    }
    state.card_with_bubble = state.card;
    paint_bubble(state.card_with_bubble, layout);
    return {state.card_with_bubble, state.card_key.has_value()};
}

CardMetrics paint_card_metrics(int font_height, TileShape shape) {
    const FontScale scale{font_height};
    const int margin = scale(10);
    const Size card{scale(107), scale(shape == TileShape::tall ? 164 : 108)};
    return {
        .margin = margin,
        .card = card,
        .tile = {card.width + 2 * margin, card.height + 2 * margin},
        .column_gap = margin,
        .row_gap = scale(8),
        .grid_side_margin = scale(11),
        .grid_top_margin = scale(4),
        .grid_bottom_margin = scale(24),
    };
}

GiftTile paint_gift_tile(const GiftLook& gift, const GiftTileStyle& style, GiftRibbon ribbon) {
    const TileKey key{gift, style, draw_theme_is_dark(), std::string(ribbon.text),
                      ribbon.font ? ribbon.font->height() : 0};
    PaintedTile* tile = state.tiles.find(key);
    if (!tile)
        tile = &state.tiles.insert(key, {});
    if (!tile->complete)
        *tile = paint_tile(gift, style, ribbon);
    return {tile->image, tile->pill, tile->complete};
}

const ArgbImage* paint_picture(int size) {
    if (size <= 0)
        return nullptr;
    if (state.illustration.width != size)
        state.illustration = artwork_render(Artwork::gift, size, size);
    return &state.illustration;
}

void paint_free() {
    state = {};
}
