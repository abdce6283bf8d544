#include "core/catalog.h"
#include "gui/app/app.h"
#include "gui/app/worker_link.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/popups/popup_context.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/windows/picker/picker.h"
#include "gui/windows/picker/picker_data.h"
#include "platform/desktop/mui/area.h"
#include "platform/desktop/screen.h"
#include "texts/picker.h"
#include "worker/protocol/codes.h"

#include <algorithm>

namespace {

constexpr int columns = 10;
constexpr int visible_rows = 7;
constexpr int sticker_columns = 5;
constexpr size_t longest_search = 60;
constexpr size_t most_emoji_found = 4000;
constexpr size_t most_cells = 320;
constexpr Duration lock_check_period = std::chrono::seconds(2);
constexpr int recent_section = 1;
constexpr int favourites_section = 2;
constexpr int first_set_section = 3;
constexpr int found_sets_section = 0;
constexpr int preview_section = -1;
constexpr size_t most_sections = 48;
constexpr size_t most_menu_entries = 8;
constexpr int shown_sections = 10;

enum class Tab : uint8_t { emoji = 0, stickers = 1, gifs = 2 };

enum class CellKind : uint8_t { sticker, set_header, add_button, added_label, text, gif };

/// An element of a sticker or GIF view. It holds its own copies, so that a click that comes after the lists were
/// replaced still finds what was drawn.
struct Cell {
    CellKind kind = CellKind::text;
    Rect box; ///< In content coordinates.
    DocHandle document;
    std::optional<StickerSetRow> set; ///< Of a header or button.
    std::string text;
};

/// What outlives an opening.
struct Kept {
    Tab tab = Tab::emoji;
    std::array<int, 3> offsets{};
    size_t emoji_group = 0;
    std::string sticker_search;
    std::string gif_search;
    int sticker_section = recent_section;
    int first_shown_section = recent_section;
    int32_t menu_choice = -1;
} kept;

/// Set for the next picture list only.
const PickerSections* next_sections = nullptr;

/// A picture list: the caller's pictures, and its sections as far as they hold.
struct PictureList {
    std::span<const PictureKey> pictures;
    std::optional<Rgb> tint;
    const std::function<bool(int position)>* item = nullptr;
    std::vector<int> starts; ///< Empty without sections.
    std::vector<std::string> titles;
    std::vector<std::string> menu;
};

/// The sections that hold: ascending starts from 0, within the pictures.
PictureList with_sections(PictureList list, const PickerSections* sections) {
    if (!sections || sections->starts.empty() || sections->starts.front() != 0)
        return list;
    for (const uint16_t start : sections->starts) {
        if (list.starts.size() == most_sections || start >= list.pictures.size()
            || (!list.starts.empty() && start <= list.starts.back()))
            break;
        list.starts.push_back(start);
        const size_t index = list.starts.size() - 1;
        list.titles.push_back(index < sections->titles.size() ? sections->titles[index] : std::string());
    }
    for (size_t entry = 0; entry < sections->menu.size() && entry < most_menu_entries; ++entry)
        list.menu.push_back(sections->menu[entry]);
    return list;
}

/// The window's box for a place given as `emojiwin_open_list` takes it.
Rect placed(Point at, Size size) {
    if (at.x < 0) {
        const Point pointer = screen().pointer();
        return {pointer.x + 2, pointer.y + 2, size.width, size.height};
    }
    const int top = at.y >= 0 ? at.y - size.height : -at.y;
    return {at.x - size.width, top, size.width, size.height};
}

class Picker {
public:
    Picker(mui::Area& anchor, const PickerCallbacks& callbacks, const PictureList* list = nullptr)
        : m_context(anchor), m_anchor(anchor), m_callbacks(callbacks), m_full(callbacks.sticker != nullptr),
          m_list(list) {
        const int fh = m_context.font().height();
        m_fh = fh;
        m_glyph = std::clamp(2 * fh, 16, 32);
        m_pitch = m_glyph + m_glyph / 3;
        m_bottom = m_pitch + 2;
        m_tabs = m_full ? 2 * (fh + 2) : 0;
        m_search_height = m_list ? 0 : fh + fh / 2 + 18;
        m_grid_width = columns * m_pitch;
        m_width = m_grid_width + 12;
        m_height = visible_rows * m_pitch + m_tabs + m_search_height + 2 + (m_list ? 0 : m_bottom);
        if (m_list && has_sections()) {
            // Each section's rows, under a header from the second on.
            m_header = 2 * fh;
            m_section_top.push_back(0);
            for (size_t section = 0; section < m_list->starts.size(); ++section) {
                const int items = section_end(section) - m_list->starts[section];
                m_section_top.push_back(m_section_top.back() + (items + columns - 1) / columns * m_pitch
                                        + (section > 0 ? m_header : 0));
            }
        }
    }

    /// `at` is the bottom right corner, or in a picture list the place as `emojiwin_open_list` takes it.
    void run(Point at) {
        if (kept.emoji_group >= txt_emoji_group_count())
            kept.emoji_group = 0;
        m_tab = m_full ? kept.tab : Tab::emoji;
        m_scroll = m_list ? 0 : kept.offsets[to_underlying(m_tab)];
        if (m_tab != Tab::emoji)
            picker_forget_failures();
        const Rect box = placed(at, {m_width, m_height});
        m_window = m_context.open_window(box);
        gui_picker_port_handler();
        if (m_tab == Tab::emoji)
            m_scroll = std::min(m_scroll, scroll_max());
        draw();
        loop();
        if (!m_list)
            kept.offsets[to_underlying(m_tab)] = m_scroll;
        if (m_full)
            kept.tab = m_tab;
        m_context.drop_messages();
    }

private:
    // The loop

