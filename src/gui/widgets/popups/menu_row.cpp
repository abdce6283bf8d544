/*
 * Measures and paints one entry of a popup menu, with sizes scaled from a font height of 13. The
 * measuring functions and `RowPainter` share the constants but add them up separately, so a change
 * to a margin or gap in one has to be matched in the other. Within a rich row, the parts at the
 * right are painted first and push `m_right` to the left; the subtitle and the title are then cut
 * at that edge. Texts with `PMF_RICHTEXT` take a path of their own in both halves.
 */
#include "gui/widgets/popups/menu_row.h"

#include "base/ascii.h"
#include "gui/draw/avatar.h"
#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/popups/popup_context.h"

#include <algorithm>

namespace {

// Sizes for a font of 13.
constexpr int title_left = 52;
constexpr int avatar_title_left = 57;
constexpr int rich_text_left = 14;
constexpr int right_inset = 18;
constexpr int text_margin = 8;
constexpr int avatar_size = 30;
constexpr int subtitle_indent = 15;
constexpr int small_avatar_size = 22;
constexpr int small_avatar_overlap = 8;
constexpr int small_avatars_gap = 6;
constexpr int pill_padding = 6;
constexpr int pill_gap = 5;

constexpr int most_small_avatars = 3;

struct RichStyle {
    bool bold = false;
    bool link = false;
};

/// Calls `visit(line, text, style)` for each stretch of a rich text in which neither changes.
void for_each_stretch(std::string_view text, auto visit) {
    // The closing 0 is needed because `find_first_of` reads this as a C string.
    constexpr char marks[] = {'\n', menu_bold_toggle, menu_link_toggle, 0};
    RichStyle style;
    for (int line = 0;;) {
        const size_t mark = text.find_first_of(marks);
        visit(line, text.substr(0, mark), style);
        if (mark == std::string_view::npos)
            return;
        line += text[mark] == '\n';
        style.bold ^= text[mark] == menu_bold_toggle;
        style.link ^= text[mark] == menu_link_toggle;
        text.remove_prefix(mark + 1);
    }
}

// At least 1, even for an empty text, and a final newline counts as starting one more line.
// `for_each_stretch` counts the same way, so its `line` can index a vector of this size.
int line_count(std::string_view text) {
    return 1 + static_cast<int>(std::ranges::count(text, '\n'));
}

int rich_text_width(std::string_view text, const TextFont& font) {
    std::vector<int> widths(line_count(text));
    for_each_stretch(text, [&](int line, std::string_view stretch, RichStyle style) {
        widths[line] += draw_text_width(measuring_port(font, style.bold ? FSF_BOLD : FS_NORMAL), stretch);
    });
    return std::ranges::max(widths);
}

int small_avatar_step(PopupScale scale) {
    return scale(small_avatar_size) - scale(small_avatar_overlap);
}

// `count` has to be at least 1; the callers skip the empty case. From three on the width stays the
// same: 22 + 2 * 14 = 50 at a font of 13.
int small_avatars_width(int count, PopupScale scale) {
    return scale(small_avatar_size) + (std::min(count, most_small_avatars) - 1) * small_avatar_step(scale);
}

int rich_content_width(const PopupMenuRichItem& rich, int title_width, const TextFont& font) {
    const PopupScale scale{font.height()};
    const auto width_with = [port = measuring_port(font)](std::string_view text, int extra) {
        return text.empty() ? 0 : draw_text_width(port, text) + extra;
    };
    // The title, `width_text` and the subtitle share one column, so only the widest of them
    // counts. The parts below stand beside that column and are added to it.
    int width = std::max({title_width, width_with(rich.width_text, 0),
                          width_with(rich.subtitle, rich.peer_id ? scale(subtitle_indent) : 0)});
    width += width_with(rich.right_text, scale(text_margin));
    width += width_with(rich.right_note, 2 * font.height());
    width += width_with(rich.pill_text, 2 * scale(pill_padding) + scale(pill_gap));
    if (const int avatars = std::max(static_cast<int>(rich.avatars.size()), rich.avatar_reserve); avatars > 0)
        width += scale(small_avatars_gap) + small_avatars_width(avatars, scale);
    // `menu_row_width` adds `title_left` to every row, so only the difference is added here: 57 -
    // 52 = 5 at a font of 13.
    if (rich.peer_id)
        width += scale(avatar_title_left) - scale(title_left);
    return width;
}

class RowPainter {
public:
    // The scale comes from the port's font, so the port must carry the font with which the row was
    // measured.
    RowPainter(RastPort& port, const PopupMenuItem& item, Rect row, bool highlighted)
        : m_port(port), m_item(item), m_row(row), m_highlighted(highlighted), m_scale{port.text_height()},
          m_right(row.right() - m_scale(right_inset)) {}

