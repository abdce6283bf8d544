#pragma once

#include "platform/desktop/bitmap.h"
#include "platform/desktop/font.h"
#include "platform/desktop/region.h"

#include <optional>
#include <span>

/// Clipping for a bitmap, and the record of what was drawn into it. Every window has one; an off-screen bitmap needs
/// one only to be clipped to less than its bounds.
struct Layer {
    std::optional<Region> clip;
    Region damage;
};

/// Whether text leaves its background alone (JAM1) or fills it with the background pen (JAM2).
enum DrawMode : uint8_t { JAM1, JAM2 };

/// Where and how to draw: a plain value that may be copied. Without a bitmap it only measures text.
/// Every drawing call clips, to the bitmap and to the layer, whatever its coordinates.
struct RastPort {
    BitMap* bitmap = nullptr;
    Layer* layer = nullptr;
    const TextFont* font = nullptr;
    Pen pen = 1;
    std::optional<Rgb> color; ///< Stands in for `pen` until the next `SetAPen`.
    Pen background_pen = 0;
    DrawMode mode = JAM1;
    FontStyle style = FS_NORMAL;
    Point position;

    /// True without a bitmap.
    bool is_true_color() const { return !bitmap || !bitmap->has_palette(); }
    int text_height() const { return font ? font->height() : 0; }
    int text_baseline() const { return font ? font->baseline() : 0; }
    /// Nothing outside this rectangle can be drawn at present.
    Rect clip_bounds() const;
};

/// Narrows the clipping of a RastPort's layer for as long as it lives. A RastPort without a layer borrows one.
class [[nodiscard]] ClipScope {
public:
    ClipScope(RastPort& port, const Region& region);
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

private:
    RastPort& m_port;
    Layer m_borrowed;
    Layer* m_layer;
    std::optional<Region> m_previous;
};

// State

inline void SetAPen(RastPort& port, Pen pen) {
    port.pen = pen;
    port.color.reset();
}
/// Draws with a colour in place of a pen; a palette bitmap gets the nearest pen.
inline void SetAColor(RastPort& port, Rgb color) {
    port.color = color;
}
inline void SetBPen(RastPort& port, Pen pen) {
    port.background_pen = pen;
}
inline void SetDrMd(RastPort& port, DrawMode mode) {
    port.mode = mode;
}
inline void SetFont(RastPort& port, const TextFont& font) {
    port.font = &font;
}
inline void SetSoftStyle(RastPort& port, FontStyle style) {
    port.style = style;
}
inline void Move(RastPort& port, int x, int y) {
    port.position = {x, y};
}

// Drawing with the current pen

void RectFill(RastPort& port, Rect area);
/// Both corners are included.
inline void RectFill(RastPort& port, int x0, int y0, int x1, int y1) {
    RectFill(port, Rect::from_corners(x0, y0, x1, y1));
}
/// A line from the current position to (x, y), both included, which becomes the current position.
void Draw(RastPort& port, int x, int y);

// Text

/// What a character escape of the program's text (`base/text_cut.h`) is drawn as: Latin-1 text.
using LookAlikeSource = std::string (*)(char32_t code_point);
/// Until a source is given, each such character is drawn as "?".
void SetLookAlikeSource(LookAlikeSource source);

/// Draws Latin-1 text with the current position on its baseline, and moves the position to its end. A character
/// escape is drawn as its look-alike.
void DrawText(RastPort& port, std::string_view text);
int TextLength(const RastPort& port, std::string_view text);
/// How many bytes from the start of `text` fit into `width` pixels; a character escape fits whole or not at all.
int TextFit(const RastPort& port, std::string_view text, int width);

// Pixels. An array covers `area`, row after row; `stride` is the distance between its rows in elements, and 0 stands
// for the width of `area`. What clipping cuts off is skipped.

void FillPixelArray(RastPort& port, Rect area, Rgb color);
/// Replaces the pixels with 0x..RRGGBB values. True colour only.
void WritePixelArray(RastPort& port, Rect area, std::span<const uint32_t> pixels, int stride = 0);
/// Lays premultiplied 0xAARRGGBB pixels over the bitmap. True colour only.
void BlendPixelArray(RastPort& port, Rect area, std::span<const uint32_t> pixels, int stride = 0);
/// Paints `color` through a mask of coverages 0 to 255, which `opacity` scales. A palette bitmap gets the nearest
/// pen to each mixture.
void BlendMask(RastPort& port, Rect area, std::span<const uint8_t> mask, Rgb color, uint8_t opacity = 255,
               int stride = 0);
/// Reads 0xFFRRGGBB values from a bitmap of any depth. Elements outside the bitmap stay as they are.
void ReadPixelArray(const RastPort& port, Rect area, std::span<uint32_t> pixels, int stride = 0);

/// Writes pens. Palette bitmaps only.
void WriteChunkyPixels(RastPort& port, Rect area, std::span<const uint8_t> pens, int stride = 0);
/// Reads pens. Palette bitmaps only; elements outside the bitmap stay as they are.
void ReadPixelArray8(const RastPort& port, Rect area, std::span<uint8_t> pens, int stride = 0);

// Moving pixels

/// Copies `area` of `source`, which has the depth of the port's bitmap, to `to`.
void BltBitMapRastPort(const BitMap& source, Rect area, RastPort& port, Point to);
/// Moves the contents of `area` left by `dx` and up by `dy`; the background pen fills what is uncovered.
void ScrollRaster(RastPort& port, Rect area, int dx, int dy);