    void loop() {
        while (!m_closed) {
            if (picker_lock_check())
                return;
            // Woken now and then while nobody touches it, so that the idle lock can close it.
            std::optional<IntuiMessage> message = m_context.wait_for_message_or(m_pump.signal(), lock_check_period);
            if (!message) {
                if (gui_picker_port_handler())
                    m_redraw = true;
            } else {
                handle(*message);
            }
            if (m_redraw && !m_closed) {
                m_redraw = false;
                draw();
                if ((m_tab != Tab::emoji || m_list) && img_take_deferred())
                    m_redraw = true;
            }
        }
    }

    /// The picker's events and the pictures; the rest waits for the main loop.
    bool gui_picker_port_handler() {
        bool changed = false;
        m_pump.serve([&](WorkerMsg& event) {
            if (emojiwin_reply(event)) {
                changed = true;
                return true;
            }
            if (event.code == WEVT_PHOTO_READY || event.code == WEVT_AVATAR_READY) {
                const auto kind = event.code == WEVT_PHOTO_READY ? PictureKind::photo : PictureKind::avatar;
                const std::string_view path = event.rc == 0 ? event.text.view() : std::string_view();
                if (img_file_arrived(kind, event.a, path))
                    app_pictures_arrived();
                changed = true;
                return true;
            }
            return false;
        });
        return changed;
    }

    void close() { m_closed = true; }

    void handle(const IntuiMessage& message) {
        const Point mouse = message.mouse;
        const bool inside = bounds_of(*m_window).contains(mouse);
        if (message.kind == IDCMP_INACTIVEWINDOW || (is_button_press(message) && !inside) || message.is_key(RAWKEY_ESC))
            return close();
        if (message.is_button(SELECTDOWN))
            return click(mouse);
        if (message.is_button(MENUDOWN))
            return right_click(mouse);
        if (message.is_move()) {
            const int hovered = inside && mouse.x < m_grid_width ? item_at(mouse) : -1;
            if (std::exchange(m_hovered, hovered) != hovered)
                m_redraw = true;
            return;
        }
        if (message.wheel() != 0) {
            if (m_list && has_sections() && mouse.y >= m_height - 2 - m_bottom)
                return move_section_bar(message.wheel());
            scroll_by(message.wheel() * 2 * m_pitch);
            return;
        }
        if (message.is_key_down() && m_search_active)
            type(message);
    }

    void scroll_by(int delta) {
        const int before = m_scroll;
        m_scroll = std::clamp(m_scroll + delta, 0, scroll_max());
        if (m_scroll != before) {
            m_redraw = true;
            m_hovered = -1;
        }
    }

    // Searching

    std::string& search_text() {
        return m_tab == Tab::emoji ? m_emoji_search : m_tab == Tab::stickers ? kept.sticker_search : kept.gif_search;
    }

    void type(const IntuiMessage& message) {
        std::string& text = search_text();
        if (message.is_key(RAWKEY_BACKSPACE)) {
            if (text.empty())
                return;
            text.pop_back();
            if (text.empty())
                search_cleared();
        } else if (message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER)) {
            submit_search();
        } else {
            for (const char c : MapRawKey(message)) {
                const auto byte = static_cast<unsigned char>(c);
                if (((byte >= 0x20 && byte <= 0x7E) || byte >= 0xA0) && text.size() < longest_search)
                    text += c;
            }
        }
        if (m_tab == Tab::emoji)
            search_emoji();
        m_redraw = true;
    }

    void search_cleared() {
        if (m_tab == Tab::gifs) {
            submit_search();
        } else if (m_tab == Tab::stickers && kept.sticker_section == found_sets_section) {
            kept.sticker_section = recent_section;
            picker_data().found_state = LoadState::idle;
            m_scroll = 0;
            m_hovered = -1;
            kept.first_shown_section = recent_section;
        }
    }

    void search_emoji() {
        m_found_emoji.clear();
        std::string wanted;
        for (const char c : m_emoji_search)
            wanted += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (!wanted.empty()) {
            for (size_t group = 0; group < txt_emoji_group_count(); ++group) {
                const EmojiRange range = txt_emoji_group_range(group);
                for (EmojiNumber emoji = range.first; emoji < range.end && m_found_emoji.size() < most_emoji_found;
                     ++emoji) {
                    if (txt_emoji_name(emoji).find(wanted) != std::string_view::npos)
                        m_found_emoji.push_back(emoji);
                }
            }
        }
        m_scroll = 0;
        m_hovered = -1;
    }

    void submit_search() {
        PickerData& data = picker_data();
        if (m_tab == Tab::gifs) {
            data.found_gifs.reset();
            data.gif_loading_more = false;
            m_scroll = 0;
            data.submitted_gif_search = kept.gif_search;
            if (!kept.gif_search.empty()) {
                data.gif_state = LoadState::loading;
                StickerRequest request;
                request.query = kept.gif_search;
                picker_request(StickerOp::search_gifs, request);
            }
        } else if (m_tab == Tab::stickers && !kept.sticker_search.empty()) {
            data.found_state = LoadState::loading;
            StickerRequest request;
            request.query = kept.sticker_search;
            picker_request(StickerOp::search_sets, request);
            kept.sticker_section = found_sets_section;
            m_scroll = 0;
            m_hovered = -1;
        }
    }

