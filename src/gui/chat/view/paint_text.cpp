/*
 * Paints message text that has been laid out, and the boxes behind its quotes and code blocks.
 * Lines go from draw_text_lines or its centred counterpart to draw_line_piece, which walks the
 * runs from left to right and hands the visible ones to draw_run. Much of the code serves to leave
 * out what the port's clipping hides. The boxes are filled areas, so paint_blocks has to run
 * before the text that lies on them is drawn.
 */
#include "gui/chat/view/paint_text.h"

#include "gui/draw/image_cache.h"
#include "gui/draw/paint.h"
#include "gui/draw/pens.h"
#include "gui/draw/shapes.h"
#include "texts/chat_view.h"

namespace {

/// In pixels for a font of 13, from the top right corner of the box.
struct PatternPlace {
    int from_right;
    int from_top;
    int size;
    int opacity;
};

// The first place is special: draw_quote_pattern gives it to the gift emoji if there is one. A
// negative from_top starts above the box, where clipping cuts the emoji off.
constexpr PatternPlace pattern_places[] = {
    {28, 4, 20, 82},  {51, 15, 16, 82}, {64, -2, 12, 71}, {87, 11, 16, 61}, {125, -2, 20, 41},
    {28, 31, 16, 61}, {72, 33, 20, 51}, {46, 52, 16, 61}, {24, 55, 20, 46},
};

Ink ink_of(const StyleRun& run, const TextInks& inks) {
    if (run.style.has_any({RunStyle::link, RunStyle::mention}))
        return inks.link;
    return run.style.has(RunStyle::code) ? inks.code : inks.text;
}

bool draw_custom_emoji(RastPort& port, Rect box, PictureKey picture) {
    const int side = std::min(box.width, box.height);
    // False makes draw_run fall back to the letters of the run.
    return picture != 0 && img_draw_photo(port, centered_in(box, {side, side}), keep_transparency, picture);
}

void draw_run(RastPort& port, const ViewMetrics& metrics, std::string_view letters, const StyleRun& run, Rect box,
              const TextInks& inks) {
    // The cover replaces the whole run, so that no letters, emoji or strike line give away what it
    // hides.
    if (inks.spoiler_cover && run.style.has(RunStyle::spoiler))
        return draw_fill_round_rect(port, box.inset(0, 1), metrics.font_h / 4, *inks.spoiler_cover);

    Flags<RunStyle> style = run.style;
    // hovered_entity is no_entity while nothing is pointed at, so without the first test plain
    // runs would then be underlined.
    if (run.entity != no_entity && run.entity == inks.hovered_entity)
        style.set(RunStyle::underline);
    const Ink ink = ink_of(run, inks);
    if (!draw_custom_emoji(port, box, run.custom_emoji)) {
        const FontScope restored(port, FS_NORMAL);
        set_text_style(port, metrics, style);
        draw_text(port, {box.x, box.y + metrics.font_base}, letters, ink);
    }
    // Comes last so that it crosses a custom emoji as well as letters.
    if (style.has(RunStyle::strike))
        draw_fill_rect(port, {box.x, box.center().y, box.width, metrics.hairline}, ink);
}

void draw_code_block(RastPort& port, const ViewMetrics& metrics, Rect box, const BubbleColors& colors) {
    const int radius = metrics.block_radius;
    const Rect face = Rect::from_edges(box.x + metrics.block_bar_w, box.y, box.right(), box.bottom());
    const Rect header{face.x, face.y, face.width, metrics.pre_header_h};
    // The bar starts as a rounded shape 2 * radius wide, and the face then covers all but its
    // first block_bar_w pixels. That leaves a narrow bar with rounded left corners, which is why
    // the face has to come second.
    draw_fill_round_rect(port, {box.x, box.y, 2 * radius, box.height}, radius, colors.code);
    draw_fill_round_rect(port, face, {0, radius, 0, radius}, colors.code_bg);
    draw_fill_round_rect(port, header, {0, radius, 0, 0}, colors.code_header);

    const FontScope code(port, draw_mono_font(metrics.font_h));
    draw_text(port, {box.x + metrics.block_indent, centered_baseline(port, header)}, cat_text(Text::code_block_label),
              colors.code);
    const int icon_x = box.right() - 2 * metrics.block_pad_top - metrics.icon_size(Icon::copy_block).width / 2;
    icon_draw_centered(port, Icon::copy_block, {icon_x, header.center().y}, metrics.font_h, colors.code_icon);
}

void draw_quote_block(RastPort& port, const ViewMetrics& metrics, Rect box, const QuoteColours& colours) {
    quote_box(port, metrics, box, colours);
    const int icon_x = box.right() - metrics.icon_size(Icon::quote).width - 2 * metrics.block_pad_top;
    icon_draw(port, Icon::quote, {icon_x, box.y + metrics.block_pad_top}, metrics.font_h, colours.name_ink());
}

/// Which of the bar's colours a pixel has. The stripes rise to the right, and each is twice as high as the bar is wide.
int stripe_at(Point pixel, int bar_width, int colour_count) {
    const int stripe_height = 2 * bar_width;
    const int period = colour_count * stripe_height;
    // Adding a period keeps the left side of % from going negative near the top. A bar 3 wide with
    // 3 colours has stripes 6 high and a period of 18: pixel (0, 0) gives 17 / 6 = 2 and so colour
    // 1, (0, 1) gives colour 0, and (0, 7) gives 6 / 6 = 1 and so colour 2.
    const int stripe = (pixel.y + pixel.x + 1 - stripe_height / 3 + period) % period / stripe_height;
    return stripe == 0 ? 0 : colour_count - stripe;
}

void draw_stripes(RastPort& port, const ViewMetrics& metrics, Rect box, const QuoteColours& colours) {
    const Rect bar = Rect{box.x, box.y, metrics.block_bar_w, box.height}.intersected(port.clip_bounds());
    for (int y = bar.y; y < bar.bottom(); ++y) {
        for (int x = bar.x; x < bar.right(); ++x) {
            // Counted from the box and not from the clipped bar, so that stripes painted in
            // separate parts join up.
            const int stripe = stripe_at(Point{x, y} - box.origin(), metrics.block_bar_w, colours.bar_count);
            // Stripe 0 is left as quote_box filled it. The coverage test keeps the others out of
            // the rounded corners.
            if (stripe != 0 && paint_round_coverage({x, y}, box, metrics.block_radius) >= full_coverage / 2)
                draw_fill_rect(port, {x, y, 1, 1}, draw_rgb_ink(colours.bar[stripe], Slot::link));
        }
    }
}

} // namespace

