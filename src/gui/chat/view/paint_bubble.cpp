// Service lines, and a bubble's frame, header, text and meta line.

#include "core/peer_colors.h"
#include "gui/chat/view/item_painter.h"
#include "gui/draw/lru_cache.h"
#include "gui/draw/pens.h"

#include <cmath>

namespace {

// Paints service lines and message bubbles with an item's precomputed layout, moving its boxes
// from item coordinates to the port with placed() or row(). Service lines become a stack of
// centred bands whose steps are rounded outwards and inwards, the inward curves coming from cached
// coverage masks that also shape a bubble's tail. draw_bubble() fixes the stacking order: the
// frame goes down first, then each part that the item has. Colours come from the painter's
// m_colors and fixed slots, while m_marks supplies hover, selection, revealed spoilers and the
// read position.
constexpr size_t most_outlined_lines = 32;
constexpr int skeleton_bar_percents[] = {100, 85, 65, 40};
constexpr int skeleton_alpha = 26;
constexpr int sender_tag_alpha = 38;

/// The coverage of a fillet, which depends only on the way from its corner to the centre of its ellipse.
std::vector<uint8_t> fillet_mask(Point reach) {
    // The box spans from the corner at (0, 0) to `reach`, whichever signs that has. A reach with a
    // zero side gives an empty mask, and the loops then never get to the divisions by width and
    // height.
    const Rect box{std::min(0, reach.x), std::min(0, reach.y), std::abs(reach.x), std::abs(reach.y)};
    std::vector<uint8_t> mask;
    mask.reserve(static_cast<size_t>(box.width) * box.height);
    for (int y = box.y; y < box.bottom(); ++y) {
        for (int x = box.x; x < box.right(); ++x) {
            // The distance from the ellipse's centre to the middle of the pixel, in radii, so that
            // 1 is the rim. Pixels beyond the rim, towards the corner, are the ones that get
            // filled.
            const double radii = std::hypot((x + 0.5 - reach.x) / box.width, (y + 0.5 - reach.y) / box.height);
            // Times the width, the distance from the rim becomes roughly pixels, and the added 0.5
            // gives half coverage on the rim itself. For a reach of (4, 4), the pixel at the
            // corner has 1.24 radii and gets 255, the one at (1, 1) has 0.88 and gets 9, and the
            // one at (3, 3) gets 0.
            mask.push_back(static_cast<uint8_t>(255 * std::clamp((radii - 1) * box.width + 0.5, 0.0, 1.0)));
        }
    }
    return mask;
}

/// Bubbles have a few sizes of tails, and each is drawn at every step of a scroll.
LruCache<Point, std::vector<uint8_t>> fillet_masks{8};

/// Fills the hollow at `corner` between an upright edge and a level one. `reach` leads from there to the opposite
/// corner of the fillet, which is the centre of the ellipse that bounds it.
void fill_concave_corner(RastPort& port, Point corner, Point reach, Ink ink) {
    // The same box as in fillet_mask(), moved to the corner; the two must agree, since the mask is
    // a bare row after row of bytes with no size of its own.
    const Rect box{std::min(corner.x, corner.x + reach.x), std::min(corner.y, corner.y + reach.y), std::abs(reach.x),
                   std::abs(reach.y)};
    // Neither the place nor the ink is part of the key, as the mask holds coverage alone.
    BlendMask(port, box, fillet_masks.get(reach, [reach] { return fillet_mask(reach); }), ink.rgb());
}

/// Widens lines to their neighbours' width wherever the step between them would be too small for its two curves.
void smooth_steps(std::vector<int>& widths, int smallest_step) {
    // Widening one pair can bring a line too close to its other neighbour, so passes repeat until
    // one changes nothing. With a smallest step of 20, the widths 100, 110, 125 become 110, 125,
    // 125 and then 125, 125, 125. It ends because widths only grow, and never past the widest
    // line.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 1; i < widths.size(); ++i) {
            if (widths[i] != widths[i - 1] && std::abs(widths[i] - widths[i - 1]) < smallest_step) {
                widths[i] = widths[i - 1] = std::max(widths[i], widths[i - 1]);
                changed = true;
            }
        }
    }
}

