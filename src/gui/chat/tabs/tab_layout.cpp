/*
 * Works out where the tabs of a strip, a column or a grid lie, how far they scroll and which one
 * is under a point. The constructor lays out all entries for one font, size and scroll offset, and
 * the other methods answer from that result. Entry indices match tab indices, with a column's edit
 * entry after them. A column also fills `m_rests`, the offsets at which an entry sits at the top,
 * and scrolls from one to the next; a strip leaves it empty and scrolls by pixels.
 */
#include "gui/chat/tabs/tab_layout.h"

#include "base/ascii.h"
#include "base/format.h"
#include "gui/draw/icons.h"
#include "gui/draw/text.h"

#include <algorithm>

namespace {

constexpr int32_t largest_badge = 99;
constexpr size_t most_label_lines = 3;
constexpr std::string_view cut_mark = "..";

// For a font of 13.
constexpr int side_entry_height = 62;
constexpr int menu_button_height = 54;
constexpr int narrowest_column = 72;
constexpr int widest_column = 120;
constexpr int shortest_thumb = 20;

/// The words at the start of a text that fit into `width`; empty when not even the first does.
std::string_view whole_words(const RastPort& port, std::string_view text, int width) {
    const size_t fitting = draw_text_fit(port, text, width);
    if (fitting == text.size())
        return text;
    // Searching from `fitting` itself also finds a blank just after the last character that fits.
    // If 4 characters of "Work chats" fit, the blank at 4 keeps "Work" whole.
    const size_t blank = text.rfind(' ', fitting);
    return blank == std::string_view::npos ? std::string_view() : trim(text.substr(0, blank));
}

} // namespace

std::string BadgedTab::badge_text() const {
    if (count < 1)
        return {};
    // 99 is shown as it is, and 100 becomes "99+".
    return count > largest_badge ? format_text("%d+", largest_badge) : format_text("%d", count);
}

TabLayout::TabLayout(const TabSet& set, const TextFont& font, Size size)
    : m_set(set), m_port(measuring_port(font)), m_size(size), m_font_height(font.height()),
      m_pad(m_font_height < 10 ? 4 : m_font_height / 2), m_region(Rect::at({}, size)) {
    switch (set.arrangement()) {
    case TabArrangement::strip:
        lay_out_strip();
        break;
    case TabArrangement::column:
        lay_out_column();
        break;
    case TabArrangement::grid:
        lay_out_grid();
        break;
    }
}

void TabLayout::lay_out_strip() {
    m_extent = m_pad;
    for (const BadgedTab& tab : m_set.tabs) {
        // Entries are shifted by the scroll offset, while `m_extent` stays the full unscrolled
        // length that max_scroll needs.
        m_entries.push_back({m_extent - m_set.scroll, 0, FolderTabs_TopTabWidth(tab), m_size.height});
        m_extent += m_entries.back().width;
    }
    m_extent += m_pad;
}

void TabLayout::lay_out_column() {
    // Must come first, as wrapping the labels below depends on the column's width.
    m_column_width = measure_column_width();
    const int settings_height =
        m_set.settings_label.empty() ? 0 : FolderTabs_SideTabHeight(m_set.settings_label, m_size.width) + m_pad;
    // The entries scroll between the menu button and the settings entry. The lower edge is held at
    // the menu's or below, so a very low area gives an empty region and not a negative height.
    m_region =
        Rect::from_edges(0, menu_height(), m_size.width, std::max(m_size.height - settings_height, menu_height()));
    add_column_entries(m_size.width);
    // Entries that scroll leave room for the thumb beside them, rather than lying under it.
    if (max_scroll() > 0)
        add_column_entries(m_size.width - thumb_room());
}

void TabLayout::add_column_entries(int width) {
    m_entries.clear();
    m_rests.clear();
    m_extent = m_pad;
    const auto add = [this, width](std::string_view label) {
        // The first rest is always 0. With entries 62 high the rests are 0, 62 and 124, and at
        // each of them that entry starts one padding below the region's top.
        m_rests.push_back(m_extent - m_pad);
        m_entries.push_back({0, m_region.y + m_extent - m_set.scroll, width, FolderTabs_SideTabHeight(label, width)});
        m_extent += m_entries.back().height;
    };
    for (const BadgedTab& tab : m_set.tabs)
        add(tab.name);
    if (!m_set.tabs.empty() && !m_set.edit_label.empty())
        add(m_set.edit_label);
    m_extent += m_pad;
}

