#include "gui/chat/tabs/tab_painter.h"

#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"

#include <algorithm>

namespace {

struct TabPainter {
    const TabSet& set;
    const TabLayout& layout;
    RastPort& port;
    Rect area;

    Rect placed(Rect box) const { return box.translated(area.origin()); }
    int font_height() const { return port.text_height(); }

    void draw_strip() const {
        draw_fill_rect(port, area, Slot::panel_bg);
        draw_fill_rect(port, {area.x, area.bottom() - 1, area.width, 1}, Slot::divider);
        for (int index = 0; index < set.count(); ++index)
            draw_strip_tab(set.tabs[index], placed(layout.entries()[index]), index == set.selected);
    }

    void draw_strip_tab(const BadgedTab& tab, Rect box, bool is_selected) const {
        const int pad = layout.pad();
        const int name_end = draw_text(port, {box.x + pad + layout.scaled(4), box.y + pad + port.text_baseline()},
                                       tab.name, is_selected ? Slot::link : Slot::secondary);
        if (tab.count > 0) {
            const Rect pill{name_end + pad / 2, box.y + pad - 1, layout.strip_badge_width(tab), font_height() + 2};
            draw_text_pill(port, pill, tab.badge_text(), tab.muted ? Slot::secondary : Slot::accent_in,
                           Slot::selection_text);
        }
        if (is_selected) {
            const int thickness = layout.scaled(3);
            const Rect underline{box.x, box.bottom() - thickness, box.width, thickness};
            draw_fill_round_rect(port, underline.inset(pad / 2, 0), {layout.scaled(2), layout.scaled(2), 0, 0},
                                 Slot::link);
        }
    }

    void draw_column(ThumbState thumb) const {
        draw_fill_rect(port, area, Slot::sidebar_bg);
        draw_column_entries();
        draw_thumb(thumb);
        if (set.has_menu_button)
            icon_draw_centered(port, Icon::menu, placed(layout.menu_area()).center(), font_height(),
                               Slot::sidebar_text);
        if (!set.settings_label.empty())
            draw_icon_and_label(placed(layout.settings_area()), Icon::tab_settings, set.settings_label,
                                Slot::sidebar_text);
    }

    void draw_column_entries() const {
        const ClipScope clipped(port, placed(layout.region()));
        for (int index = 0; index < std::ssize(layout.entries()); ++index) {
            const Rect box = placed(layout.entries()[index]);
            if (!box.intersects(port.clip_bounds()) || !layout.shows_entry(layout.entries()[index]))
                continue;
            if (index < set.count())
                FolderTabs_DrawSideTab(set.tabs[index], box, index == set.selected);
            else
                draw_icon_and_label(box, Icon::tab_edit, set.edit_label, Slot::sidebar_text);
        }
        draw_column_edges();
    }

    /// Where entries are scrolled out of sight, a line along the edge says that they go on beyond it, rather than
    /// lying under the menu button or the settings entry.
    void draw_column_edges() const {
        const Rect region = placed(layout.region());
        const int line = std::max(1, layout.scaled(1));
        if (region.height < 2 * line)
            return;
        if (set.scroll > 0)
            draw_fill_rect(port, {region.x, region.y, region.width, line}, Slot::sidebar_selected_bg);
        if (set.scroll < layout.max_scroll())
            draw_fill_rect(port, {region.x, region.bottom() - line, region.width, line}, Slot::sidebar_selected_bg);
    }

    void FolderTabs_DrawSideTab(const BadgedTab& tab, Rect box, bool is_selected) const {
        const Slot background = is_selected ? Slot::sidebar_selected_bg : Slot::sidebar_bg;
        draw_fill_rect(port, box, background);
        draw_icon_and_label(box, tab.icon, tab.name, is_selected ? Slot::sidebar_accent : Slot::sidebar_text);
        if (tab.count < 1)
            return;
        const std::string text = tab.badge_text();
        const int height = font_height() + 3;
        const int width = std::max(height, draw_text_width(port, text) + height / 2);
        const int left = std::min(box.center().x + layout.scaled(2), box.right() - width - layout.scaled(3));
        draw_text_pill(port, {left, box.y + layout.scaled(6), width, height}, text,
                       tab.muted ? Slot::sidebar_muted_badge : Slot::sidebar_accent, Slot::sidebar_badge_text,
                       PillRing{layout.scaled(2), background});
    }

    void draw_icon_and_label(Rect box, Icon icon, std::string_view label, Slot color) const {
        const Point icon_at{box.center().x - icon_width(icon, font_height()) / 2, box.y + layout.scaled(6)};
        icon_draw(port, icon, icon_at, font_height(), color);
        Rect line{box.x, box.y + layout.scaled(40), box.width, font_height()};
        for (const std::string& text : layout.FolderTabs_WrapLabel(label, box.width)) {
            draw_text_centered(port, line, text, color);
            line.y = line.bottom();
        }
    }

    void draw_thumb(ThumbState state) const {
        Rect thumb = placed(layout.FolderTabs_ScrollThumb());
        if (state == ThumbState::held)
            thumb = Rect::from_edges(thumb.x - layout.scaled(2), thumb.y, thumb.right(), thumb.bottom());
        draw_smooth_round_rect(port, thumb, thumb.width / 2,
                               state == ThumbState::held ? Slot::secondary : Slot::scroll_thumb);
    }

    void draw_grid() const {
        draw_fill_rect(port, area, Slot::panel_bg);
        for (int index = 0; index < set.count(); ++index) {
            const Rect cell = placed(layout.entries()[index]);
            if (index == set.selected)
                draw_fill_round_rect(port, cell, layout.pad(), Slot::divider);
            icon_draw_centered(port, set.tabs[index].icon, cell.center(), font_height(),
                               index == set.selected ? Slot::link : Slot::secondary);
        }
    }
};

} // namespace

void FolderTabs_DrawAll(const TabSet& set, const TabLayout& layout, ThumbState thumb, RastPort& port, Rect area) {
    const TabPainter painter{set, layout, port, area};
    switch (set.arrangement()) {
    case TabArrangement::strip:
        return painter.draw_strip();
    case TabArrangement::column:
        return painter.draw_column(thumb);
    case TabArrangement::grid:
        return painter.draw_grid();
    }
}
