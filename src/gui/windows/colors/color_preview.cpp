// The colour preview's frame: its kinds of part, their clicks, the page tabs and the button bar.

#include "gui/windows/colors/color_preview.h"

#include "core/peer_colors.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/pixels.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/kit/formats.h"
#include "gui/windows/colors/color_texts.h"
#include "gui/windows/colors/preview_layout.h"
#include "platform/desktop/region.h"
#include "platform/host/keys.h"
#include "texts/colors.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives the free functions the same v(size) notation as the class's own v(), measured from a text
// height instead of the object's font.
struct Scale {
    int h;
    int operator()(int size) const { return FontScale{h}(size); }
};

// Capitals for button labels, byte by byte as Latin-1: 0xE9 (é) becomes 0xC9 (É). 0xF7 is left out
// because it is the division sign, and 0xDF and 0xFF stay as they are, having no capital in that
// set. Text past 63 bytes is cut off.
std::string upper(std::string_view text) {
    std::string result(text.substr(0, 63));
    for (char& letter : result) {
        // Through unsigned char, since a plain char may be signed and the accented letters would
        // then compare as negative numbers.
        const auto code = static_cast<unsigned char>(letter);
        if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7))
            letter = static_cast<char>(code - 32);
    }
    return result;
}

} // namespace

int colorwin_icon_text(RastPort& port, Point baseline, std::string_view format, Icon icon, std::string_view value,
                       Ink ink, bool draw) {
    // The first placeholder is looked for in lower case, then in upper case, because callers pass
    // whole formats through upper(), which turns "%s" into "%S".
    size_t place = format.find("%s");
    if (place == std::string_view::npos)
        place = format.find("%S");
    // With no placeholder, place is npos and the min takes the whole format as the text before the
    // icon. The value and the tail are then left out.
    const std::string_view before = format.substr(0, std::min(place, format.size()));
    const std::string_view after = place == std::string_view::npos ? std::string_view() : format.substr(place + 2);
    const int h = port.text_height();
    const int gap = FontScale{h}(2);
    int x = baseline.x;
    // Measuring and drawing take the same steps and differ only in how x moves on, so a width
    // measured first matches what is drawn afterwards.
    const auto text = [&](std::string_view part) {
        if (draw)
            x = draw_text(port, {x, baseline.y}, part, ink);
        else
            x += draw_text_width(port, part);
    };
    text(before);
    if (draw)
        icon_draw(port, icon, {x + gap, baseline.y - port.text_baseline()}, h, ink);
    // An icon may be wider than it is high, as the star is.
    x += icon_width(icon, h) + 2 * gap;
    if (place != std::string_view::npos) {
        text(value);
        text(after);
    }
    return x - baseline.x;
}

ColorPreview::ColorPreview() {
    paint_own_background();
    // These events suit the initial kind, the page tabs; setting MUIA_ColorPreview_Kind replaces
    // them.
    listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
    set_quietly(MUIA_CycleChain, true);
}

