/*
 * Slides up to three round buttons in and out at the bottom right corner, and paints and hit-tests
 * them. `advance` turns the public counts and offers into a target for each button and moves its
 * progress by the clock. `box` derives a button's place from that progress alone, and `bounds`,
 * `at` and `draw` go through `box`, so what is painted and what can be clicked agree between two
 * calls of `advance`. The stash button also has a bounce of its own, which outlasts its slide.
 */
#include "gui/chat/view/floating_buttons.h"

#include "gui/draw/paint.h"
#include "gui/draw/shapes.h"

#include <utility>

namespace {

constexpr Duration slide_time = 150ms;
constexpr Duration bounce_time = 429ms;

// In thousandths of the bounce.
constexpr int arrow_appears = 350;
constexpr int icon_jumps = 597;

// For a font of 13.
constexpr int button_side = 42;
constexpr int right_margin = 17;
constexpr int bottom_margin = 15;
constexpr int button_pitch = 66;
constexpr int slide_down = 72;
constexpr int slide_right = 64;
constexpr int jump_height = 4;

constexpr FloatingButton all_buttons[] = {FloatingButton::scroll_down, FloatingButton::mentions,
                                          FloatingButton::stashed_draft};

void draw_counter(RastPort& port, const ViewMetrics& metrics, Rect button, int32_t count, Slot fill) {
    if (count <= 0)
        return;
    const std::string text = count < 10'000 ? std::to_string(count) : "9999+";
    const int height = 11 * (metrics.font_h + 2) / 10;
    // A single digit gets a width equal to the height, so its pill is round.
    const int width = text.size() == 1 ? height : metrics.text_width(text) + metrics.pad_x;
    // The pill is centred on the button's top edge, so half of it stands above the box; `bounds`
    // has to allow for that.
    draw_text_pill(port, {button.center().x - width / 2, button.y - height / 2, width, height}, text, fill,
                   Slot::selection_text);
}

} // namespace

bool FloatingButtons::advance(bool offers_scroll_down) {
    const bool wanted[count] = {offers_scroll_down, mention_count > 0, offers_stash};
    const Duration now = GetUpTime();
    // True on the first call and on the first after `stop`: progress then starts at its target and
    // nothing slides.
    const bool jumps = !std::exchange(m_placed, true);
    bool moving = false;
    for (size_t i = 0; i < count; ++i) {
        Motion& motion = m_motions[i];
        const int target = wanted[i] ? complete : 0;
        if (jumps || target != motion.target) {
            // A button that turns round halfway starts from where it is and takes the full time
            // for the rest. `progress` falls back to 0 here and is computed anew below.
            motion = {.from = jumps ? target : motion.progress, .target = target, .start = now};
            // Only a stash button that slides in bounces. One that is placed at once or goes away
            // drops the start time, which counts as a finished bounce.
            if (all_buttons[i] == FloatingButton::stashed_draft)
                m_bounce_start = wanted[i] && !jumps ? std::optional(now) : std::nullopt;
        }
        const Duration elapsed = std::min(now - motion.start, slide_time);
        // From 0 to 1000, 75 ms into the 150 ms give 500. The cap on `elapsed` makes the last step
        // land exactly on the target.
        motion.progress = motion.from + static_cast<int>((target - motion.from) * elapsed / slide_time);
        moving |= motion.progress != target;
    }
    const Duration bounced = m_bounce_start ? std::min(now - *m_bounce_start, bounce_time) : bounce_time;
    m_bounce = static_cast<int>(complete * bounced / bounce_time);
    return moving || m_bounce < complete;
}

Rect FloatingButtons::box(FloatingButton button, const ViewMetrics& metrics, Rect area) const {
    const auto part_of = [&](int length, int progress) { return metrics.scale(length) * progress / complete; };
    const int side = metrics.scale(button_side);
    const int hidden = complete - progress_of(button);
    Rect box{area.right() - metrics.scale(right_margin) - side, area.bottom() - metrics.scale(bottom_margin) - side,
             side, side};
    // The lowest button comes up from below, the others come in from the right.
    if (button == FloatingButton::scroll_down)
        box.y += part_of(slide_down, hidden);
    else
        box.x += part_of(slide_right, hidden);
    for (const FloatingButton below : all_buttons) {
        // Lower buttons lift this one in proportion to their own progress, so the stack closes
        // smoothly when one leaves: at progress 500 it lifts by 33 of the 66.
        if (below < button)
            box.y -= part_of(button_pitch, progress_of(below));
    }
    return hidden < complete && box.x > area.x && box.bottom() > area.y ? box : Rect{};
}

Rect FloatingButtons::bounds(const ViewMetrics& metrics, Rect area) const {
    Rect all;
    for (const FloatingButton button : all_buttons)
        all = all.united(box(button, metrics, area));
    // The margin takes in the shadow and the counter. An empty rectangle is returned as it is,
    // since growing it would yield an area to paint.
    return all.empty() ? all : all.inset(-metrics.font_h).intersected(area);
}

std::optional<FloatingButton> FloatingButtons::at(Point point, const ViewMetrics& metrics, Rect area) const {
    for (const FloatingButton button : all_buttons) {
        if (box(button, metrics, area).contains(point))
            return button;
    }
    return std::nullopt;
}

void FloatingButtons::draw(RastPort& port, const ViewMetrics& metrics, Rect area) const {
    for (const FloatingButton button : all_buttons) {
        const Rect face = box(button, metrics, area);
        if (face.empty())
            continue;
        const Ink shadow = port.is_true_color() ? Ink(rgb_black) : Slot::bubble_in_shadow;
        icon_draw_centered(port, Icon::button_shadow, face.center(), metrics.font_h, shadow);
        draw_smooth_round_rect(port, face, face.width / 2, Slot::bubble_in);
        if (button == FloatingButton::scroll_down) {
            icon_draw_centered(port, Icon::jump_down, face.center(), metrics.font_h, Slot::secondary);
            draw_counter(port, metrics, face, unread_count, muted ? Slot::secondary : Slot::accent_in);
        } else if (button == FloatingButton::mentions) {
            icon_draw_centered(port, Icon::mention, face.center(), metrics.font_h, Slot::secondary);
            draw_counter(port, metrics, face, mention_count, Slot::accent_in);
        } else {
            draw_stash_icon(port, metrics, face);
        }
    }
}

/// An arrow slides out from under the icon, which then hops.
void FloatingButtons::draw_stash_icon(RastPort& port, const ViewMetrics& metrics, Rect box) const {
    constexpr int sine_unit = 1024;
    // The angle stays 0 up to 597, is about 90 near 798 and reaches 180 at 1000, so the icon rises
    // and is back at rest when the bounce ends.
    const int hop_angle = 180 * std::max(m_bounce - icon_jumps, 0) / (complete - icon_jumps);
    const Point centre = box.center() - Point{0, metrics.scale(jump_height) * paint_sin(hop_angle) / sine_unit};
    icon_draw_centered(port, Icon::stashed_draft, centre, metrics.font_h, Slot::secondary);
    if (m_bounce < arrow_appears)
        return;
    const int band_top = centre.y + metrics.scale(9);
    const int drop = metrics.scale(13) * (m_bounce - arrow_appears) / (complete - arrow_appears);
    // The clip hides the part of the arrow above the band, which makes it seem to emerge from the
    // icon. After the bounce it stays fully lowered.
    const ClipScope band(port, Rect::from_edges(box.x, band_top, box.right(), box.bottom()));
    icon_draw_centered(port, Icon::stashed_draft_arrow, centre + Point{0, drop}, metrics.font_h, Slot::secondary);
}