void draw_line_piece(RastPort& port, const ViewMetrics& metrics, const MessageText& text, const LayoutLine& line,
                     Point at, const TextInks& inks) {
    // Accents and tails may reach a little beyond their line.
    if (!Rect{at.x, at.y, line.width, metrics.font_h}.inset(-metrics.font_h).intersects(port.clip_bounds()))
        return;
    // Painted before the letters, which have to lie on top. For a line of bytes 10 to 30 and a
    // selection of 15 to 50, bytes 15 to 30 are marked, starting after the width of bytes 10 to
    // 15.
    if (const ByteRange selected = inks.selection.intersected(line.bytes); !selected.empty()) {
        const int x = at.x + text.run_width(metrics, {line.bytes.start, selected.start});
        draw_fill_rect(port, {x, at.y, text.run_width(metrics, selected), metrics.font_h}, inks.selection_bg);
    }
    for (const StyleRun& run : text.runs_in(line.bytes)) {
        // A run may go on over several lines, so it is cut to its share of this one.
        const ByteRange piece = run.bytes.intersected(line.bytes);
        const Rect box = Rect::at(at, {text.run_width(metrics, piece), metrics.font_h});
        // What a run draws stays within half a line of its box, and clipping often hides all of that.
        if (clip_shows(port, box.inset(-metrics.font_h / 2)))
            draw_run(port, metrics, text.slice(piece), run, box, inks);
        // Hidden runs move the position too, or those after them would lie too far left.
        at.x = box.right();
    }
}

bool clip_shows(const RastPort& port, Rect area) {
    // A port without a bitmap shows nothing; one without a layer or a clip region shows the whole
    // bitmap.
    const Rect shown = port.bitmap ? area.intersected(port.bitmap->bounds()) : Rect{};
    if (shown.empty() || !port.layer || !port.layer->clip)
        return !shown.empty();
    return std::ranges::any_of(port.layer->clip->rects(), [shown](Rect part) { return part.intersects(shown); });
}

