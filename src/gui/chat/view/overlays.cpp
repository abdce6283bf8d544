/*
 * Draws what lies over the messages or stands in for them: a notice with an optional button, the
 * pill or card of an empty view, and a pill that points to the name in a forwarded line. No layout
 * is kept between calls; each one works out its boxes from the metrics and the area. A notice's
 * drawing and its hit test both go through `lay_out`, so they agree as long as they are given the
 * same metrics and area. Texts with marks are turned into runs and broken into lines by
 * `MessageText`.
 */
#include "gui/chat/view/overlays.h"

#include "gui/chat/view/paint_text.h"
#include "gui/draw/color.h"
#include "gui/draw/shapes.h"
#include "texts/chat_view.h"

namespace {

constexpr size_t most_notice_lines = 8;
// Stands at the very start of an empty view's text and is removed before drawing. Anywhere else
// the same character toggles a link in the marked text of a card.
constexpr char pill_mark = '\x02';
constexpr int link_pill_alpha = 178;
constexpr int notice_shade = 50; ///< Percent.

// For a font of 13.
constexpr int widest_notice = 480;
constexpr int widest_notice_with_button = 380;
constexpr int notice_margin = 13;
constexpr Size notice_padding{19, 13};
constexpr int notice_button_padding = 12;
constexpr int card_margin = 16;
constexpr int card_width = 226;
constexpr int plain_card_width = 260;
constexpr Size card_padding{11, 12};
constexpr int card_disc = 100;
constexpr Size link_pill_padding{12, 7};
constexpr int link_pill_tail = 7;

struct NoticeLayout {
    MessageText text;
    Rect box; ///< Empty when there is no notice, or no room for it.
    Rect button;
    Point text_at;
};

// Breaks the text first and then fits the box around it, so a short notice gets a small box. The
// button takes the full height at the right edge.
NoticeLayout lay_out(const ViewNotice& notice, const ViewMetrics& metrics, Rect area) {
    const FontScale scale = metrics.scale;
    const Point padding{scale(notice_padding.width), scale(notice_padding.height)};
    const bool has_button = !notice.button.empty();
    const int button_width = has_button ? metrics.bold_width(notice.button) + 2 * scale(notice_button_padding) : 0;
    // At a font of 13, a notice without a button needs 19 + 19 = 38 pixels around its text. A
    // button whose label is 50 wide makes that 19 + 74 + 12 = 105.
    const int around_text = padding.x + (has_button ? button_width + scale(notice_button_padding) : padding.x);
    const int widest = scale(has_button ? widest_notice_with_button : widest_notice);
    // In an area 400 wide at a font of 13, the notice may take 374 pixels, which leaves 336 for
    // the text without a button.
    const int room = std::min(widest, area.width - 2 * scale(notice_margin)) - around_text;

    NoticeLayout layout;
    // The empty box tells `draw` to paint nothing, and the empty text gives `part_at` no line to
    // find.
    if (notice.text.empty() || room < metrics.font_h)
        return layout;
    layout.text = MessageText::of_marked(notice.text);
    layout.text.break_lines(metrics, {.width = room, .most_lines = most_notice_lines, .keep_long_words = true});
    layout.box = centered_in(area, {layout.text.width() + around_text, layout.text.height() + 2 * padding.y});
    layout.button = {layout.box.right() - button_width, layout.box.y, button_width, layout.box.height};
    layout.text_at = layout.box.origin() + padding;
    return layout;
}

/// A text too wide for the area goes on over as many lines as it needs, each centred in the pill, which grows down.
void draw_empty_pill(RastPort& port, const ViewMetrics& metrics, Rect area, std::string_view whole) {
    const RastPort& bold_port = measuring_port(*metrics.font, FSF_BOLD);
    const std::vector<std::string_view> lines =
        draw_text_wrap(bold_port, whole, area.width - 2 * metrics.margin_x - 2 * metrics.pad_x);
    if (lines.empty())
        return;
    int widest = 0;
    for (const std::string_view line : lines)
        widest = std::max(widest, metrics.bold_width(line));
    const int more_lines = static_cast<int>(lines.size()) - 1;
    const Rect lowered = area.translated({0, metrics.scale(14)});
    // The first line has the height of a usual pill, and each further one adds a line of text.
    // Three lines make `pill_h` plus twice `font_h`.
    const Rect pill = centered_in(lowered, {widest + 2 * metrics.pad_x, metrics.pill_h + more_lines * metrics.font_h});
    // The radius stays that of a pill with one line, so that a tall one does not get corners that
    // cut into its text.
    draw_smooth_round_rect(port, pill, metrics.pill_h / 2, Slot::service_bg);
    const FontScope bold(port, FSF_BOLD);
    const int first = pill.y + (metrics.pill_h - metrics.font_h) / 2;
    for (size_t index = 0; index < lines.size(); ++index) {
        const Rect line{pill.x, first + static_cast<int>(index) * metrics.font_h, pill.width, metrics.font_h};
        draw_text_centered(port, line, lines[index], Slot::service_text);
    }
}

void draw_empty_card(RastPort& port, const ViewMetrics& metrics, Rect area, std::string_view marked, EmptyCard kind) {
    const FontScale scale = metrics.scale;
    const bool has_icon = kind == EmptyCard::with_icon;
    const int width = std::min(area.width - 2 * scale(card_margin), scale(has_icon ? card_width : plain_card_width));
    const int room = width - 2 * scale(card_padding.width);
    // In an area too narrow for a few letters in each line, no card is drawn at all.
    if (room < 4 * metrics.font_h)
        return;
    MessageText text = MessageText::of_marked(marked);
    text.break_lines(metrics, {.width = room, .keep_long_words = true});

    const int padding = scale(card_padding.height);
    // In a low area the disc shrinks to half the height and leaves room for the text.
    const int disc_side = std::min(area.height / 2, scale(card_disc));
    // With an icon, the text starts below the disc and one padding on either side of it. At a font
    // of 13 that is 12 + 100 + 12 = 124.
    const int text_top = has_icon ? 2 * padding + disc_side : padding;
    Rect card = centered_in(area, {width, text_top + text.height() + (has_icon ? scale(card_margin) : padding)});
    // A card without an icon sits above the middle, with a third of the free height over it: 100
    // pixels for a card of 100 in an area of 400.
    if (!has_icon)
        card.y = area.y + (area.height - card.height) / 3;
    draw_fill_round_rect(port, card, has_icon ? scale(card_margin) : metrics.bubble_radius, Slot::service_bg);
    if (has_icon) {
        const Rect disc{card.center().x - disc_side / 2, card.y + padding, disc_side, disc_side};
        draw_smooth_round_rect(port, disc, disc_side / 2, Slot::service_icon_bg);
        icon_draw_centered(port, Icon::empty_chat, disc.center(), metrics.font_h, Slot::service_text);
    }
    draw_text_lines_centered(port, metrics, text, card.translated({0, text_top}), {Slot::service_text});
}

} // namespace

