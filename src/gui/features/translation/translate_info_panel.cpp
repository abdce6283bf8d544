/*
 * Draws the header, the feature icons and the separator of the information window, all with one
 * class that branches on its kind. Attributes arrive through dispatch(), ask_min_max() turns them
 * into a size, and draw() paints that kind. The header is the hard case, since its height depends
 * on how its text wraps at a width known only after layout. So show() compares the height needed
 * with the one asked for and has the layout done again if they differ. The wrapped lines and the
 * painted backdrop are kept between calls, the lines by width and the backdrop by size.
 */
#include "gui/features/translation/translate_info_panel.h"

#include "core/catalog.h"
#include "gui/draw/coverage_mask.h"
#include "gui/draw/icons.h"
#include "gui/draw/paint.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "texts/translation.h"

#include <algorithm>

namespace {

constexpr char emphasis = '\x01';
// Lines beyond this are dropped, which also bounds the header's height.
constexpr size_t most_lines = 16;
constexpr Rgb backdrop_centre = 0x091643;
constexpr Rgb backdrop_edge = 0x061129;
constexpr Rgb logo_disc = 0x2F57D6;
constexpr Rgb title_left = 0x68C9FF; ///< The title's colour runs from left to right.
constexpr Rgb title_right = 0xCB57FF;
constexpr Rgb plain_text = 0xB8C9EF;
constexpr Rgb emphasised_text = 0xFFFFFF;

// Sizes for a font of 13.
constexpr int above_logo = 32;
constexpr int logo_size = 96;
constexpr int logo_centre = 80;
constexpr int below_logo = 12;
constexpr int title_height = 42;
constexpr int below_title = 8;
constexpr int below_text = 16;
constexpr int text_margin = 24;
constexpr int least_width = 240;
constexpr int default_width_lines = 28;
constexpr int icon_cell_width = 46;
constexpr int icon_top = 7;
constexpr int icon_size = 24;
constexpr int separator_height = 16;

std::string without_marks(std::string_view text) {
    std::string plain(text);
    std::erase(plain, emphasis);
    return plain;
}

} // namespace

void TranslateInfo::dispatch(mui::Request& request) {
    request.field(MUIA_TranslateInfo_Kind, m_kind);
    request.field(MUIA_TranslateInfo_Icon, m_icon);
    request.field(MUIA_TranslateInfo_Text, m_text);
    ThemedArea::dispatch(request);
}

// The result refers to the kept lines, so a call with another width replaces what an earlier
// caller still holds.
const std::vector<std::string>& TranslateInfo::lines(int width) {
    if (m_wrap_width == width)
        return m_lines;
    m_wrap_width = width;
    m_lines.clear();
    // Wrapping goes by the plain text; the marks are put back by counting the letters.
    const std::string marked(m_text.view());
    const std::string plain = without_marks(marked);
    // All is measured in bold, though the plain parts are drawn in the normal style, so that a
    // line with emphasised parts fits as well. draw_header() centres by the same measure.
    const RastPort measure = measuring_port(font(), FSF_BOLD);
    size_t consumed = 0;
    bool emphasised = false;
    for (const std::string_view line : draw_text_wrap(measure, plain, std::max(width, 1))) {
        if (m_lines.size() >= most_lines)
            break;
        // draw_header() starts each line in the plain style, so a part that runs over a line break
        // needs a mark at the front of the next line. "a ", mark, "bc de", broken after "bc",
        // gives "a ", mark, "bc" and then mark, "de".
        std::string with_marks = emphasised ? std::string(1, emphasis) : std::string();
        size_t letters = 0;
        // This needs the wrapped lines to be views into `plain`: the distance is the number of
        // plain letters before the line. The loop below walks `marked` until it has passed as many
        // letters, not counting marks.
        const size_t start = static_cast<size_t>(line.data() - plain.data());
        size_t index = 0;
        for (size_t seen = 0; index < marked.size() && seen < start; ++index)
            if (marked[index] != emphasis)
                ++seen;
        // Marks are copied into the line but not counted, so the loop ends after as many letters
        // as the plain line has.
        for (; index < marked.size() && letters < line.size(); ++index) {
            if (marked[index] == emphasis) {
                emphasised = !emphasised;
            } else {
                ++letters;
            }
            with_marks += marked[index];
        }
        consumed = index;
        m_lines.push_back(std::move(with_marks));
    }
    static_cast<void>(consumed);
    return m_lines;
}

int TranslateInfo::header_height(int width) {
    const int text_lines = static_cast<int>(lines(width - 2 * scaled(text_margin)).size());
    return scaled(above_logo + logo_size + below_logo + title_height + below_title) + text_lines * font().height()
           + scaled(below_text);
}

void TranslateInfo::ask_min_max(mui::MinMax& size) {
    const int line = font().height();
    switch (m_kind) {
    case TranslateInfoKind::icon:
        size.width.add_fixed(scaled(icon_cell_width));
        size.height.add_fixed(scaled(icon_size + icon_top));
        return;
    case TranslateInfoKind::separator:
        size.width.add(scaled(least_width), default_width_lines * line, MUI_MAXMAX);
        size.height.add_fixed(scaled(separator_height) + 1);
        return;
    case TranslateInfoKind::header:
        size.width.add(scaled(least_width), default_width_lines * line, MUI_MAXMAX);
        // The real width is not known yet, so the last wrapped width stands in for it, or the
        // default before any wrapping. Adding the margins undoes their subtraction in
        // header_height(), so the kept lines are found again.
        m_asked_height =
            header_height(m_wrap_width ? *m_wrap_width + 2 * scaled(text_margin) : default_width_lines * line);
        size.height.add_fixed(m_asked_height);
        return;
    }
}