void ColorPreview::dispatch(mui::Request& request) {
    request.setter(MUIA_ColorPreview_Kind, [this](PartKind kind) {
        m_kind = kind;
        // Only the gift grid hears moves, for dragging its tabs; the wallpaper's row has nothing to press.
        const bool takes_input = kind != PartKind::wallpaper;
        listen(!takes_input              ? 0
               : kind == PartKind::gifts ? IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_RAWKEY
                                         : IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
        // A part that takes no input also leaves the Tab cycle, so the focus cannot stop where no
        // key would do anything.
        set_quietly(MUIA_CycleChain, takes_input);
    });
    ThemedArea::dispatch(request);
}

// Besides returning the height, the gift grid's branch records it in the state for the page, so a
// later call can fall back on it while a collection is still loading.
int ColorPreview::height() const {
    if (m_kind != PartKind::gifts)
        return colorwin_part_height(m_kind, font());
    ColorWinState& state = colorwin_state();
    const int page = static_cast<int>(state.page);
    const std::vector<const GiftRecord*> gifts = colorwin_visible_gifts(state.page);
    const bool type_collection = state.collection[static_cast<size_t>(page)] != 0;
    // The inner box can still be narrower than the part will be, as before the first layout, so
    // the grid is measured at no less than the part's minimum width.
    const int width = std::max(inner_box().width, v(preview_part_width));
    const GiftGrid grid = gift_grid(font().height(), width, type_collection);
    const auto page_of =
        std::ranges::find(state.gift_pages, state.collection[static_cast<size_t>(page)], &GiftPage::id);
    // A collection with no page in the list yet counts as still loading, not as empty.
    const bool done = page_of != state.gift_pages.end() && page_of->done;
    int height = 0;
    if (!gifts.empty()) {
        // Three cards to a row, rounded up: 7 gifts give (7 + 2) / 3 = 3 rows with 2 gaps between
        // them.
        const int rows = (static_cast<int>(gifts.size()) + 2) / 3;
        height = grid.strip_height + rows * grid.card_height + (rows - 1) * grid.gap + 2 * grid.margin;
    } else if (!done) {
        // While nothing has arrived, the page keeps its last height, so that switching collections
        // does not make the window shrink and grow again. The strip and its margins are the least
        // it takes.
        height = std::max(state.grid_height[static_cast<size_t>(page)], grid.strip_height + 2 * grid.margin);
    } else if (!type_collection) {
        // The picture, the wrapped text and the line that leads to the gifts on sale.
        const int lines = static_cast<int>(colorwin_wrap(font(), cat_text(Text::colors_no_gifts), v(316)).size());
        height = grid.strip_height + v(120) + (lines + 1) * font().height() + 2 * grid.margin;
    } else {
        height = grid.strip_height + 2 * grid.margin;
    }
    state.grid_height[static_cast<size_t>(page)] = height;
    return height;
}

// The width may grow without limit from the part's minimum, but the height is fixed to what the
// present state needs. A change of state that alters the height therefore needs a new layout, not
// just a redraw.
void ColorPreview::ask_min_max(mui::MinMax& size) {
    const int width = v(preview_part_width);
    size.width.add(width, width, MUI_MAXMAX);
    size.height.add_fixed(height());
}

void ColorPreview::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    const Rect box = inner_box();
    if (box.empty())
        return;
    RastPort& port = rast_port();
    const PictureTarget target(*this);
    // Both conditions must hold: an ordinary update without the flag redraws the whole part. In an
    // animation step, kinds other than the profile and the gifts draw nothing, and the key ring is
    // not drawn again either.
    if (kind == mui::DrawKind::update && colorwin_state().update_only) {
        // Only what moves: the worn gift beside the name, the sparkles round the prices.
        if (m_kind == PartKind::profile)
            draw_header_animation(port);
        else if (m_kind == PartKind::gifts)
            draw_sparkles(port);
        return;
    }
    switch (m_kind) {
    case PartKind::page_tabs:
        draw_tabs(port, box);
        break;
    case PartKind::name:
        draw_name(port, box);
        break;
    case PartKind::buttons:
        draw_buttons(port, box);
        break;
    case PartKind::profile:
        draw_profile(port, box);
        break;
    case PartKind::gifts:
        draw_gifts(port, box);
        break;
    case PartKind::wallpaper:
    case PartKind::emoji_status:
    case PartKind::emoji_pack:
        draw_setting_row(port, box);
        break;
    }
    // Read after the part is drawn, because the link rectangles among the targets are those of the
    // last drawing. Targets are relative to the inner box and are moved to its origin for the
    // ring.
    const std::vector<Rect> targets = key_targets();
    if (const std::optional<size_t> focused = is_active() ? m_focus.index(targets.size()) : std::nullopt)
        draw_key_ring(port, targets[*focused].translated(box.origin()), v(2), v(2));
}