    // Geometry

    int content_top() const { return m_tabs + m_search_height + 1; }
    bool has_bottom_bar() const { return m_list ? has_sections() : m_tab != Tab::gifs; }
    bool has_sections() const { return m_list && !m_list->starts.empty(); }
    int section_end(size_t section) const {
        return section + 1 < m_list->starts.size() ? m_list->starts[section + 1]
                                                   : static_cast<int>(m_list->pictures.size());
    }
    int content_height() const { return m_height - m_tabs - m_search_height - 2 - (has_bottom_bar() ? m_bottom : 0); }
    bool shows_emoji() const { return m_tab == Tab::emoji; }

    size_t emoji_count() const {
        if (m_list)
            return m_list->pictures.size();
        if (!m_emoji_search.empty())
            return m_found_emoji.size();
        const EmojiRange range = txt_emoji_group_range(kept.emoji_group);
        return range.end - range.first;
    }

    EmojiNumber emoji_at(size_t position) const {
        return m_emoji_search.empty()
                   ? static_cast<EmojiNumber>(txt_emoji_group_range(kept.emoji_group).first + position)
                   : m_found_emoji[position];
    }

    int scroll_max() const {
        if (!shows_emoji())
            return std::max(m_content_height - content_height(), 0);
        if (has_sections())
            return std::max(m_section_top.back() - content_height(), 0);
        const int rows = static_cast<int>((emoji_count() + columns - 1) / columns);
        return std::max(rows * m_pitch - content_height(), 0);
    }

    /// An emoji's position in the grid, or a cell's index.
    int item_at(Point mouse) const {
        const int y = mouse.y - content_top();
        if (y < 0 || y >= content_height() || mouse.x < 0)
            return -1;
        if (shows_emoji()) {
            const int column = mouse.x / m_pitch;
            if (column >= columns)
                return -1;
            if (has_sections())
                return picture_at(column, y + m_scroll);
            const int position = (y + m_scroll) / m_pitch * columns + column;
            return position < static_cast<int>(emoji_count()) ? position : -1;
        }
        const Point at{mouse.x, y + m_scroll};
        for (size_t index = 0; index < m_cells.size(); ++index) {
            const Cell& cell = m_cells[index];
            const bool hittable = cell.kind == CellKind::sticker || cell.kind == CellKind::gif
                                  || cell.kind == CellKind::add_button
                                  || (cell.kind == CellKind::set_header && cell.set);
            if (hittable && cell.box.contains(at))
                return static_cast<int>(index);
        }
        return -1;
    }

    /// The section that a content position lies in.
    size_t section_at(int y) const {
        size_t section = 0;
        while (section + 1 < m_list->starts.size() && y >= m_section_top[section + 1])
            ++section;
        return section;
    }

    /// In a list with sections: the position of the picture at a content position, or -1.
    int picture_at(int column, int y) const {
        const size_t section = section_at(y);
        const int within = y - m_section_top[section] - (section > 0 ? m_header : 0);
        if (within < 0)
            return -1;
        const int position = m_list->starts[section] + within / m_pitch * columns + column;
        return position < section_end(section) ? position : -1;
    }

    /// Where a picture is drawn, in content coordinates.
    Point picture_place(int position) const {
        if (!has_sections())
            return {1 + position % columns * m_pitch, position / columns * m_pitch};
        size_t section = 0;
        while (section + 1 < m_list->starts.size() && position >= m_list->starts[section + 1])
            ++section;
        const int within = position - m_list->starts[section];
        return {1 + within % columns * m_pitch,
                m_section_top[section] + (section > 0 ? m_header : 0) + within / columns * m_pitch};
    }

    void move_section_bar(int steps) {
        const int most = std::max(static_cast<int>(m_list->starts.size()) - shown_sections, 0);
        const int first = std::clamp(m_first_section + steps, 0, most);
        if (std::exchange(m_first_section, first) != first)
            m_redraw = true;
    }

    // Clicks

    void switch_tab(Tab tab) {
        if (tab == m_tab)
            return;
        kept.offsets[to_underlying(m_tab)] = m_scroll;
        m_tab = tab;
        m_scroll = kept.offsets[to_underlying(tab)];
        m_hovered = -1;
        picker_forget_failures();
        m_redraw = true;
    }

    void click(Point mouse) {
        if (mouse.y < m_tabs) {
            const int tab = mouse.x * 3 / std::max(m_width - 2, 1);
            if (tab >= 0 && tab <= 2)
                switch_tab(static_cast<Tab>(tab));
            return;
        }
        if (mouse.y < m_tabs + m_search_height) {
            m_search_active = true;
            m_redraw = true;
            return;
        }
        if (has_bottom_bar() && mouse.y >= m_height - 1 - m_bottom && mouse.x < m_grid_width)
            return m_list ? click_section_bar(mouse.x) : click_bottom_bar(mouse.x);
        if (mouse.x >= m_grid_width)
            return click_scroll_lane(mouse.y);
        const int item = item_at(mouse);
        if (item < 0)
            return;
        if (m_list) {
            if ((*m_list->item)(item))
                close();
            return;
        }
        if (shows_emoji()) {
            if (m_callbacks.emoji(emoji_at(static_cast<size_t>(item))))
                close();
            return;
        }
        click_cell(m_cells[static_cast<size_t>(item)]);
    }