    void paint() {
        if (m_item.has(PMF_RICHTEXT))
            return paint_rich_text();
        if (m_item.rich) {
            paint_rich_row(*m_item.rich);
        } else {
            paint_icon();
            paint_cut({m_scale(title_left), centered_baseline(m_port, m_row)}, m_item.text, m_right, title_slot());
        }
        paint_marks();
    }

private:
    Slot title_slot() const {
        // Being disabled takes precedence over `PMF_DANGER`.
        if (m_item.has(PMF_DISABLED))
            return Slot::secondary;
        return m_item.has(PMF_DANGER) ? Slot::danger : Slot::text;
    }

    int icon_column() const { return m_scale(12) + m_scale(14); }
    int baseline_at(int top) const { return m_row.y + top + m_port.text_baseline(); }

    // Returns the x at which the drawn text ends; `paint_title_and_pill` places the pill from it.
    int paint_cut(Point at, std::string_view text, int right, Slot slot) const {
        return draw_text(m_port, at, right > at.x ? draw_text_prefix(m_port, text, right - at.x) : text, slot);
    }

    void paint_icon() const {
        icon_draw_centered(m_port, m_item.icon, {icon_column(), m_row.center().y}, m_scale.font_height,
                           m_item.has(PMF_DANGER) ? Slot::danger : Slot::secondary);
    }

    void paint_rich_text() const {
        // One pen position for each line, starting at the left margin, so that each stretch
        // continues where the one before it on that line ended.
        std::vector<int> ends(line_count(m_item.text), m_scale(rich_text_left));
        for_each_stretch(m_item.text, [&](int line, std::string_view stretch, RichStyle style) {
            const FontScope font(m_port, style.bold ? FSF_BOLD : FS_NORMAL);
            ends[line] = draw_text(m_port, {ends[line], baseline_at(m_scale(text_margin) + line * m_scale.font_height)},
                                   stretch, style.link ? Slot::link : title_slot());
        });
    }

    void paint_rich_row(const PopupMenuRichItem& rich) {
        Point title{m_scale(rich.peer_id ? avatar_title_left : title_left), centered_baseline(m_port, m_row)};
        if (rich.peer_id) {
            const int size = m_scale(avatar_size);
            draw_avatar_round(m_port, {m_scale.font_height, m_row.y + (m_row.height - size) / 2}, size, rich.peer_id,
                              rich.peer_name);
        } else if (!rich.icon_text.empty()) {
            draw_text(m_port, {icon_column() - draw_text_width(m_port, rich.icon_text) / 2, title.y}, rich.icon_text,
                      Slot::text);
        } else {
            paint_icon();
        }

        paint_at_right(rich.right_text, Slot::text, m_scale(text_margin));
        paint_at_right(rich.right_note, Slot::secondary, m_scale.font_height);
        paint_small_avatars(rich.avatars);
        if (!rich.subtitle.empty()) {
            // At a font of 13, a row without an avatar is 42 high: the title's top is at 8, the
            // subtitle's at 21, and 8 remain below. With an avatar the tops are at 3 and 20 in a
            // row of 40.
            title.y = baseline_at(m_scale(rich.peer_id ? 3 : text_margin));
            paint_subtitle(rich, title);
        }
        paint_title_and_pill(title, rich.pill_text);
    }

    void paint_at_right(std::string_view text, Slot slot, int gap) {
        // An empty text takes up neither width nor gap, just as in `rich_content_width`.
        if (text.empty())
            return;
        m_right -= draw_text_width(m_port, text);
        draw_text(m_port, {m_right, centered_baseline(m_port, m_row)}, text, slot);
        m_right -= gap;
    }

    void paint_small_avatars(std::span<const PopupMenuAvatar> avatars) {
        if (avatars.empty())
            return;
        const int count = std::min(static_cast<int>(avatars.size()), most_small_avatars);
        const int size = m_scale(small_avatar_size);
        m_right -= small_avatars_width(count, m_scale);
        Rect square{m_right, m_row.center().y - size / 2, size, size};
        const FontScope initials(m_port, draw_font_size(*m_port.font, m_scale(10)));
        for (const PopupMenuAvatar& avatar : avatars.first(count)) {
            // A patch in the row's background colour, 2 larger on each side, goes under each
            // avatar. It leaves a rim between an avatar and the previous one, which it overlaps by
            // 8.
            draw_smooth_round_rect(m_port, square.inset(-m_scale(2)), size,
                                   m_highlighted ? Slot::field_bg : Slot::panel_bg);
            draw_avatar_round(m_port, square.origin(), size, avatar.peer, avatar.name);
            square.x += small_avatar_step(m_scale);
        }
        m_right -= m_scale(small_avatars_gap);
    }