/// The outline of a service line as bands, one above the other, of which neighbours differ in width.
std::vector<Rect> service_bands(const ViewMetrics& metrics, const LayoutItem& item) {
    const std::span<const LayoutLine> lines = item.text.lines();
    // A single line needs no steps, and a very long text gets one plain box instead of an outline.
    if (lines.size() < 2 || lines.size() > most_outlined_lines)
        return {item.body()};
    std::vector<int> widths;
    for (const LayoutLine& line : lines)
        widths.push_back(line.width + 2 * metrics.pad_x);
    // The lines are centred, so a difference in width is split between both sides. A limit of two
    // font heights leaves one font height at each side, which is what the outer and the inner
    // curve of a step take together.
    smooth_steps(widths, 2 * metrics.font_h);

    std::vector<Rect> bands;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Rect band{(item.width - widths[i]) / 2, lines[i].y, widths[i], metrics.pill_h};
        // Lines of equal width merge into one band, so that neighbouring bands always differ and
        // the caller finds a step at every border between them.
        if (!bands.empty() && bands.back().width == band.width)
            bands.back() = bands.back().united(band);
        else
            bands.push_back(band);
    }
    return bands;
}

} // namespace

void ItemPainter::draw_service_line() {
    const int radius = m_metrics.pill_h / 2;
    // With a font height of 16 and a pill height of 20, the radius is 10 and the hollow 6,
    // together the 16 pixels that smooth_steps() leaves at each side.
    const int hollow = std::max(2, m_metrics.font_h - radius);
    const std::vector<Rect> bands = service_bands(m_metrics, m_item);
    for (size_t i = 0; i < bands.size(); ++i) {
        const Rect band = placed(bands[i]);
        const bool under_wider = i > 0 && bands[i - 1].width > band.width;
        const bool over_wider = i + 1 < bands.size() && bands[i + 1].width > band.width;
        // Corners that meet a wider neighbour stay square, because the concave fillets there
        // continue the edge; rounding them would open a notch between the bands.
        const int top = under_wider ? 0 : radius;
        const int bottom = over_wider ? 0 : radius;
        draw_fill_round_rect(m_port, band, {top, top, bottom, bottom}, Slot::service_bg);

        // Fills both sides of a band at height `y`. A positive `reach` runs down from the wider
        // band above, a negative one up from the wider band below.
        const auto concave_corners = [&](int y, int reach) {
            fill_concave_corner(m_port, {band.x, y}, {-hollow, reach}, Slot::service_bg);
            fill_concave_corner(m_port, {band.right(), y}, {hollow, reach}, Slot::service_bg);
        };
        // The fillets start at the wider neighbour's own edge and not at this band's, as the two
        // need not coincide: bands have the pill's height, whatever the distance between lines.
        if (under_wider)
            concave_corners(placed(bands[i - 1]).bottom(), hollow);
        if (over_wider)
            concave_corners(placed(bands[i + 1]).y, -hollow);
    }

    TextInks inks{Slot::service_text};
    if (m_marks.hover.msg == &m_message)
        inks.hovered_entity = m_marks.hover.entity;
    draw_text_lines_centered(m_port, m_metrics, m_item.text, placed({0, m_item.text_y, m_item.width, 0}), inks);
}

void ItemPainter::draw_bubble() {
    draw_frame();
    if (!m_item.name.empty())
        draw_name_line();
    if (!m_item.forwarded_line.empty())
        draw_label(row(m_item.forwarded_y, m_metrics.font_h), m_item.forwarded_line, m_colors.accent);
    if (m_item.reply_h != 0)
        draw_reply_box();
    // Tests such as this one are needed because the painters of optional parts dereference them
    // without asking again.
    if (m_item.file)
        draw_file_row();
    draw_pictures();
    if (m_item.skeleton)
        draw_skeleton();
    draw_message_text();
    if (m_item.contact)
        draw_contact();
    if (m_item.preview)
        draw_link_preview();
    if (m_item.poll)
        draw_poll();
    draw_reactions();
    if (m_item.comments)
        draw_comments_bar();
}