    void click_bottom_bar(int x) {
        if (m_tab == Tab::emoji) {
            const auto group = static_cast<size_t>(x * static_cast<int>(txt_emoji_group_count()) / m_grid_width);
            if (group != kept.emoji_group || !m_emoji_search.empty()) {
                kept.emoji_group = group;
                m_emoji_search.clear();
                m_found_emoji.clear();
                m_scroll = 0;
                m_hovered = -1;
                m_redraw = true;
            }
            return;
        }
        const int section = x / m_pitch + kept.first_shown_section;
        if (section < section_count() && section != kept.sticker_section) {
            kept.sticker_section = section;
            m_scroll = 0;
            m_hovered = -1;
            m_redraw = true;
        }
    }

    void click_section_bar(int x) {
        const size_t section = static_cast<size_t>(x / m_pitch + m_first_section);
        if (section >= m_list->starts.size())
            return;
        const int before = m_scroll;
        m_scroll = std::clamp(m_section_top[section], 0, scroll_max());
        if (m_scroll != before) {
            m_hovered = -1;
            m_redraw = true;
        }
    }

    void click_scroll_lane(int y) {
        const int page = content_height();
        scroll_by(y < content_top() + content_height() / 2 ? -page : page);
    }

    void click_cell(const Cell& cell) {
        PickerData& data = picker_data();
        switch (cell.kind) {
        case CellKind::sticker:
        case CellKind::gif:
            if (m_callbacks.sticker(cell.document))
                close();
            else
                m_redraw = true;
            return;
        case CellKind::set_header:
            if (data.preview && cell.set && data.preview->id == cell.set->id && data.preview_stickers) {
                kept.sticker_section = preview_section;
            } else if (cell.set) {
                data.preview = *cell.set;
                data.preview_stickers.reset();
                StickerRequest request;
                request.set = *cell.set;
                picker_request(StickerOp::set_contents, request);
                kept.sticker_section = preview_section;
            }
            m_scroll = 0;
            m_hovered = -1;
            m_redraw = true;
            return;
        case CellKind::add_button:
            if (data.pending_install == 0 && cell.set) {
                data.pending_install = cell.set->id;
                StickerRequest request;
                request.set = *cell.set;
                picker_request(StickerOp::install_set, request);
                m_redraw = true;
            }
            return;
        default:
            return;
        }
    }

    /// The caller's menu on a picture: an entry chosen is an item chosen with it.
    void picture_menu(Point mouse) {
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
        kept.menu_choice = chosen - 1;
        if ((*m_list->item)(item))
            close();
        else
            kept.menu_choice = -1;
    }

    void right_click(Point mouse) {
        if (!bounds_of(*m_window).contains(mouse))
            return;
        if (m_list)
            return picture_menu(mouse);
        if (m_tab != Tab::gifs)
            return;
        const int item = item_at(mouse);
        if (item < 0 || m_cells[static_cast<size_t>(item)].kind != CellKind::gif)
            return;
        const bool saved = picker_data().submitted_gif_search.empty();
        const PopupMenuItem entries[] = {saved ? menu_item(cat_text(Text::remove_gif), Icon::trash, 1, PMF_DANGER)
                                               : menu_item(cat_text(Text::save_gif), Icon::save_gif, 1)};
        const DocHandle gif = m_cells[static_cast<size_t>(item)].document;
        const int32_t chosen = PopupMenu_Open(m_anchor, entries);
        m_context.drop_messages();
        m_window->to_front();
        if (chosen == 1) {
            StickerRequest request;
            request.document = gif;
            request.unsave = saved;
            picker_request(StickerOp::save_gif, request);
        }
    }

    int section_count() const {
        const PickerData& data = picker_data();
        return first_set_section + (data.installed ? static_cast<int>(data.installed->sets.size()) : 0);
    }

    // Layout of the sticker and GIF views

    void add_text_cell(int& y, TextId text) {
        add_cell({.kind = CellKind::text, .box = {0, y, m_grid_width, 3 * m_fh}, .text = std::string(cat_text(text))});
        y += 3 * m_fh;
    }

    void add_cell(Cell cell) {
        if (m_cells.size() < most_cells)
            m_cells.push_back(std::move(cell));
    }

    void add_set_header(int& y, std::string_view title, const std::optional<StickerSetRow>& set) {
        const int row = 2 * m_fh;
        int limit = m_grid_width - 8;
        if (set) {
            const RastPort& port = m_window->rast_port();
            const bool added = picker_is_installed(*set) || picker_data().pending_install == set->id;
            const std::string_view label = cat_text(added ? Text::sticker_set_added : Text::sticker_set_add);
            const int width = draw_text_width(port, label) + (added ? 0 : m_fh);
            const int height = m_fh + 6;
            add_cell({.kind = added ? CellKind::added_label : CellKind::add_button,
                      .box = {limit - width, y + (row - height) / 2, width, height},
                      .set = set,
                      .text = std::string(label)});
            limit -= width + 8;
        }
        add_cell({.kind = CellKind::set_header, .box = {8, y, limit - 8, row}, .set = set, .text = std::string(title)});
        y += row;
    }

