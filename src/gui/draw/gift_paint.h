#pragma once

#include "gui/draw/paint.h"

#include <optional>
#include <string_view>

// Pictures of collectible gifts: the large card of the gift window and the tiles of a grid. Stickers and pattern
// symbols come from the image cache and may be missing at first; the result then says that it is not complete.

class TextFont;

/// What the painters need to know of a gift.
struct GiftLook {
    uint64_t id = 0;
    bool has_backdrop = false;       ///< Without one, a tile takes the colour of its surroundings.
    bool in_second_currency = false; ///< Priced in the second currency.
    uint32_t model_picture = 0;      ///< Picture id of the sticker in the middle; 0 for none.
    uint32_t pattern_picture = 0;    ///< Picture id of the repeated symbol; 0 for none.
    Rgb center_color = 0;
    Rgb edge_color = 0;
    Rgb pattern_color = 0;
    Rgb text_color = 0;
    uint32_t price = 0; ///< 0 when it is not for sale.
    uint64_t second_currency_amount = 0;

    bool operator==(const GiftLook&) const = default;
};

/// The text across a card's corner. No ribbon is drawn without a text or without a font.
struct GiftRibbon {
    std::string_view text;
    const TextFont* font = nullptr;
};

/// Where things lie on a gift card. An empty rectangle leaves its element out.
struct GiftCardLayout {
    int font_height = 0;
    int sticker_top = 0;
    Rect pill{};   ///< A translucent pill in the pattern colour.
    Rect bubble{}; ///< A faint speech bubble, its tail at the lower left.
    Rect badge{};  ///< A purple-to-pink disc.
};

struct GiftCard {
    const ArgbImage& image; ///< The painter's own; valid until the next card or `paint_free`.
    bool complete;
};

/// Paints a card over `base`, which holds the screen beneath it and gives the card its size.
GiftCard paint_gift_card(const GiftLook& gift, const GiftCardLayout& layout, const ArgbImage& base, GiftRibbon ribbon,
                         Rgb border_color);

/// How many of the pixel's sixteen samples lie in the layout's speech bubble.
int paint_bubble_coverage(const GiftCardLayout& layout, Point pixel);

/// Paints the layout's speech bubble and badge.
void paint_bubble(ArgbImage& canvas, const GiftCardLayout& layout);

enum class TileShape : uint8_t { square, tall };

/// Sizes of a grid of gift tiles.
struct CardMetrics {
    int margin = 0; ///< Around the card inside its tile, where the shadow falls.
    Size card{};
    Size tile{}; ///< The card with its margins.
    int column_gap = 0;
    int row_gap = 0;
    int grid_side_margin = 0;
    int grid_top_margin = 0;
    int grid_bottom_margin = 0;
};

CardMetrics paint_card_metrics(int font_height, TileShape shape);

struct GiftTileStyle {
    TileShape shape = TileShape::square;
    int font_height = 0;
    int pill_content_width = 0; ///< Width of what the caller will draw on the price pill; 0 for no pill.
    Rgb surround = 0;
    bool selected = false;

    bool operator==(const GiftTileStyle&) const = default;
};

/// The price pill of a tile, left empty for the caller to draw on.
struct TilePill {
    Rect area{};
    bool in_second_currency = false;
};

struct GiftTile {
    const ArgbImage& image; ///< The painter's own; valid until the next tile or `paint_free`.
    std::optional<TilePill> pill;
    bool complete;
};

GiftTile paint_gift_tile(const GiftLook& gift, const GiftTileStyle& style, GiftRibbon ribbon);

/// The built-in gift illustration; valid until another size is asked for or `paint_free`. Null for no size.
const ArgbImage* paint_picture(int size);

/// Frees every picture that the painter keeps.
void paint_free();