void ItemPainter::draw_frame() {
    const int large = m_metrics.bubble_radius;
    // A centred bubble belongs to neither side, so its corners are all large and it gets no tail,
    // unless the joins below square some of them.
    const int small = m_item.is_centred() ? large : m_metrics.small_radius;
    const bool has_tail = m_item.ends_run && m_item.kb_height == 0 && !m_item.is_centred();
    // As for an incoming message, whose sender is at the left.
    Corners radii{m_item.starts_run ? large : small, large, has_tail ? 0 : small,
                  m_item.kb_height != 0 ? small : large};
    if (m_item.joined_above)
        radii.top_left = radii.top_right = 0;
    if (m_item.joined_below)
        radii.bottom_left = radii.bottom_right = 0;
    // An outgoing bubble is the mirror image. The last one of a run goes from small, large, 0,
    // large to large, small, large, 0, which moves the square corner for the tail to the right.
    if (m_item.is_outgoing())
        radii = {radii.top_right, radii.top_left, radii.bottom_right, radii.bottom_left};

    const auto fill = [&](Rect body, Slot slot) {
        draw_fill_round_rect(m_port, body, radii, slot);
        if (!has_tail)
            return;
        const int tail = m_metrics.media_pad;
        // The tail is a fillet outside the body, as wide as media_pad and twice as high, rising
        // from the bottom corner that has radius 0.
        if (m_item.is_outgoing())
            fill_concave_corner(m_port, {body.right(), body.bottom()}, {tail, -2 * tail}, slot);
        else
            fill_concave_corner(m_port, {body.x, body.bottom()}, {-tail, -2 * tail}, slot);
    };
    const Rect body = placed(m_item.body());
    if (!m_item.joined_below) {
        // The shadow is a strip that ends one hairline below the body, and the body, painted
        // afterwards, hides the rest. For a body from 100 to 160, a large radius of 12 and a
        // hairline of 1, the strip runs from 137 to 161. Twice the radius gives its rounded
        // corners enough height.
        const int shadow_height = std::min(body.height, 2 * large);
        fill({body.x, body.bottom() + m_metrics.hairline - shadow_height, body.width, shadow_height}, m_colors.shadow);
    }
    fill(body, m_colors.bubble);
}

void ItemPainter::draw_name_line() {
    const Rect line = row(m_metrics.pad_y, m_metrics.font_h);
    if (!clip_shows(m_port, line.inset(-m_metrics.font_h))) // letters reach a little beyond the line
        return;
    // The name lies on the bubble itself, where a peer's colour may be too faint to read.
    QuoteColours colours = colours_for_peer(m_message.sender, false);
    // This has to precede readable_name_ink(), so that the ink is chosen against the bubble's
    // colour.
    colours.background = draw_color(m_colors.bubble);
    draw_label(line, m_item.name, colours.readable_name_ink());
    if (m_item.tag_w != 0)
        draw_sender_tag(line);
}

void ItemPainter::draw_sender_tag(Rect line) {
    // tag_w includes a gap of pad_x towards the name; the tag itself is flush with the right end
    // of the line.
    const int width = m_item.tag_w - m_metrics.pad_x;
    const Rect box{line.right() - width, line.y, width, line.height};
    if (m_message.sender_tag_kind == SenderTagKind::plain)
        return draw_label_centered(box, m_message.sender_tag, m_colors.secondary);
    const Slot color = m_message.sender_tag_kind == SenderTagKind::owner ? Slot::owner_tag : Slot::admin_tag;
    const Rgb tint = peercolor_blend(draw_color(color), draw_color(m_colors.bubble), sender_tag_alpha);
    draw_disc(box, draw_rgb_ink(tint, m_colors.track));
    draw_label_centered(box, m_message.sender_tag, color);
}

void ItemPainter::draw_reply_box() {
    const Rect box = row(m_item.reply_y, m_item.reply_h);
    const QuoteColours colours = colours_for_peer(m_message.reply_sender, m_item.is_outgoing());
    quote_box(m_port, m_metrics, box, colours);
    draw_quote_pattern(m_port, m_metrics, box, colours);

    const int indent = m_metrics.block_bar_w + m_metrics.font_h / 2;
    Rect line{box.x + indent, box.y + m_metrics.reply_inset, box.width - indent - m_metrics.font_h / 2,
              m_metrics.font_h};
    // Without a name the text moves up into the first line.
    if (!m_message.reply_name.empty()) {
        draw_label(line, m_message.reply_name, colours.readable_name_ink());
        line.y += line.height;
    }
    draw_label(line, m_message.reply_text, m_message.reply_placeholder ? m_colors.secondary : Slot::text);
}