    void add_stickers(int& y, const StickerDocList* list) {
        if (!list)
            return add_text_cell(y, Text::picker_loading);
        if (list->documents.empty())
            return add_text_cell(y, Text::no_stickers_yet);
        const int cell = m_grid_width / sticker_columns;
        const int left = (m_grid_width - sticker_columns * cell) / 2;
        for (size_t index = 0; index < list->documents.size(); ++index)
            add_cell({.kind = CellKind::sticker,
                      .box = {left + cell * static_cast<int>(index % sticker_columns),
                              y + cell * static_cast<int>(index / sticker_columns), cell, cell},
                      .document = list->documents[index]});
        y += cell * static_cast<int>((list->documents.size() + sticker_columns - 1) / sticker_columns);
    }

    void lay_out_stickers(int& y) {
        const PickerData& data = picker_data();
        const int section = kept.sticker_section;
        if (section == recent_section) {
            add_set_header(y, cat_text(Text::recently_used), std::nullopt);
            add_stickers(y, data.recent.get());
        } else if (section == favourites_section) {
            add_set_header(y, cat_text(Text::favorite_stickers), std::nullopt);
            add_stickers(y, data.favourites.get());
        } else if (section == preview_section && data.preview) {
            add_set_header(y, data.preview->title.view(), data.preview);
            add_stickers(y, data.preview_stickers.get());
        } else if (section == found_sets_section) {
            lay_out_found_sets(y);
        } else if (data.installed && section - first_set_section < static_cast<int>(data.installed->sets.size())) {
            const auto row = static_cast<size_t>(section - first_set_section);
            add_set_header(y, data.installed->sets[row].title.view(), std::nullopt);
            add_stickers(y, picker_set_stickers(row));
        } else {
            add_text_cell(y, Text::picker_loading);
        }
    }

    void lay_out_found_sets(int& y) {
        const PickerData& data = picker_data();
        if (data.found_state == LoadState::loading)
            return add_text_cell(y, Text::picker_loading);
        if (data.found_state == LoadState::failed)
            return add_text_cell(y, Text::could_not_load_stickers);
        if (data.found_state != LoadState::loaded || !data.found_sets || data.found_sets->entries.empty())
            return add_text_cell(y, Text::no_sticker_sets_found);
        for (const StickerSearchList::Entry& entry : data.found_sets->entries) {
            add_set_header(y, entry.set.title.view(), entry.set);
            StickerDocList covers;
            covers.documents = entry.covers;
            if (covers.documents.size() > StickerSearchList::most_covers)
                covers.documents.resize(StickerSearchList::most_covers);
            add_stickers(y, &covers);
        }
    }

    void lay_out_gifs(int& y, const StickerDocList& list) {
        const int full = m_grid_width - 4;
        size_t start = 0;
        y = 2;
        while (start < list.documents.size()) {
            std::vector<int> aspects;
            int sum = 0;
            size_t end = start;
            while (end < list.documents.size()) {
                const DocHandle& gif = list.documents[end];
                const int aspect =
                    gif.width == 0 || gif.height == 0 ? 1000 : std::clamp(gif.width * 1000 / gif.height, 400, 3000);
                aspects.push_back(aspect);
                sum += aspect;
                ++end;
                const int gaps = 2 * static_cast<int>(aspects.size() - 1);
                if (m_pitch * sum / 500 + gaps >= full)
                    break;
            }
            const int gaps = 2 * static_cast<int>(aspects.size() - 1);
            const bool overflowed = m_pitch * sum / 500 + gaps >= full;
            const int height = overflowed ? (full - gaps) * 1000 / sum : 2 * m_pitch;
            int x = 2;
            for (size_t index = 0; index < aspects.size(); ++index) {
                int width = height * aspects[index] / 1000;
                if (overflowed && index + 1 == aspects.size())
                    width = full + 2 - x;
                add_cell(
                    {.kind = CellKind::gif, .box = {x, y, width, height}, .document = list.documents[start + index]});
                x += width + 2;
            }
            y += height + 2;
            start = end;
        }
    }

    void lay_out_gif_tab(int& y) {
        const PickerData& data = picker_data();
        if (data.submitted_gif_search.empty()) {
            if (!data.saved_gifs)
                return add_text_cell(y, data.saved_gifs_failed ? Text::gifs_not_loaded : Text::picker_loading);
            if (data.saved_gifs->documents.empty())
                return add_text_cell(y, Text::no_saved_gifs);
            return lay_out_gifs(y, *data.saved_gifs);
        }
        if (data.gif_state == LoadState::loading)
            return add_text_cell(y, Text::picker_loading);
        if (data.gif_state == LoadState::failed || !data.found_gifs)
            return add_text_cell(y, Text::gifs_not_loaded);
        if (data.found_gifs->documents.empty())
            return add_text_cell(y, Text::no_gifs_found);
        lay_out_gifs(y, *data.found_gifs);
        if (data.gif_loading_more)
            add_text_cell(y, Text::picker_loading);
    }

    void lay_out() {
        m_cells.clear();
        int y = 0;
        if (m_tab == Tab::stickers)
            lay_out_stickers(y);
        else
            lay_out_gif_tab(y);
        m_content_height = y + (m_tab == Tab::stickers ? 6 : 4);
        m_scroll = std::min(m_scroll, scroll_max());
        m_generation = picker_data().generation;
    }