void TabLayout::lay_out_grid() {
    const int cell = grid_cell();
    const int left = (m_size.width - m_set.columns * cell) / 2;
    // With 5 columns, tab 7 lands in column 2 of row 1, both counted from 0.
    for (int index = 0; index < m_set.count(); ++index)
        m_entries.push_back({left + index % m_set.columns * cell, m_pad + index / m_set.columns * cell, cell, cell});
}

void TabLayout::add_size_to(mui::MinMax& size) const {
    if (m_set.arrangement() == TabArrangement::strip) {
        size.width.add(scaled(20), scaled(100), MUI_MAXMAX);
        size.height.add_fixed(m_font_height + 2 * m_pad + scaled(3));
    } else if (m_set.arrangement() == TabArrangement::column) {
        const int entry = scaled(side_entry_height);
        size.width.add_fixed(m_column_width);
        size.height.add(menu_height() + entry, menu_height() + 4 * entry, MUI_MAXMAX);
    } else {
        // Before any tabs are set, room is kept for the largest number: 32 tabs in rows of 5 take
        // 7 rows.
        const int cells = m_set.tabs.empty() ? static_cast<int>(most_folder_tabs) : m_set.count();
        size.width.add_stretching(m_set.columns * grid_cell());
        size.height.add_fixed(2 * m_pad + (cells + m_set.columns - 1) / m_set.columns * grid_cell());
    }
}

int TabLayout::menu_height() const {
    return m_set.has_menu_button ? scaled(menu_button_height) : 0;
}

int TabLayout::grid_cell() const {
    return icon_width(Icon::folder_cat, m_font_height) + m_pad;
}

int TabLayout::strip_badge_width(const BadgedTab& tab) const {
    // At least as wide as the font is high, so a single digit does not get a sliver of a badge.
    return std::max(m_font_height, draw_text_width(m_port, tab.badge_text()) + m_font_height / 2) + 2;
}

int TabLayout::FolderTabs_TopTabWidth(const BadgedTab& tab) const {
    const int badge = tab.count > 0 ? m_pad / 2 + strip_badge_width(tab) : 0;
    return draw_text_width(m_port, tab.name) + 2 * m_pad + scaled(8) + badge;
}

int TabLayout::measure_column_width() const {
    int widest_word = 0;
    const auto measure = [&](std::string_view label) {
        // Labels wrap at blanks, so the widest single word counts and not the whole label. A word
        // of 80 gives a column of 92, and one of 50 is raised to the least width, 72.
        for (const std::string_view word : split(label, ' '))
            widest_word = std::max(widest_word, draw_text_width(m_port, word));
    };
    measure(m_set.settings_label);
    measure(m_set.edit_label);
    for (const BadgedTab& tab : m_set.tabs)
        measure(tab.name);
    return std::clamp(widest_word + scaled(12), scaled(narrowest_column), scaled(widest_column));
}

std::vector<std::string> TabLayout::FolderTabs_WrapLabel(std::string_view label, int entry_width) const {
    // An entry width of 0 or less falls back to the column's width.
    const int width = (entry_width > 0 ? std::min(entry_width, m_column_width) : m_column_width) - scaled(8);
    std::vector<std::string> lines;
    for (label = trim(label); !label.empty() && lines.size() < most_label_lines;) {
        std::string_view line = whole_words(m_port, label, width);
        const bool is_too_wide = line.empty();
        // A first word that is too wide alone is taken anyway and cut with the mark. This also
        // makes each round use up some text, so the loop ends.
        if (is_too_wide)
            line = split_once(label, ' ').first;
        label = trim(label.substr(line.size()));
        // The last permitted line gets the mark as well when text is left over.
        if (is_too_wide || (lines.size() + 1 == most_label_lines && !label.empty()))
            lines.push_back(std::string(draw_text_prefix(m_port, line, width - draw_text_width(m_port, cut_mark))) +=
                            cut_mark);
        else
            lines.emplace_back(line);
    }
    return lines;
}

int TabLayout::FolderTabs_SideTabHeight(std::string_view label, int width) const {
    const int lines = static_cast<int>(FolderTabs_WrapLabel(label, width).size());
    // With a font of 13, one line needs 61 and gets the least height of 62; two lines take 74 and
    // three 87.
    return std::max(scaled(side_entry_height), scaled(40) + lines * m_font_height + scaled(8));
}

