// The picker on a caller's list of pictures: its sections with their headers, the section bar, and the menu that the
// right button opens on a picture.

#include "gui/windows/picker/picker_view.h"

#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/popups/popup_menu.h"
#include "platform/desktop/mui/area.h"

#include <algorithm>

namespace {

/// Set for the next picture list only.
const PickerSections* next_sections = nullptr;

/// The sections that hold: ascending starts from 0, within the pictures.
PickerList with_sections(PickerList list, const PickerSections* sections) {
    if (!sections || sections->starts.empty() || sections->starts.front() != 0)
        return list;
    for (const uint16_t start : sections->starts) {
        if (list.starts.size() == picker_most_sections || start >= list.pictures.size()
            || (!list.starts.empty() && start <= list.starts.back()))
            break;
        list.starts.push_back(start);
        const size_t index = list.starts.size() - 1;
        list.titles.push_back(index < sections->titles.size() ? sections->titles[index] : std::string());
    }
    for (size_t entry = 0; entry < sections->menu.size() && entry < picker_most_menu_entries; ++entry)
        list.menu.push_back(sections->menu[entry]);
    return list;
}

} // namespace

size_t PickerPopup::section_at(int y) const {
    size_t section = 0;
    while (section + 1 < m_list->starts.size() && y >= m_section_top[section + 1])
        ++section;
    return section;
}

int PickerPopup::picture_at(int column, int y) const {
    const size_t section = section_at(y);
    const int within = y - m_section_top[section] - (section > 0 ? m_header : 0);
    if (within < 0)
        return -1;
    const int position = m_list->starts[section] + within / m_pitch * picker_columns + column;
    return position < section_end(section) ? position : -1;
}

Point PickerPopup::picture_place(int position) const {
    if (!has_sections())
        return {m_grid_left + position % picker_columns * m_pitch, position / picker_columns * m_pitch};
    size_t section = 0;
    while (section + 1 < m_list->starts.size() && position >= m_list->starts[section + 1])
        ++section;
    const int within = position - m_list->starts[section];
    return {m_grid_left + within % picker_columns * m_pitch,
            m_section_top[section] + (section > 0 ? m_header : 0) + within / picker_columns * m_pitch};
}

void PickerPopup::move_section_bar(int steps) {
    const int most = std::max(static_cast<int>(m_list->starts.size()) - picker_shown_sections, 0);
    const int first = std::clamp(m_first_section + steps, 0, most);
    if (std::exchange(m_first_section, first) != first)
        m_redraw = true;
}

void PickerPopup::click_section_bar(int x) {
    choose_bar_part(x / m_pitch + m_first_section);
}

void PickerPopup::picture_menu(Point mouse) {
    const int item = mouse.x < m_grid_width ? item_at(mouse) : -1;
    if (item < 0 || m_list->menu.empty())
        return;
    std::vector<PopupMenuItem> entries;
    for (size_t entry = 0; entry < m_list->menu.size(); ++entry)
        entries.push_back(menu_item(m_list->menu[entry], Icon::none, static_cast<int32_t>(entry + 1)));
    const int32_t chosen = PopupMenu_Open(m_anchor, entries);
    m_context.drop_messages();
    m_window->to_front();
    if (chosen < 1)
        return;
    picker_kept.menu_choice = chosen - 1;
    if ((*m_list->item)(item))
        close();
    else
        picker_kept.menu_choice = -1;
}

bool PickerPopup::draw_picture(RastPort& port, int position, Rect cell, Rect clip) {
    const PictureKey key = m_list->pictures[static_cast<size_t>(position)];
    const Rect glyph = centered_in(cell, {m_glyph, m_glyph});
    bool drawn = false;
    if (m_list->tint)
        drawn = key != 0 && img_draw_tinted(port, glyph.origin(), m_glyph, key, *m_list->tint, 255, clip);
    else if (position == 0)
        drawn = key != 0 && img_draw_tinted(port, glyph.origin(), m_glyph, key, draw_color(Slot::accent_in), 255, clip);
    else
        drawn = key != 0 && img_draw_photo(port, glyph, keep_transparency, key);
    // The first stands for none when it has no picture of its own.
    if (!drawn && position == 0)
        if (const std::optional<EmojiNumber> none = txt_emoji_find_name("no_entry"))
            drawn = txt_draw_emoji(port, glyph.origin(), m_glyph, *none);
    return drawn;
}