// The button is tested first, as it covers its whole side of the box. The remaining places count
// as a link only where a letter of one is hit, so the rest of the box gives the same answer as a
// point outside it.
ViewNotice::Part ViewNotice::part_at(Point point, const ViewMetrics& metrics, Rect area) const {
    const NoticeLayout layout = lay_out(*this, metrics, area);
    if (layout.button.contains(point))
        return Part::button;
    point = point - layout.text_at;
    const LayoutLine* line = layout.text.line_at(metrics, point.y);
    // Marked text has no quotes or code, so its lines have no indent to take off `x`.
    const StyleRun* run = line ? layout.text.run_at(metrics, *line, point.x) : nullptr;
    return run && run->style.has(RunStyle::link) ? Part::link : Part::none;
}

void ViewNotice::draw(RastPort& port, const ViewMetrics& metrics, Rect area) const {
    const NoticeLayout layout = lay_out(*this, metrics, area);
    if (layout.box.empty())
        return;
    // In a light theme the link colour could not be read on the plain service colour.
    const int shade = draw_theme_is_dark() ? 0 : notice_shade;
    const Ink link = draw_rgb_ink(paint_lerp_color(draw_color(Slot::link), rgb_white, shade, 100), Slot::link);
    const Rgb background = paint_lerp_color(draw_color(Slot::service_bg), rgb_black, shade, 100);
    draw_fill_round_rect(port, layout.box, metrics.bubble_radius, draw_rgb_ink(background, Slot::service_bg));
    draw_text_lines(port, metrics, layout.text, layout.text_at, {.text = Slot::service_text, .link = link});
    // Set after the text is drawn, because the bold font is meant for the button's label, which
    // was measured in bold.
    const FontScope bold(port, FSF_BOLD);
    draw_text_centered(port, layout.button, button, link);
}