TextInks ItemPainter::text_inks() const {
    TextInks inks{.text = m_item.placeholder_text ? m_colors.secondary : Slot::text,
                  .link = Slot::link,
                  .code = m_colors.code,
                  .selection_bg = m_colors.selection};
    // Only a message that is not revealed gets a cover colour, so the field's default has to mean
    // that spoilers are shown.
    if (!m_marks.is_revealed(m_message.id))
        inks.spoiler_cover = m_colors.secondary;
    if (m_marks.text.msg_id == m_message.id)
        inks.selection = m_marks.text.bytes;
    // Hover is matched by the message's address, whereas selection and spoilers go by its id.
    if (m_marks.hover.msg == &m_message)
        inks.hovered_entity = m_marks.hover.entity;
    return inks;
}

void ItemPainter::draw_message_text() {
    const Rect area = row(m_item.text_y, m_item.text.height());
    // Blocks go first, so that letters lie on top of them.
    paint_blocks(m_port, m_metrics, m_item.text, area, m_message);
    draw_text_lines(m_port, m_metrics, m_item.text, area.origin(), text_inks(), m_painted_over);
}

void ItemPainter::draw_skeleton() {
    const Rgb grey = peercolor_blend(draw_color(Slot::text), draw_color(m_colors.bubble), skeleton_alpha);
    Rect line = row(m_item.text_y + m_metrics.pad_y / 2, m_metrics.scale(8));
    for (const int percent : skeleton_bar_percents) {
        // In a row 200 wide, the bars are 200, 170, 130 and 80 wide.
        draw_disc({line.x, line.y, line.width * percent / 100, line.height}, draw_rgb_ink(grey, m_colors.track));
        line.y += line.height + m_metrics.scale(4);
    }
}

void ItemPainter::draw_meta() {
    const MetaLine& meta = m_item.meta;
    if (meta.width == 0)
        return;
    Rect rest = placed(m_item.meta_box(m_metrics));
    // Its letters, marks and pill reach a little beyond its box; measuring them costs more than this test.
    if (!clip_shows(m_port, rest.inset(-2 * m_metrics.font_h, -m_metrics.font_h)))
        return;
    const Slot ink = meta.in_pill ? Slot::service_text : m_colors.secondary;
    if (meta.in_pill)
        draw_disc(rest.inset(-m_metrics.pad_x / 2, -m_metrics.hairline), Slot::service_bg);

    const int gap = m_metrics.font_h / 4;
    // Returns where the next thing may start, one gap after the icon.
    const auto draw_icon_at = [&](int x, Icon icon) {
        const int width = m_metrics.icon_size(icon).width;
        draw_icon(icon, {x, rest.y, width, rest.height}, ink);
        return x + width + gap;
    };
    if (meta.pin_w != 0)
        rest.x = draw_icon_at(rest.x, Icon::pinned_mark);
    // rest.x stays put here, and the time is shifted by views_w alone. views_w therefore has to
    // cover the icon, its gap and the count.
    if (meta.views_w != 0)
        draw_label({draw_icon_at(rest.x, Icon::views), rest.y, meta.views_w, rest.height}, meta.views_text, ink);
    const int text_end = draw_label(rest.translated({meta.views_w, 0}), meta.text, ink);
    // The clock has precedence, so an edit that waits shows it even on a message that was sent
    // long ago.
    if (m_message.send_state == SendState::sending || m_message.edit_waits)
        draw_icon_at(text_end + gap, Icon::sending_clock);
    else if (m_message.send_state == SendState::failed)
        draw_icon(Icon::send_failed,
                  {text_end + gap, rest.y, m_metrics.icon_size(Icon::send_failed).width, rest.height}, Slot::danger);
    else if (m_item.is_outgoing())
        draw_icon_at(text_end + gap, m_message.id <= m_marks.read_max_id ? Icon::double_tick : Icon::tick);
}