void PickerPopup::draw_pictures(RastPort& port, Rect content) {
    const ClipScope clipped(port, content);
    for (size_t section = 1; section < m_section_top.size() - (has_sections() ? 1 : 0); ++section) {
        const std::string& title = m_list->titles[section];
        const Rect header{m_s(8), content.y + m_section_top[section] - m_scroll, m_grid_width - m_s(16), m_header};
        if (title.empty() || header.bottom() <= content.y || header.y >= content.bottom())
            continue;
        const FontScope bold(port, FSF_BOLD);
        draw_text(port, {header.x, centered_baseline(port, header)}, draw_text_ellipsized(port, title, header.width),
                  Slot::secondary);
    }
    for (size_t position = 0; position < m_list->pictures.size(); ++position) {
        const Point place = picture_place(static_cast<int>(position));
        const Rect cell{place.x, content.y + place.y - m_scroll, m_pitch, m_pitch};
        if (cell.bottom() <= content.y || cell.y >= content.bottom())
            continue;
        if (static_cast<int>(position) == m_hovered)
            draw_smooth_round_rect(port, cell, m_pitch / 5, Slot::selection_bg);
        draw_picture(port, static_cast<int>(position), cell, content);
    }
}

void PickerPopup::follow_scrolling() {
    const auto current = static_cast<int>(section_at(m_scroll));
    if (current == m_highlighted)
        return;
    m_highlighted = current;
    if (current < m_first_section)
        m_first_section = current;
    else if (current > m_first_section + picker_shown_sections - 1)
        m_first_section = current - (picker_shown_sections - 1);
}

void PickerPopup::draw_section_bar(RastPort& port) {
    follow_scrolling();
    const Rect bar{0, m_height - 1 - m_bottom, m_width, m_bottom};
    draw_fill_rect(port, bar, Slot::panel_bg);
    draw_fill_rect(port, {0, bar.y, m_width, 1}, Slot::divider);
    for (int slot = 0; slot < picker_shown_sections; ++slot) {
        const auto section = static_cast<size_t>(m_first_section + slot);
        if (section >= m_list->starts.size())
            break;
        const Rect part{1 + slot * m_pitch, bar.y + 1, m_pitch, m_bottom - 1};
        const bool current = static_cast<int>(section) == m_highlighted;
        if (current)
            draw_smooth_round_rect(port, centered_in(part, {m_pitch, m_pitch}), m_pitch / 5, Slot::field_bg);
        const Ink ink = current ? Slot::accent_in : Slot::secondary;
        if (section == 0) {
            icon_draw_centered(port, Icon::recent, part.center(), m_fh, ink);
            continue;
        }
        const PictureKey first = m_list->pictures[static_cast<size_t>(m_list->starts[section])];
        const bool drawn =
            first != 0 && img_draw_photo(port, centered_in(part, {m_glyph, m_glyph}), keep_transparency, first);
        if (!drawn)
            draw_text_centered(port, part, std::string_view(m_list->titles[section]).substr(0, 1), ink);
    }
}

void emojiwin_set_sections(const PickerSections* sections) {
    next_sections = sections;
}

int32_t emojiwin_menu_choice() {
    return picker_kept.menu_choice;
}

void emojiwin_open_list(mui::Area& anchor, Point at, std::span<const PictureKey> pictures, std::optional<Rgb> tint,
                        const std::function<bool(int position)>& item) {
    const PickerSections* sections = std::exchange(next_sections, nullptr);
    if (!item || !anchor.window())
        return;
    picker_kept.menu_choice = -1;
    const PickerList list = with_sections(
        {.pictures = pictures.first(std::min(pictures.size(), picker_most_pictures)), .tint = tint, .item = &item},
        sections);
    // Pictures and the picker's own answers are served while it is open; no sticker or GIF view is shown.
    const PickerCallbacks callbacks{.emoji = [](EmojiNumber) { return false; }};
    PickerPopup picker(anchor, callbacks, &list);
    picker.run(at);
}

namespace {

/// The position chosen in the list picker, -1 while there is none.
int list_choice = -1;

bool gui_list_choice_hook(int position) {
    list_choice = position;
    return true;
}

} // namespace

int gui_pick_from_list(mui::Area& anchor, Point at, std::span<const PictureKey> pictures, std::optional<Rgb> tint) {
    list_choice = -1;
    emojiwin_open_list(anchor, at, pictures, tint, gui_list_choice_hook);
    return list_choice;
}