    // Drawing

    void draw() {
        RastPort& port = m_window->rast_port();
        if (m_tab != Tab::emoji) {
            img_reset_budget();
            lay_out();
        }
        const Rect all = bounds_of(*m_window);
        draw_fill_rect(port, all, Slot::panel_bg);
        const Rect content{0, content_top(), m_grid_width, content_height()};
        if (m_list)
            draw_pictures(port, content);
        else if (shows_emoji())
            draw_emoji_grid(port, content);
        else
            draw_cells(port, content);
        if (!m_list)
            draw_search_field(port);
        if (m_full)
            draw_tab_bar(port);
        if (m_list && has_bottom_bar())
            draw_section_bar(port);
        else if (has_bottom_bar())
            draw_bottom_bar(port);
        draw_scroll_bar(port);
        draw_frame(port, all, Slot::divider);
        if (m_tab != Tab::emoji)
            load_in_background();
    }

    void draw_emoji_grid(RastPort& port, Rect content) {
        if (!m_emoji_search.empty() && m_found_emoji.empty()) {
            draw_text_centered(port, {0, content.y + m_fh, m_grid_width, m_fh * 2}, cat_text(Text::no_emoji_found),
                               Slot::secondary);
            return;
        }
        for (size_t position = 0; position < emoji_count(); ++position) {
            const int x = 1 + static_cast<int>(position % columns) * m_pitch;
            const int y = content.y + static_cast<int>(position / columns) * m_pitch - m_scroll;
            if (y + m_pitch <= content.y || y >= content.bottom())
                continue;
            const Rect cell{x, y, m_pitch, m_pitch};
            if (static_cast<int>(position) == m_hovered)
                draw_smooth_round_rect(port, cell, m_pitch / 5, Slot::selection_bg);
            txt_draw_emoji(port, cell.origin() + Point{(m_pitch - m_glyph) / 2, (m_pitch - m_glyph) / 2}, m_glyph,
                           emoji_at(position));
        }
    }

    /// One picture of the list in its cell; false when there was nothing to draw.
    bool draw_picture(RastPort& port, int position, Rect cell, Rect clip) {
        const PictureKey key = m_list->pictures[static_cast<size_t>(position)];
        const Rect glyph = centered_in(cell, {m_glyph, m_glyph});
        bool drawn = false;
        if (m_list->tint)
            drawn = key != 0 && img_draw_tinted(port, glyph.origin(), m_glyph, key, *m_list->tint, 255, clip);
        else if (position == 0)
            drawn =
                key != 0 && img_draw_tinted(port, glyph.origin(), m_glyph, key, draw_color(Slot::accent_in), 255, clip);
        else
            drawn = key != 0 && img_draw_photo(port, glyph, keep_transparency, key);
        // The first stands for none when it has no picture of its own.
        if (!drawn && position == 0)
            if (const std::optional<EmojiNumber> none = txt_emoji_find_name("no_entry"))
                drawn = txt_draw_emoji(port, glyph.origin(), m_glyph, *none);
        return drawn;
    }