    void paint_title_and_pill(Point title, std::string_view pill_text) const {
        const int pill_width = pill_text.empty() ? 0 : draw_text_width(m_port, pill_text) + 2 * m_scale(pill_padding);
        const int title_end = paint_cut(title, m_item.text, m_right - pill_width, title_slot());
        if (pill_text.empty())
            return;
        const int height = m_scale.font_height + m_scale(4);
        const Rect pill{title_end + m_scale(pill_gap), m_row.center().y - height / 2, pill_width, height};
        draw_smooth_round_rect(m_port, pill, height / 2, Slot::field_bg);
        draw_text_centered(m_port, pill, pill_text, Slot::text);
    }

    void paint_subtitle(const PopupMenuRichItem& rich, Point title) const {
        Point at = title + Point{0, m_scale.font_height};
        if (rich.peer_id) {
            const int top = m_scale(20);
            icon_draw_centered(m_port, rich.subtitle_icon,
                               {title.x + m_scale(5), m_row.y + top + m_scale.font_height / 2}, m_scale.font_height,
                               Slot::secondary);
            at = {title.x + m_scale(subtitle_indent), baseline_at(top)};
        }
        paint_cut(at, rich.subtitle, m_right, Slot::secondary);
    }

    void paint_marks() const {
        const int size = m_scale.font_height;
        // Measured from the end of the row, not from `m_right`. At a font of 13 the centre is 21
        // from the end. `MenuLevel::rows_width` adds 24 for this column, so a plain title ends at
        // least 18 + 24 = 42 before the end, clear of the mark.
        const Point center{m_row.right() - m_scale(right_inset) / 2 - m_scale(12), m_row.center().y};
        if (menu_row_has_arrow(m_item))
            icon_draw_centered(m_port, Icon::submenu, center, size, Slot::secondary);
        if (m_item.has(PMF_CHECKABLE) && m_item.has(PMF_CHECKED))
            draw_tick(m_port, center + Point{-size / 2, size / 3}, size, TickStrokes::both, Slot::link);
    }

    RastPort& m_port;
    const PopupMenuItem& m_item;
    Rect m_row;
    bool m_highlighted;
    // Has to be declared before `m_right`, whose initializer uses it.
    PopupScale m_scale;
    int m_right; ///< Moves left past everything that is drawn at the right.
};

} // namespace

int menu_row_height(const PopupMenuItem& item, const TextFont& font) {
    const PopupScale scale{font.height()};
    if (item.has(PMF_RICHTEXT))
        return 2 * scale(text_margin) + font.height() * line_count(item.text);
    // At a font of 13 the two lines of text need 13 + 20 + 4 = 37, so the minimum of 40 decides.
    if (menu_row_has_avatar(item))
        return std::max(font.height() + scale(20) + scale(4), scale(40));
    if (item.rich && !item.rich->subtitle.empty())
        return 2 * (font.height() + scale(text_margin));
    return font.height() + scale(18);
}

int menu_row_width(const PopupMenuItem& item, const TextFont& font) {
    const PopupScale scale{font.height()};
    // Rich text starts at 14 instead of 52, but the sum below adds 52 for every row, so it is
    // taken off here. A text 200 wide gives 200 - 52 + 14 = 162, and the row becomes 52 + 162 + 18
    // = 232.
    const int title_width = item.has(PMF_RICHTEXT)
                                ? rich_text_width(item.text, font) - scale(title_left) + scale(rich_text_left)
                                : draw_text_width(measuring_port(font), item.text);
    const int content = item.rich ? rich_content_width(*item.rich, title_width, font) : title_width;
    return scale(title_left) + content + scale(right_inset);
}

bool menu_row_has_avatar(const PopupMenuItem& item) {
    return item.rich && item.rich->peer_id != 0;
}

bool menu_row_has_arrow(const PopupMenuItem& item) {
    // Small avatars stand at the right, where the arrow would be. An entry that has them, or keeps
    // room for them, therefore shows no arrow even with a submenu.
    const bool has_small_avatars = item.rich && (!item.rich->avatars.empty() || item.rich->avatar_reserve > 0);
    return !item.submenu.empty() && !has_small_avatars;
}

void draw_menu_row(RastPort& port, const PopupMenuItem& item, Rect row, bool highlighted) {
    RowPainter(port, item, row, highlighted).paint();
}