void draw_text_lines(RastPort& port, const ViewMetrics& metrics, const MessageText& text, Point at,
                     const TextInks& inks, std::span<const Rect> painted_over) {
    for (const LayoutLine& line : text.lines()) {
        const Point start = at + Point{line_indent(metrics, line), line.y};
        // Letters reach at most a quarter of their height beyond the line's box (`DrawText` clips them there), and
        // nothing else of a run leaves it.
        const int overhang = metrics.font_h / 4 + 1;
        const Rect reach = Rect{start.x, start.y, line.width, metrics.font_h}.inset(-overhang, -overhang);
        if (!clip_shows(port, reach))
            continue;
        if (painted_over.empty()) {
            draw_line_piece(port, metrics, text, line, start, inks);
            continue;
        }
        // Only where it is not painted over, which is often no more than a corner: the runs that lie elsewhere are
        // left out.
        Region uncovered(reach);
        for (const Rect over : painted_over)
            uncovered.remove(over);
        if (uncovered.empty()
            || !std::ranges::any_of(uncovered.rects(), [&](Rect part) { return clip_shows(port, part); }))
            continue;
        // Runs are drawn whole, so this clipping is what keeps their letters off the covered
        // parts.
        const ClipScope outside(port, uncovered);
        draw_line_piece(port, metrics, text, line, start, inks);
    }
}

void draw_text_lines_centered(RastPort& port, const ViewMetrics& metrics, const MessageText& text, Rect area,
                              const TextInks& inks) {
    // A line wider than the area sticks out on both sides: 120 in 100 starts at -10.
    for (const LayoutLine& line : text.lines())
        draw_line_piece(port, metrics, text, line, area.origin() + Point{(area.width - line.width) / 2, line.y}, inks);
}

void paint_blocks(RastPort& port, const ViewMetrics& metrics, const MessageText& text, Rect area,
                  const CVChatMsg& message) {
    for (const TextBlock& block : text.blocks()) {
        Rect box{area.x, area.y + block.top, area.width, block.bottom - block.top};
        if (block.kind == LineBlock::code) {
            draw_code_block(port, metrics, box, bubble_colors(message.is_outgoing()));
        } else {
            // A quote takes its own width, up to that of the area, while a code block fills the
            // area.
            box.width = std::min(block.width, area.width);
            draw_quote_block(port, metrics, box, colours_for_peer(message.sender, message.is_outgoing()));
        }
    }
}

void quote_box(RastPort& port, const ViewMetrics& metrics, Rect box, const QuoteColours& colours) {
    const int radius = metrics.block_radius;
    // The first colour lies below the whole bar, and draw_stripes adds the others over it, so this
    // has to come first.
    draw_fill_round_rect(port, {box.x, box.y, 2 * radius, box.height}, radius,
                         draw_rgb_ink(colours.bar[0], Slot::link));
    draw_fill_round_rect(port, Rect::from_edges(box.x + metrics.block_bar_w, box.y, box.right(), box.bottom()),
                         {0, radius, 0, radius}, draw_rgb_ink(colours.background, Slot::track_in));
    if (colours.bar_count > 1)
        draw_stripes(port, metrics, box, colours);
}

void draw_quote_pattern(RastPort& port, const ViewMetrics& metrics, Rect box, const QuoteColours& colours) {
    const ClipScope inside(port, box);
    for (const PatternPlace& place : pattern_places) {
        const int top = place.from_top * metrics.font_h / design_font_height;
        const int size = metrics.scale(place.size);
        const Point at{box.right() - metrics.scale(place.from_right), box.y + top};
        // Without a gift emoji the first place gets a pattern emoji like the rest. Places that
        // begin below the box are skipped: at the design font size, a box 30 high leaves out those
        // at 31, 33, 52 and 55.
        if (&place == pattern_places && colours.gift_emoji != 0)
            img_draw_photo(port, Rect::at(at, {size, size}), keep_transparency, colours.gift_emoji);
        else if (colours.pattern_emoji != 0 && top <= box.height)
            img_draw_tinted(port, at, size, colours.pattern_emoji, colours.name, place.opacity, box);
    }
}
