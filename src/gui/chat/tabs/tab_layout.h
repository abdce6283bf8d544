#pragma once

// Where the folder tabs lie. Positions are relative to the object's inner box.

#include "gui/chat/tabs/folder_tabs.h"

#include <vector>

enum class TabArrangement { strip, column, grid };

struct BadgedTab : FolderTab {
    int32_t count = 0;
    bool muted = false;

    /// Empty for no badge.
    std::string badge_text() const;
};

/// Everything that decides how the tabs look.
struct TabSet {
    std::vector<BadgedTab> tabs;
    int32_t selected = 0;
    int32_t columns = 0;
    bool vertical = false;
    bool has_menu_button = false;
    FixedText<32> edit_label;
    FixedText<32> settings_label;
    int scroll = 0;

    int count() const { return static_cast<int>(tabs.size()); }
    TabArrangement arrangement() const {
        return columns > 0 ? TabArrangement::grid : vertical ? TabArrangement::column : TabArrangement::strip;
    }
};

/// The geometry of a set of tabs at one moment.
class TabLayout {
public:
    TabLayout(const TabSet& set, const TextFont& font, Size size);

    int scaled(int size) const { return size * m_font_height / design_font_height; }
    int pad() const { return m_pad; }
    void add_size_to(mui::MinMax& size) const;

    /// The tabs, followed in a column by the edit entry if there is one.
    const std::vector<Rect>& entries() const { return m_entries; }
    std::optional<int> entry_at(Point point) const;
    /// The part in which the entries scroll.
    Rect region() const { return m_region; }
    /// In a column the entries scroll whole: each offset that it rests at puts an entry at the region's top, and an
    /// entry that the region would cut is neither drawn nor hit.
    int max_scroll() const;
    /// The offset that it rests at nearest to `offset`, within range.
    int rest_near(int offset) const;
    int scroll_revealing(int entry) const;
    /// Where a turn of the wheel by `notches` scrolls to from `scroll`.
    int scroll_by_wheel(int scroll, int notches) const;
    /// Whether the entry at `box` (from `entries`) is in sight as a whole; the strip and the grid show parts too.
    bool shows_entry(Rect box) const;

    // Of the strip

    int strip_badge_width(const BadgedTab& tab) const;

    // Of the column. An empty rectangle is a part that is not there.

    int FolderTabs_ColumnWidth() const { return m_column_width; }
    /// Up to three lines for an entry `width` wide (the column's, if 0); one that had to be cut ends in "..".
    std::vector<std::string> FolderTabs_WrapLabel(std::string_view label, int width = 0) const;
    Rect menu_area() const { return {0, 0, m_size.width, m_region.y}; }
    Rect settings_area() const { return Rect::from_edges(0, m_region.bottom(), m_size.width, m_size.height); }
    Rect FolderTabs_ScrollThumb() const;
    /// How far the entries move when the thumb moves by `distance`.
    int scroll_for_thumb(int distance) const;

private:
    void lay_out_strip();
    void lay_out_column();
    void lay_out_grid();
    int measure_column_width() const;
    int FolderTabs_SideTabHeight(std::string_view label, int width) const;
    void add_column_entries(int width);
    int FolderTabs_TopTabWidth(const BadgedTab& tab) const;
    int menu_height() const;
    int grid_cell() const;
    int visible_extent() const;
    Rect thumb_track() const;
    int thumb_room() const; ///< Beside entries that scroll.

    const TabSet& m_set;
    RastPort m_port;
    Size m_size;
    int m_font_height;
    int m_pad;
    int m_column_width = 0;
    int m_extent = 0; ///< Of all entries, along the direction in which they scroll.
    Rect m_region;
    std::vector<Rect> m_entries;
    std::vector<int> m_rests; ///< Of a column: the offset that puts each entry at the top.
};