// Page tabs

namespace {

struct Tabs {
    Rect track;
    Rect profile;
    Rect name;
};

// Drawing, clicks and key targets all take their rectangles from here, so they cannot drift apart.
// Drawing passes the real box, the other two a box at 0,0, which gives positions relative to the
// part.
Tabs tabs_layout(const RastPort& port, Rect box) {
    const Scale v{port.text_height()};
    // The labels are measured in bold on a copy of the port, which leaves the caller's text style
    // alone.
    RastPort bold = port;
    SetSoftStyle(bold, FSF_BOLD);
    const int profile = draw_text_width(bold, cat_text(Text::colors_profile_tab)) + 2 * v(16);
    const int name = draw_text_width(bold, cat_text(Text::colors_name_tab)) + 2 * v(16);
    const int height = v(48) - 2 * v(6);
    // Centres both tabs as one block: in a box 400 wide at x 0, tabs of 90 and 70 start at (400 -
    // 160) / 2 = 120, and the second one at 210.
    const int x = box.x + (box.width - profile - name) / 2;
    Tabs tabs;
    tabs.track = {x, box.y + v(6), profile + name, height};
    tabs.profile = {x, box.y + v(6), profile, height};
    tabs.name = {x + profile, box.y + v(6), name, height};
    return tabs;
}

/// The tab track as pixels: a pill in the background colour with a soft shadow round it, reaching `reach` pixels out,
/// and a faint line along its inner edge. The image is the track grown by `reach` on every side.
ArgbImage track_pixels(Size track, int reach, Rgb background, bool dark) {
    // The picture starts out opaque in the panel's colour and everything is mixed into that, so it
    // can be put over the filled panel without transparency.
    ArgbImage image(track.width + 2 * reach, track.height + 2 * reach, opaque(background));
    const double radius = track.height / 2.0;
    const double top = reach;
    const double middle = reach + radius;
    const double bottom = reach + track.height;
    const double left_centre = reach + radius;
    // The max keeps the right centre from falling left of the left one when the track is narrower
    // than it is high; std::clamp below needs its bounds in order.
    const double right_centre = reach + std::max(radius, track.width - radius);
    // Turns a distance into the share of a pixel that is covered, which softens the edge: 1 from
    // half a pixel inside, 0.5 on the outline, 0 from half a pixel outside.
    const auto covered = [](double distance) { return std::clamp(0.5 - distance, 0.0, 1.0); };
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The distance from the pill's outline: negative inside.
            const double px = x + 0.5;
            const double py = y + 0.5;
            // The nearest point on the line between the centres of the two round ends. Its
            // distance from the pixel, less the radius, is the distance to the outline, for the
            // straight sides and the ends alike.
            const double along = std::clamp(px, left_centre, right_centre);
            const double distance = std::hypot(px - along, py - middle) - radius;
            const double inside = covered(distance);
            Argb& pixel = image.at(x, y);
            if (distance > -0.5 && distance < reach) {
                const double out = std::max(distance, 0.0);
                // The shadow fades with the square of the remaining way: with a reach of 8, a
                // pixel 4 out has a fall of 0.5 and gets 46 * 0.25, rounded to 12. The factor 1 -
                // inside keeps it off the pill itself.
                const double fall = (reach - out) / reach;
                paint_mix(pixel, rgb_black, static_cast<int>(std::lround(46.0 * fall * fall * (1.0 - inside))));
            }
            // The line is the outline's innermost pixel: covered by the pill, not by the pill one pixel smaller.
            const double line = inside - covered(distance + 1.0);
            if (line <= 0.0)
                continue;
            if (!dark) {
                paint_mix(pixel, rgb_black, static_cast<int>(std::lround(20.0 * line)));
                continue;
            }
            // On a dark theme the line is light and varies with height: 40 at the top edge,
            // falling to nothing at the middle, then rising to 20 at the bottom edge.
            const double alpha =
                py < middle ? 40.0 * (middle - py) / (middle - top) : 20.0 * (py - middle) / (bottom - middle);
            paint_mix(pixel, rgb_white, static_cast<int>(std::lround(std::clamp(alpha, 0.0, 40.0) * line)));
        }
    }
    return image;
}