void draw_empty_view(RastPort& port, const ViewMetrics& metrics, Rect area, std::string_view text, EmptyCard card) {
    if (text.starts_with(pill_mark))
        draw_empty_pill(port, metrics, area, text.substr(1));
    else if (!text.empty())
        draw_empty_card(port, metrics, area, text, card);
}

// The height of the pill together with its tail: 13 + 14 + 7 = 34 at a font of 13. The drawing
// uses the same sum, so space reserved by it fits exactly.
int link_account_pill_room(const ViewMetrics& metrics) {
    return metrics.font_h + 2 * metrics.scale(link_pill_padding.height) + metrics.scale(link_pill_tail);
}

// Points to the first item that has a forwarded line, and draws nothing when there is none.
void draw_link_account_pill(RastPort& port, const MessageLayout& layout, Point origin, std::string_view label) {
    const ItemRange items = layout.items();
    const auto item =
        std::find_if(items.begin(), items.end(), [](const LayoutItem& some) { return !some.forwarded_line.empty(); });
    if (item == items.end())
        return;
    const ViewMetrics& metrics = layout.context().metrics;
    const FontScale scale = metrics.scale;
    // The line's place is relative to its item, so the left edge of the bubble, the item's `y` and
    // the origin are added.
    const Rect line = item->padded(metrics, item->forwarded_y, metrics.font_h)
                          .translated(origin + Point{layout.context().bubble_left(*item), item->y});
    // The name starts after the words before it and a space.
    const int name_x = line.x + metrics.text_width(cat_text(Text::forwarded_from)) + metrics.text_width(" ");
    const int width = metrics.text_width(label) + 2 * scale(link_pill_padding.width);
    const int tail = scale(link_pill_tail);
    const int radius = scale(10);
    const int room = link_account_pill_room(metrics);
    // Above the bubble, so that it covers neither the sender's name nor the line that it points to.
    const int bottom = std::min(line.y, origin.y + item->y);
    // Starts at the name, moves left when it would pass the end of the line, but never beyond the
    // left edge of the view.
    const Rect pill{std::max(origin.x, std::min(name_x, line.right() - width)), bottom - room, width, room - tail};

    const Ink ink = port.is_true_color() ? Ink(rgb_black).translucent(link_pill_alpha) : Slot::service_bg;
    draw_smooth_round_rect(port, pill, radius, ink);
    // The tip stays clear of the rounded corners. When the pill is too narrow for both limits, the
    // left one wins.
    const int tip = std::max(pill.x + radius + tail, std::min(name_x + scale(32), pill.right() - radius - tail));
    // One row at a time, each 2 pixels narrower: a tail of 7 goes from 14 down to 2. The rows
    // start right below the pill and do not overlap it, since translucent ink laid twice would
    // show as a darker strip.
    for (int row = 0; row < tail; ++row)
        draw_smooth_round_rect(port, {tip - tail + row, pill.bottom() + row, 2 * (tail - row), 1}, 0, ink);
    draw_text_centered(port, pill, label, Slot::service_text);
}