    void draw_pictures(RastPort& port, Rect content) {
        const ClipScope clipped(port, content);
        for (size_t section = 1; section < m_section_top.size() - (has_sections() ? 1 : 0); ++section) {
            const std::string& title = m_list->titles[section];
            const Rect header{8, content.y + m_section_top[section] - m_scroll, m_grid_width - 16, m_header};
            if (title.empty() || header.bottom() <= content.y || header.y >= content.bottom())
                continue;
            const FontScope bold(port, FSF_BOLD);
            draw_text(port, {header.x, centered_baseline(port, header)},
                      draw_text_ellipsized(port, title, header.width), Slot::secondary);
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

    /// The section that the scroll offset is in; the bar follows it.
    void follow_scrolling() {
        const auto current = static_cast<int>(section_at(m_scroll));
        if (current == m_highlighted)
            return;
        m_highlighted = current;
        if (current < m_first_section)
            m_first_section = current;
        else if (current > m_first_section + shown_sections - 1)
            m_first_section = current - (shown_sections - 1);
    }

    void draw_section_bar(RastPort& port) {
        follow_scrolling();
        const Rect bar{0, m_height - 1 - m_bottom, m_width, m_bottom};
        draw_fill_rect(port, bar, Slot::panel_bg);
        draw_fill_rect(port, {0, bar.y, m_width, 1}, Slot::divider);
        for (int slot = 0; slot < shown_sections; ++slot) {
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

    void draw_cells(RastPort& port, Rect content) {
        for (size_t index = 0; index < m_cells.size(); ++index) {
            const Cell& cell = m_cells[index];
            const Rect box = cell.box.translated({0, content.y - m_scroll});
            if (box.bottom() <= content.y || box.y >= content.bottom())
                continue;
            const bool hovered = static_cast<int>(index) == m_hovered;
            switch (cell.kind) {
            case CellKind::sticker: {
                if (hovered)
                    draw_smooth_round_rect(port, box, box.width / 8, Slot::selection_bg);
                img_draw_photo(port, box.inset(box.width / 12), keep_transparency, cell.document.key);
                break;
            }
            case CellKind::gif:
                if (!img_draw_photo(port, box, m_fh / 3, cell.document.key))
                    draw_smooth_round_rect(port, box, m_fh / 3, Slot::field_bg);
                if (hovered)
                    draw_frame(port, box, Slot::accent_in, 2);
                break;
            case CellKind::set_header:
                draw_text(port, {box.x, centered_baseline(port, box)}, draw_text_ellipsized(port, cell.text, box.width),
                          hovered ? Slot::accent_in : Slot::text);
                break;
            case CellKind::add_button:
                draw_text_pill(port, box, cell.text, Slot::accent_in, Slot::on_accent);
                break;
            case CellKind::added_label:
                draw_text(port, {box.x, centered_baseline(port, box)}, cell.text, Slot::secondary);
                break;
            case CellKind::text:
                draw_text_centered(port, box, draw_text_ellipsized(port, cell.text, box.width - 16), Slot::secondary);
                break;
            }
        }
    }

    void draw_search_field(RastPort& port) {
        const Rect field{9, m_tabs + 7, m_width - 19, m_search_height - 12};
        draw_smooth_round_rect(port, field, field.height / 2, Slot::field_bg);
        icon_draw(port, Icon::search_field, {field.x + 6, field.y + (field.height - m_fh) / 2}, m_fh, Slot::secondary);
        const Rect text_area{field.x + 12 + m_fh, field.y, field.width - 24 - m_fh, field.height};
        const std::string& text = const_cast<Picker*>(this)->search_text();
        if (text.empty()) {
            const TextId placeholder = m_tab == Tab::gifs       ? Text::search_gifs
                                       : m_tab == Tab::stickers ? Text::search_sticker_sets
                                                                : Text::search_emoji;
            draw_text(port, {text_area.x, centered_baseline(port, text_area)}, cat_text(placeholder), Slot::secondary);
        } else {
            std::string_view shown = text;
            while (!shown.empty() && draw_text_width(port, shown) > text_area.width)
                shown.remove_prefix(1);
            const int end = draw_text(port, {text_area.x, centered_baseline(port, text_area)}, shown, Slot::text);
            (void)end;
        }
        if (m_search_active) {
            const int x = text_area.x + draw_text_width(port, text) + 1;
            draw_fill_rect(port, {std::min(x, text_area.right()), text_area.y + (text_area.height - m_fh) / 2, 1, m_fh},
                           Slot::text);
        }
    }

    void draw_tab_bar(RastPort& port) {
        draw_fill_rect(port, {0, 0, m_width, m_tabs}, Slot::panel_bg);
        const TextId labels[] = {Text::tab_emoji, Text::tab_stickers, Text::tab_gifs};
        const int third = (m_width - 2) / 3;
        for (int tab = 0; tab < 3; ++tab) {
            const Rect area{1 + tab * third, 0, third, m_tabs};
            const bool current = tab == to_underlying(m_tab);
            const std::string_view label = cat_text(labels[tab]);
            draw_text_centered(port, area, label, current ? Slot::accent_in : Slot::secondary);
            if (current) {
                const int width = draw_text_width(port, label) + 8;
                draw_fill_rect(port, {area.x + (area.width - width) / 2, m_tabs - 2, width, 2}, Slot::accent_in);
            }
        }
    }

    void draw_bottom_bar(RastPort& port) {
        const Rect bar{0, m_height - 1 - m_bottom, m_width, m_bottom};
        draw_fill_rect(port, bar, Slot::panel_bg);
        draw_fill_rect(port, {0, bar.y, m_width, 1}, Slot::divider);
        if (m_tab == Tab::emoji) {
            const int groups = static_cast<int>(txt_emoji_group_count());
            for (int group = 0; group < groups; ++group) {
                const Rect part{group * m_grid_width / groups, bar.y + 1, m_grid_width / groups, m_bottom - 1};
                if (group == static_cast<int>(kept.emoji_group) && m_emoji_search.empty())
                    draw_smooth_round_rect(port, centered_in(part, {m_pitch, m_pitch}), m_pitch / 5,
                                           Slot::selection_bg);
                const Rect glyph = centered_in(part, {m_glyph, m_glyph});
                txt_draw_emoji(port, glyph.origin(), m_glyph, txt_emoji_group_range(static_cast<size_t>(group)).first);
            }
            return;
        }
        const PickerData& data = picker_data();
        for (int slot = 0; slot < columns; ++slot) {
            const int section = kept.first_shown_section + slot;
            if (section >= section_count())
                break;
            const Rect part{1 + slot * m_pitch, bar.y + 1, m_pitch, m_bottom - 1};
            const bool current = section == kept.sticker_section;
            if (current)
                draw_smooth_round_rect(port, centered_in(part, {m_pitch, m_pitch}), m_pitch / 5, Slot::selection_bg);
            const Ink ink = current ? Slot::accent_in : Slot::secondary;
            if (section == recent_section) {
                icon_draw_centered(port, Icon::recent, part.center(), m_fh, ink);
            } else if (section == favourites_section) {
                icon_draw_centered(port, Icon::favorites, part.center(), m_fh, ink);
            } else {
                const auto row = static_cast<size_t>(section - first_set_section);
                const StickerDocList* stickers = picker_set_stickers(row);
                const bool drawn = stickers && !stickers->documents.empty()
                                   && img_draw_photo(port, centered_in(part, {m_glyph, m_glyph}), keep_transparency,
                                                     stickers->documents.front().key);
                if (!drawn)
                    draw_text_centered(port, part, data.installed->sets[row].title.view().substr(0, 1), ink);
            }
        }
    }

    void draw_scroll_bar(RastPort& port) {
        const Rect lane{m_grid_width, content_top(), m_width - m_grid_width - 1, content_height()};
        draw_fill_rect(port, lane, Slot::panel_bg);
        const int maximum = scroll_max();
        const int track = content_height() - 6;
        if (maximum < 1 || track <= 0)
            return;
        const int bar = std::clamp(track * content_height() / (maximum + content_height()), 20, track);
        const int top = content_top() + 3 + (track - bar) * m_scroll / maximum;
        draw_smooth_round_rect(port, {m_grid_width + 4, top, 4, bar}, 2, Slot::scroll_thumb);
    }

    /// One request at a time asks for what the view misses; GIF pages follow the scrolling.
    void load_in_background() {
        PickerData& data = picker_data();
        if (m_tab == Tab::gifs && !data.submitted_gif_search.empty() && data.gif_state == LoadState::loaded
            && !data.gif_loading_more && data.found_gifs && !data.found_gifs->next_offset.empty()
            && m_scroll + content_height() >= m_content_height - 2 * m_pitch) {
            data.gif_loading_more = true;
            StickerRequest request;
            request.query = data.submitted_gif_search;
            request.next_offset = data.found_gifs->next_offset.view();
            picker_request(StickerOp::search_gifs, request);
            m_redraw = true;
        }
        if (data.request_in_flight || !gui_has_worker())
            return;
        const auto ask = [&](StickerOp operation, const StickerRequest& request = {}) {
            data.request_in_flight = true;
            picker_request(operation, request);
        };
        if (m_tab == Tab::gifs) {
            if (!data.saved_gifs && !data.saved_gifs_failed)
                ask(StickerOp::saved_gifs);
            return;
        }
        if (!data.installed && !data.installed_failed)
            return ask(StickerOp::installed_sets);
        if (!data.recent && !data.recent_failed)
            return ask(StickerOp::recent);
        if (!data.favourites && !data.favourites_failed)
            return ask(StickerOp::favourites);
        if (!data.installed)
            return;
        const auto missing = [&](int section) {
            const int row = section - first_set_section;
            if (row < 0 || row >= static_cast<int>(data.installed->sets.size()))
                return false;
            const StickerSetRow& set = data.installed->sets[static_cast<size_t>(row)];
            return !picker_set_stickers(static_cast<size_t>(row))
                   && std::ranges::find(data.failed_sets, set.id) == data.failed_sets.end();
        };
        int wanted = missing(kept.sticker_section) ? kept.sticker_section : -1;
        for (int section = kept.first_shown_section; wanted < 0 && section < kept.first_shown_section + columns;
             ++section) {
            if (missing(section))
                wanted = section;
        }
        if (wanted >= 0) {
            StickerRequest request;
            request.set = data.installed->sets[static_cast<size_t>(wanted - first_set_section)];
            ask(StickerOp::set_contents, request);
        }
    }

    PopupContext m_context;
    mui::Area& m_anchor;
    const PickerCallbacks& m_callbacks;
    const bool m_full;
    const PictureList* m_list;
    std::vector<int> m_section_top; ///< Of each section in the content, and then the whole height.
    int m_header = 0;
    int m_first_section = 0; ///< Shown first in the section bar.
    int m_highlighted = -1;
    NestedPump m_pump;
    std::unique_ptr<RawWindow> m_window;
    int m_fh = 13, m_glyph = 26, m_pitch = 34, m_bottom = 36, m_tabs = 0, m_search_height = 0;
    int m_grid_width = 0, m_width = 0, m_height = 0;
    Tab m_tab = Tab::emoji;
    int m_scroll = 0;
    int m_hovered = -1;
    bool m_search_active = false;
    bool m_redraw = false;
    bool m_closed = false;
    std::string m_emoji_search;
    std::vector<EmojiNumber> m_found_emoji;
    std::vector<Cell> m_cells;
    int m_content_height = 0;
    uint32_t m_generation = 0;
};

} // namespace

void emojiwin_open(mui::Area& anchor, Point corner, const PickerCallbacks& callbacks) {
    next_sections = nullptr;
    if (!callbacks.emoji || !anchor.window())
        return;
    kept.menu_choice = -1;
    Picker picker(anchor, callbacks);
    picker.run(corner);
}

void emojiwin_set_sections(const PickerSections* sections) {
    next_sections = sections;
}

int32_t emojiwin_menu_choice() {
    return kept.menu_choice;
}

void emojiwin_open_list(mui::Area& anchor, Point at, std::span<const PictureKey> pictures, std::optional<Rgb> tint,
                        const std::function<bool(int position)>& item) {
    const PickerSections* sections = std::exchange(next_sections, nullptr);
    if (!item || !anchor.window())
        return;
    kept.menu_choice = -1;
    const PictureList list = with_sections(
        {.pictures = pictures.first(std::min(pictures.size(), picker_most_pictures)), .tint = tint, .item = &item},
        sections);
    // Pictures and the picker's own answers are served while it is open; no sticker or GIF view is shown.
    const PickerCallbacks callbacks{.emoji = [](EmojiNumber) { return false; }};
    Picker picker(anchor, callbacks, &list);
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