// The last track picture, shared by all parts, since computing it for each pixel on every redraw
// would be wasteful. The inputs hold everything the picture depends on; a new parameter of
// track_pixels must be added to them, or a stale picture would be drawn.
struct TrackCache {
    ArgbImage pixels;
    std::tuple<Size, int, Rgb, bool> inputs;
} track_cache;

} // namespace

void ColorPreview::draw_tabs(RastPort& port, Rect box) {
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    const Tabs tabs = tabs_layout(port, box);
    const bool dark = draw_theme_is_dark();
    bool drawn = false;
    if (port.is_true_color() && img_can_draw(port)) {
        const int reach = v(8);
        const auto inputs = std::tuple{tabs.track.size(), reach, draw_color(Slot::panel_bg), dark};
        if (track_cache.pixels.empty() || track_cache.inputs != inputs) {
            track_cache.pixels = track_pixels(tabs.track.size(), reach, draw_color(Slot::panel_bg), dark);
            track_cache.inputs = inputs;
        }
        // The picture is larger than the track by the reach on each side, so it starts that much
        // further up and left.
        drawn = img_draw_pixels(port, track_cache.pixels, tabs.track.origin() - Point{reach, reach});
    }
    // Reached on screens without true colour and also when drawing the pixels fails. A pill one
    // pixel larger in the divider colour under the real one leaves a thin outline instead of the
    // shadow.
    if (!drawn) {
        draw_smooth_round_rect(port, tabs.track.inset(-1), (tabs.track.height + 2) / 2, pens()[Slot::divider]);
        draw_smooth_round_rect(port, tabs.track, tabs.track.height / 2, pens()[Slot::panel_bg]);
    }
    const bool on_profile = colorwin_state().page == ColorPage::profile;
    const Rect selected = (on_profile ? tabs.profile : tabs.name).inset(v(4));
    draw_smooth_round_rect(port, selected, selected.height / 2, Ink(dark ? 0x1D2A39 : 0xE3F1FA));
    const FontScope bold(port, FSF_BOLD);
    for (const auto& [tab, label, chosen] : {std::tuple{tabs.profile, Text::colors_profile_tab, on_profile},
                                             std::tuple{tabs.name, Text::colors_name_tab, !on_profile}})
        draw_text(port, {tab.x + v(16), centered_baseline(port, tab)}, cat_text(label),
                  chosen ? pens()[Slot::name_blue] : pens()[Slot::secondary]);
}

bool ColorPreview::click_tabs(Point at) {
    const Tabs tabs = tabs_layout(rast_port(), {0, 0, inner_box().width, inner_box().height});
    if (tabs.profile.contains(at))
        colorwin_set_page(ColorPage::profile);
    else if (tabs.name.contains(at))
        colorwin_set_page(ColorPage::name);
    else
        return false;
    return true;
}

// The button bar

