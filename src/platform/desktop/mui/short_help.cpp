/*
 * Shows a tooltip once the pointer has rested on an object. A hover over an object starts or
 * restarts the wait, unless the wait for that same object is already over. When the timer ends, an
 * overlay window opens near the pointer and the text is drawn into it; dismissing stops the timer
 * and destroys the window.
 */
#include "platform/desktop/mui/short_help.h"

#include "platform/desktop/mui/window.h"
#include "platform/desktop/raw_window.h"
#include "platform/desktop/screen.h"

#include <algorithm>
#include <cmath>

namespace mui {

namespace {

constexpr Duration rest_time = 700ms;

// For an unscaled desktop.
constexpr Size padding{8, 5};
constexpr int corner_radius = 5;
constexpr int below_pointer = 20;

std::vector<uint8_t> rounded_mask(Size size, int radius) {
    // How far a pixel's centre lies beyond the straight part of an edge.
    const auto into_corner = [radius](int pixel, int length) {
        return std::max(0.0, radius - (std::min(pixel, length - 1 - pixel) + 0.5));
    };
    std::vector<uint8_t> mask;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const double distance = std::hypot(into_corner(x, size.width), into_corner(y, size.height));
            // Coverage fades over one pixel at the arc. With radius 5, pixel (0, 0) lies 6.36 away
            // and gets 0, pixel (1, 1) lies 4.95 away and gets 140, and pixel (5, 0) on the
            // straight edge gets 255.
            mask.push_back(static_cast<uint8_t>(255 * std::clamp(radius + 0.5 - distance, 0.0, 1.0)));
        }
    }
    return mask;
}

Rect place_near_pointer(Size size) {
    const Point pointer = screen().pointer();
    const int gap = screen().scaled(below_pointer);
    // With a gap of 20, a height of 23 and a screen 1080 high, a pointer at 100 puts the top at
    // 120, but one at 1070 puts it above, at 1037.
    const bool fits_below = pointer.y + gap + size.height <= screen().height();
    return Rect::at({std::max(0, std::min(pointer.x, screen().width() - size.width)),
                     fits_below ? pointer.y + gap : pointer.y - gap / 2 - size.height},
                    size);
}

} // namespace

ShortHelp::ShortHelp() = default;
ShortHelp::~ShortHelp() = default;

void ShortHelp::hover(Area* object) {
    // While the timer runs, each move restarts it. Once it has stopped, moves over the same object
    // change nothing, so a dismissed tooltip stays away.
    if (object == m_object.get() && object && !m_rest.is_running())
        return;
    dismiss();
    m_object = object;
    if (object)
        m_rest.start_once(rest_time, [this] { show(); });
}

void ShortHelp::dismiss() {
    m_rest.stop();
    m_bubble.reset();
}

void ShortHelp::show() {
    // The object may have been destroyed or hidden, or the pointer may have left it, during the
    // wait.
    if (!m_object || !m_object->is_shown() || !m_object->visible_box().contains(m_object->window()->raw()->mouse()))
        return;
    const std::string text(m_object->get(MUIA_ShortHelp));
    const TextFont& font = screen().font();
    const Point margin{screen().scaled(padding.width), screen().scaled(padding.height)};
    const Size size{font.width(text) + 2 * margin.x, font.height() + 2 * margin.y};
    m_bubble = std::make_unique<RawWindow>(WindowSpec{.kind = WindowKind::overlay, .box = place_near_pointer(size)});

    RastPort& port = m_bubble->rast_port();
    BlendMask(port, Rect::at({}, size), rounded_mask(size, screen().scaled(corner_radius)),
              color_of(ColorRole::tooltip));
    SetAColor(port, color_of(ColorRole::tooltip_text));
    Move(port, margin.x, margin.y + font.baseline());
    DrawText(port, text);
}

} // namespace mui