std::optional<int> TabLayout::entry_at(Point point) const {
    const auto found =
        std::find_if(m_entries.begin(), m_entries.end(), [point](Rect box) { return box.contains(point); });
    // An entry that sticks out of a column's region cannot be hit, nor can a point outside the
    // region hit one.
    if (found == m_entries.end() || !m_region.contains(point) || !shows_entry(*found))
        return std::nullopt;
    return static_cast<int>(found - m_entries.begin());
}

int TabLayout::visible_extent() const {
    return m_set.vertical ? m_region.height : m_region.width;
}

int TabLayout::max_scroll() const {
    if (m_rests.empty())
        return std::max(0, m_extent - visible_extent());
    // The first entry from which on the rest fits, or else the last.
    const auto fitting =
        std::ranges::find_if(m_rests, [this](int rest) { return m_extent - rest <= visible_extent(); });
    return fitting == m_rests.end() ? m_rests.back() : *fitting;
}

int TabLayout::rest_near(int offset) const {
    offset = std::clamp(offset, 0, max_scroll());
    if (m_rests.empty())
        return offset;
    int nearest = 0;
    for (const int rest : m_rests) {
        // Strictly nearer wins, so halfway between two rests the earlier one is kept.
        if (rest <= max_scroll() && std::abs(rest - offset) < std::abs(nearest - offset))
            nearest = rest;
    }
    return nearest;
}

int TabLayout::scroll_revealing(int entry) const {
    if (entry < 0 || entry >= m_set.count())
        return m_set.scroll;
    const Rect box = m_entries[entry].translated(-m_region.origin());
    const int start = m_set.vertical ? box.y : box.x;
    const int overhang = (m_set.vertical ? box.bottom() : box.right()) - visible_extent();
    if (start < 0)
        return m_set.scroll + start - m_pad;
    if (overhang <= 0)
        return m_set.scroll;
    // In a region of 200 at offset 0, the fourth entry ends at 254. It needs 54 and the padding,
    // so 60, and the column rests at 62.
    const int least = m_set.scroll + overhang + m_pad;
    // The first offset that it rests at which shows the whole entry.
    const auto past = std::ranges::find_if(m_rests, [least](int rest) { return rest >= least; });
    return past == m_rests.end() ? least : std::min(*past, max_scroll());
}

int TabLayout::scroll_by_wheel(int scroll, int notches) const {
    if (m_rests.empty())
        return std::clamp(scroll + notches * 4 * m_font_height, 0, max_scroll());
    // A notch scrolls by one entry.
    const auto at = std::ranges::find(m_rests, rest_near(scroll));
    // The index is held within the entries, and rest_near then keeps the result within max_scroll.
    const auto index = std::clamp<ptrdiff_t>(at - m_rests.begin() + notches, 0, std::ssize(m_rests) - 1);
    return rest_near(m_rests[static_cast<size_t>(index)]);
}

bool TabLayout::shows_entry(Rect box) const {
    return m_rests.empty() || (box.y >= m_region.y && box.bottom() <= m_region.bottom());
}

int TabLayout::thumb_room() const {
    return scaled(8);
}

Rect TabLayout::thumb_track() const {
    return Rect{m_region.right() - scaled(6), m_region.y, scaled(4), m_region.height}.inset(0, scaled(3));
}

Rect TabLayout::FolderTabs_ScrollThumb() const {
    const Rect track = thumb_track();
    // Without scrolling there is no thumb, which also keeps the division by max_scroll below from
    // dividing by zero.
    if (m_set.arrangement() != TabArrangement::column || m_set.tabs.empty() || max_scroll() == 0 || track.empty())
        return {};
    // The thumb's share of the track is the region's share of the extent: 200 of 322 on a track of
    // 194 gives 120. The thumb then has 74 to travel, and offset 62 of 124 puts it 37 down.
    const int length =
        std::min(std::max(m_region.height * track.height / m_extent, scaled(shortest_thumb)), track.height);
    const int travelled = (track.height - length) * std::clamp(m_set.scroll, 0, max_scroll()) / max_scroll();
    return {track.x, track.y + travelled, track.width, length};
}

int TabLayout::scroll_for_thumb(int distance) const {
    const int travel = thumb_track().height - FolderTabs_ScrollThumb().height;
    // The reverse of the thumb's placing: 37 of 74 pixels of travel give offset 62 of 124. A thumb
    // that fills its track has no travel and gives 0.
    return travel > 0 ? max_scroll() * distance / travel : 0;
}