void ColorPreview::draw_buttons(RastPort& port, Rect box) {
    const ColorWinState& state = colorwin_state();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    // click_buttons and key_targets work out the same rectangle relative to the part, so a change
    // to these sizes must be made in all three places.
    const Rect button{box.x + v(22), box.y + v(11), box.width - 2 * v(22), v(42)};
    draw_smooth_round_rect(port, button, v(6), pens()[Slot::selection_bg]);
    const Ink text = pens()[Slot::selection_text];
    const size_t page = static_cast<size_t>(state.page);
    const FontScope bold(port, FSF_BOLD);
    if (!state.choice.buy_first[page]) {
        const bool wear = state.page == ColorPage::profile && state.choice.profile_gift;
        const std::string label = upper(cat_text(wear ? Text::colors_wear : Text::colors_apply));
        const int label_width = draw_text_width(port, label);
        const bool lock = !state.channel_mode && !state.premium;
        // The lock stands on the baseline as high as the capitals, a blank's width before them.
        const int lock_size = port.text_baseline();
        // Without a lock the extra width is 0 and the label is centred alone. With a button 300
        // wide, a label of 80 and a lock taking 18, the pair starts 101 in and the label at 119.
        const int icon = lock ? lock_size + v(6) : 0;
        const int x = button.x + (button.width - label_width - icon) / 2;
        const int baseline = centered_baseline(port, button);
        if (lock)
            icon_draw(port, Icon::premium_lock, {x, baseline - lock_size - 1}, lock_size,
                      Ink(peercolor_blend(draw_color(Slot::selection_text), draw_color(Slot::selection_bg), 170)));
        draw_text(port, {x + icon, baseline}, label, text);
        return;
    }
    // Relies on buy_first being set for a page only while that page has a gift chosen, as the gift
    // is read without a check.
    const GiftRecord& gift = page == 0 ? *state.choice.profile_gift : *state.choice.name_gift;
    const std::string price = colorwin_group_digits(static_cast<uint64_t>(gift.resale_stars));
    // Each line is centred, its icon just before the amount.
    const auto line = [&](Rect area, std::string_view format, Icon icon, std::string_view value, Ink ink) {
        // The first pass only measures, from the origin; the second draws at the x that centres
        // that width in the area.
        const int width = colorwin_icon_text(port, {}, format, icon, value, ink, false);
        colorwin_icon_text(port, {area.x + (area.width - width) / 2, centered_baseline(port, area)}, format, icon,
                           value, ink, true);
    };
    // A gift sold only in Grams shows that amount, with its worth in Stars on a second line if
    // there is one. Other gifts show the price in Stars alone.
    if (gift.resale_ton_only && gift.resale_ton != 0) {
        const std::string grams = colorwin_nano_text(static_cast<uint64_t>(gift.resale_ton));
        if (gift.resale_stars <= 0)
            return line(button, upper(cat_text(Text::gift_buy_for)), Icon::gram, grams, text);
        // The two areas overlap so that the lines sit closer together: in a button 42 high with
        // v(2) at 2, their centres are at 11.5 and 29.5, 18 apart instead of 21.
        line({button.x, button.y, button.width, button.height / 2 + v(2)}, cat_text(Text::gift_buy_for), Icon::gram,
             grams, text);
        line({button.x, button.y + button.height / 2 - v(2), button.width, button.height / 2},
             cat_text(Text::colors_equals), Icon::star_small, price,
             Ink(peercolor_blend(draw_color(Slot::selection_text), draw_color(Slot::selection_bg), 153)));
        return;
    }
    line(button, upper(cat_text(Text::gift_buy_for)), Icon::star, price, text);
}

// The same call serves applying, wearing and buying; the label drawn on the button does not decide
// what happens here.
bool ColorPreview::click_buttons(Point at) {
    const Rect button{v(22), v(11), inner_box().width - 2 * v(22), v(42)};
    if (!button.contains(at))
        return false;
    colorwin_done();
    return true;
}

// The order of the list is the order in which Tab goes through it. Key presses click the middle of
// a target, so each rectangle's centre must be a point that the part's click method accepts.
std::vector<Rect> ColorPreview::key_targets() const {
    if (!is_shown())
        return {};
    switch (m_kind) {
    case PartKind::page_tabs: {
        const Tabs tabs = tabs_layout(rast_port(), {0, 0, inner_box().width, inner_box().height});
        return {tabs.profile, tabs.name};
    }
    case PartKind::buttons:
        return {{v(22), v(11), inner_box().width - 2 * v(22), v(42)}};
    case PartKind::name:
        return name_targets();
    case PartKind::profile:
        return profile_targets();
    case PartKind::gifts:
        return gift_targets();
    case PartKind::wallpaper:
    case PartKind::emoji_status:
    case PartKind::emoji_pack:
        return row_targets();
    }
    return {};
}

