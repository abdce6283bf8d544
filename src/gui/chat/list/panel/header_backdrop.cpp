/*
 * Paints what lies behind a profile's picture: first the background, then the pattern over it, all
 * clipped to the header. The background is one flat colour, with a round gradient behind the
 * picture if the two colours differ. The gradient is computed pixel by pixel, so the last one is
 * kept between calls. The pattern's places and strengths follow from the picture's square and the
 * port's font height.
 */
#include "gui/chat/list/panel/header_backdrop.h"

#include "gui/chat/list/model/metrics.h"
#include "gui/chat/list/panel/header_colors.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/paint.h"
#include "gui/draw/pens.h"
#include "gui/draw/shapes.h"

#include <utility>

namespace {

struct Gradient {
    Rgb edge = 0;
    Rgb center = 0;
    int radius = 0;

    bool operator==(const Gradient&) const = default;
};

/// The square round the gradient's circle; outside it there is only the edge colour.
const ArgbImage& gradient_image(Gradient wanted) {
    // One image serves all headers and is rebuilt when a colour or the radius changes. The
    // reference that is returned shows the new gradient after such a call, so it should be used at
    // once.
    static Gradient cached;
    static ArgbImage image;
    // The new values are stored while the old ones are compared. A first request that equals the
    // defaults gets the empty image, which fits its radius of 0.
    if (std::exchange(cached, wanted) == wanted)
        return image;
    const int radius = wanted.radius;
    image = ArgbImage(2 * radius, 2 * radius);
    for_each_pixel(image, bounds_of(image), [&](Point at, Argb& pixel) {
        // The distance is capped at the radius, so the square's corners get the pure edge colour
        // and merge with the fill around them. With a radius of 60, a pixel 30 away lies halfway
        // between the colours.
        const int distance = std::min(paint_distance(at.x - radius, at.y - radius), radius);
        pixel = opaque(paint_lerp_color(wanted.center, wanted.edge, distance, radius));
    });
    return image;
}

void draw_background(RastPort& port, Rect header, Point center, HeaderColors::Background background) {
    draw_fill_rect(port, header, draw_rgb_ink(background.edge, Slot::header_bg));
    // The flat fill is enough for equal colours, and it is all that a screen without true colour
    // gets.
    if (background.center == background.edge || !port.is_true_color())
        return;
    // The circle is as high as the header but centred on the picture, so it may reach past the
    // header. The caller's clip cuts it there.
    const int radius = header.height / 2;
    const ArgbImage& image = gradient_image({background.edge, background.center, radius});
    WritePixelArray(port, bounds_of(image).translated(center - Point{radius, radius}), image.pixels);
}

std::array<Point, 18> pattern_points(Rect picture, int font_height) {
    // Takes tenths of a pixel at the design font and scales them with the font: 128 gives 12 at
    // design_font_height and 25 at twice that.
    const auto tenths = [font_height](int size) { return font_height * size / (10 * design_font_height); };
    const auto [x, y] = picture.center();
    // The offsets start from half the picture's width, so the points stay outside a round picture
    // of any size.
    const int half = picture.width / 2;
    const int near = half + tenths(128);
    const int far = half + tenths(384);
    const int near_rise = half / 2 + tenths(64);
    const int far_rise = near * 9397 / 10000; // The sine of 70 degrees.
    const int crown = far - tenths(96);
    const int outer = far + tenths(64);
    return {{
        {x, y - half - tenths(192)},
        {x, y + half + tenths(192)},
        {x - near, y - near_rise},
        {x + near, y - near_rise},
        {x - near, y + near_rise},
        {x + near - tenths(40), y + near_rise},
        {x - far, y},
        {x + far, y},
        {x - far / 2, y - crown},
        {x + far / 2, y - crown},
        {x - far / 2, y + crown},
        {x + far / 2, y + crown},
        {x - outer, y - far_rise},
        {x + outer, y - far_rise},
        {x - outer, y + far_rise},
        {x + outer, y + far_rise},
        {x - half - tenths(768), y},
        {x + half + tenths(768), y},
    }};
}

/// In thousandths. The pattern fades with the distance from the picture, and again where the name begins.
int pattern_strength(Point point, Rect picture, const ListMetrics& sizes) {
    const int reach = sizes.scaled(160);
    const Point offset = point - picture.center();
    // Runs from 500 at the picture's centre down to 0 at the reach: with a reach of 160, a point
    // 80 away gets 250.
    const int strength = std::max(reach - paint_distance(offset.x, offset.y), 0) * 500 / reach;
    const int fade = sizes.scaled(56);
    // The second fade starts a little below the picture and is complete one fade length further
    // down. Halfway through it, the 250 becomes 125.
    const int below_name = std::clamp(point.y - picture.bottom() - sizes.scaled(8), 0, fade);
    return strength * (fade - below_name) / fade;
}

void draw_pattern(RastPort& port, Rect header, Rect picture, const HeaderColors& colors) {
    const ListMetrics sizes{.font_height = port.text_height()};
    const int side = sizes.scaled(16);
    for (const Point point : pattern_points(picture, sizes.font_height)) {
        // A strength of 250 with an opacity of 255 gives 63. Points that come to 0 are skipped, so
        // their picture is not asked for.
        const int opacity = pattern_strength(point, picture, sizes) * colors.pattern_opacity / 1000;
        if (opacity > 0)
            img_draw_tinted(port, point - Point{side / 2, side / 2}, side, colors.pattern, colors.pattern_color,
                            opacity, header);
    }
}

} // namespace

void draw_header_backdrop(RastPort& port, Rect header, Rect picture, const HeaderColors& colors) {
    // Has to stay in force for both steps, since the gradient and the pattern's pictures can cross
    // the header's edges.
    const ClipScope clipped(port, header);
    if (colors.background)
        draw_background(port, header, picture.center(), *colors.background);
    else
        draw_fill_rect(port, header, Slot::header_bg);
    if (colors.pattern != 0)
        draw_pattern(port, header, picture, colors);
}