void TranslateInfo::show() {
    ThemedArea::show();
    if (m_kind != TranslateInfoKind::header || m_relayout_pending)
        return;
    // The call has just wrapped the text at the real width, so the next ask_min_max() asks for the
    // height that fits it, and the two agree unless the width changes again.
    if (header_height(box().width) != m_asked_height) {
        m_relayout_pending = true;
        // The relayout is put off, and by the time it runs the object may no longer be set up or
        // may have another width, hence the second test. The flag keeps further calls of show()
        // from queueing it twice.
        push([this] {
            m_relayout_pending = false;
            if (is_set_up() && header_height(box().width) != m_asked_height)
                relayout();
        });
    }
}

void TranslateInfo::paint_backdrop(Rect area) {
    if (m_backdrop.width == area.width && m_backdrop.height == area.height)
        return;
    m_backdrop = ArgbImage(area.width, area.height);
    const Point centre{area.width / 2, scaled(logo_centre)};
    const int64_t reach = std::max(area.width, area.height);
    for_each_pixel(m_backdrop, bounds_of(m_backdrop), [&](Point at, Argb& pixel) {
        const int64_t dx = at.x - centre.x;
        const int64_t dy = at.y - centre.y;
        // The share grows with the square of the distance, in thousandths. In an area of 400 by
        // 300, a pixel 200 away from the centre gets 40000 * 1000 / 160000 = 250, a quarter of the
        // way to the edge colour. The products need 64 bits: at a distance of 2000 they reach
        // 4,000,000,000.
        const int64_t share = std::min<int64_t>(1000, (dx * dx + dy * dy) * 1000 / (reach * reach));
        pixel = opaque(paint_lerp_color(backdrop_centre, backdrop_edge, static_cast<int>(share), 1000));
    });
    const int logo = scaled(logo_size);
    paint_round_rect(m_backdrop, {(area.width - logo) / 2, scaled(above_logo), logo, logo}, logo / 2, logo_disc, 255);
    // The title, filled with its gradient, goes into the picture too.
    const CoverageMask title =
        draw_bold_text_mask(draw_font_size(font(), scaled(title_height)), cat_text(Text::translate_info_title), 0);
    const Point title_at{(area.width - title.width) / 2,
                         scaled(above_logo + logo_size + below_logo) + (scaled(title_height) - title.height) / 2};
    for (int y = 0; y < title.height; ++y) {
        for (int x = 0; x < title.width; ++x) {
            // A title wider than the area starts at a negative x, so pixels outside the picture
            // are left out below.
            const Point at = title_at + Point{x, y};
            if (title.at(x, y) == 0 || !bounds_of(m_backdrop).contains(at))
                continue;
            // Dividing by the width less one lets the last column reach the right-hand colour; the
            // lower bound of 1 avoids a division by zero for a title one pixel wide.
            const Rgb colour = paint_lerp_color(title_left, title_right, x, std::max(title.width - 1, 1));
            paint_mix(m_backdrop.at(at.x, at.y), colour, title.at(x, y));
        }
    }
}

void TranslateInfo::draw_header(RastPort& port, Rect area) {
    paint_backdrop(area);
    WritePixelArray(port, area, m_backdrop.pixels);
    const int logo = scaled(logo_size);
    icon_draw_centered(port, Icon::translate, {area.center().x, area.y + scaled(above_logo) + logo / 2}, logo / 2,
                       draw_rgb_ink(emphasised_text, Slot::text));

    // The same sum as in header_height(); if one changes alone, the text no longer fits the height
    // asked for.
    int top = area.y + scaled(above_logo + logo_size + below_logo + title_height + below_title);
    for (const std::string& line : lines(area.width - 2 * scaled(text_margin))) {
        const std::string plain = without_marks(line);
        int x = area.x + (area.width - draw_text_width(measuring_port(font(), FSF_BOLD), plain)) / 2;
        bool emphasised = false;
        // Each mark ends a part and switches the style. For "ab", mark, "cd" the parts are 0 to 2
        // in plain and 3 to 5 in bold; then `start` becomes 6, past the size of 5, and the loop
        // ends. A mark at the front just yields an empty plain part.
        for (size_t start = 0; start <= line.size();) {
            const size_t end = std::min(line.find(emphasis, start), line.size());
            const std::string_view part = std::string_view(line).substr(start, end - start);
            const FontScope style(port, emphasised ? FSF_BOLD : FS_NORMAL);
            x = draw_text(port, {x, top + port.text_baseline()}, part,
                          draw_rgb_ink(emphasised ? emphasised_text : plain_text, Slot::text));
            emphasised = !emphasised;
            start = end + 1;
        }
        top += font().height();
    }
}

void TranslateInfo::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    const Rect area = box();
    switch (m_kind) {
    case TranslateInfoKind::header:
        return draw_header(port, area);
    case TranslateInfoKind::icon:
        draw_fill_rect(port, area, Slot::panel_bg);
        icon_draw_centered(port, m_icon,
                           {area.x + scaled(icon_size) / 2 + scaled(3), area.y + scaled(icon_top + icon_size) / 2},
                           scaled(icon_size), Slot::secondary);
        return;
    case TranslateInfoKind::separator: {
        draw_fill_rect(port, area, Slot::panel_bg);
        const int inset = scaled(text_margin);
        draw_fill_rect(port, {area.x + inset, area.y + scaled(4), area.width - 2 * inset, 1}, Slot::divider);
        return;
    }
    }
}