void ColorPreview::go_active() {
    m_focus.enter(key_targets().size());
    if (m_kind == PartKind::gifts)
        show_keyed_gift_tab();
    redraw();
}

void ColorPreview::go_inactive() {
    m_focus.leave();
    redraw();
}

mui::EventResult ColorPreview::handle_event(const IntuiMessage& message) {
    if (message.kind == IDCMP_RAWKEY) {
        // Return or Space on a target is a click in its middle.
        const std::vector<Rect> targets = key_targets();
        // The result has two layers: empty means the key is not for this part, an empty inner
        // value means the ring may have moved, and an index means that target is to be clicked.
        const auto chosen = m_focus.take_key(message, is_active(), targets.size());
        if (!chosen)
            return mui::EventResult::pass;
        if (*chosen)
            click_at(targets[**chosen].center());
        else if (m_kind == PartKind::gifts)
            show_keyed_gift_tab();
        // The click may have hidden the part, which must then not be drawn.
        if (is_shown())
            redraw();
        return mui::EventResult::eat;
    }
    const Rect box = inner_box();
    const Point at{message.mouse.x - box.x, message.mouse.y - box.y};
    if (m_kind == PartKind::gifts) {
        const int strip = gift_grid(font().height(), box.width, false).strip_height;
        const bool in_strip = at.y >= 0 && at.y < strip;
        // Once a drag is active it gets all mouse events, even outside the strip, so it also sees
        // the release. Otherwise it takes only a press within the strip, and such a press never
        // reaches m_press below.
        if (colorwin_state().tab_drag.active
            || (message.is_button(SELECTDOWN) && in_strip && draw_point_in_object(*this, message.mouse)))
            return handle_gift_drag(message, at);
    }
    // A click counts when the button comes up again over the part: several clicks open a chooser or a requester,
    // which must not get the release of the press that opened it.
    if (message.is_button(SELECTDOWN)) {
        if (!draw_point_in_object(*this, message.mouse))
            return mui::EventResult::pass;
        m_press = at;
        return mui::EventResult::eat;
    }
    if (!message.is_button(SELECTUP) || !m_press)
        return mui::EventResult::pass;
    // Taken out before anything else is done, so one press leads to one click at most, and a
    // release outside the part forgets it.
    const Point pressed = *std::exchange(m_press, std::nullopt);
    if (!draw_point_in_object(*this, message.mouse))
        return mui::EventResult::pass;
    // A press on a swatch, a row or a link that is dragged off it to another does nothing.
    const std::vector<Rect> targets = key_targets();
    // A press on the Profile tab released over the Name tab is swallowed here. A press that hit no
    // target still goes on to click_at, which decides for itself.
    const auto on_pressed = std::ranges::find_if(targets, [&](const Rect& target) { return target.contains(pressed); });
    if (on_pressed != targets.end() && !on_pressed->contains(at))
        return mui::EventResult::eat;
    return click_at(pressed) ? mui::EventResult::eat : mui::EventResult::pass;
}

// The single way from a mouse click or a key to the kind's own handler. False means that nothing
// was hit, and a mouse release is then passed on.
bool ColorPreview::click_at(Point at) {
    bool used = false;
    switch (m_kind) {
    case PartKind::page_tabs:
        used = click_tabs(at);
        break;
    case PartKind::name:
        used = click_name(at);
        break;
    case PartKind::buttons:
        used = click_buttons(at);
        break;
    case PartKind::profile:
        used = click_profile(at);
        break;
    case PartKind::gifts:
        used = click_gifts(at);
        break;
    case PartKind::wallpaper:
        break;
    case PartKind::emoji_status:
    case PartKind::emoji_pack:
        used = click_setting_row(at);
        break;
    }
    return used;
}
