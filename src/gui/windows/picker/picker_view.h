#pragma once

// The picker's popup, shared by the files that make it up: the window with its loop, tabs and emoji grid; the
// sticker and GIF views; and the picture list with its sections.

#include "core/catalog.h"
#include "gui/app/worker_link.h"
#include "gui/draw/scale.h"
#include "gui/widgets/popups/popup_context.h"
#include "gui/windows/picker/picker.h"

#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

inline constexpr int picker_columns = 10;
inline constexpr int picker_visible_rows = 7;
inline constexpr int picker_sticker_columns = 5;
inline constexpr size_t picker_longest_search = 60;
inline constexpr size_t picker_most_emoji_found = 4000;
inline constexpr size_t picker_most_cells = 320;
inline constexpr Duration picker_lock_check_period = std::chrono::seconds(2);
inline constexpr int picker_recent_section = 1;
inline constexpr int picker_favourites_section = 2;
inline constexpr int picker_first_set_section = 3;
inline constexpr int picker_found_sets_section = 0;
inline constexpr int picker_preview_section = -1;
inline constexpr size_t picker_most_sections = 48;
inline constexpr size_t picker_most_menu_entries = 8;
inline constexpr int picker_shown_sections = 10;

enum class PickerTab : uint8_t { emoji = 0, stickers = 1, gifs = 2 };

/// What the keys can be on, in the order in which Tab goes: the tabs, the search field, the grid and the bar below it.
enum class PickerPlace : uint8_t { emoji_tab, sticker_tab, gif_tab, search, grid, bar };

enum class PickerCellKind : uint8_t { sticker, set_header, add_button, added_label, text, gif };

/// An element of a sticker or GIF view. It holds its own copies, so that a click that comes after the lists were
/// replaced still finds what was drawn.
struct PickerCell {
    PickerCellKind kind = PickerCellKind::text;
    Rect box; ///< In content coordinates.
    DocHandle document;
    std::optional<StickerSetRow> set; ///< Of a header or button.
    std::string text;
};

/// What outlives an opening.
struct PickerKept {
    PickerTab tab = PickerTab::emoji;
    std::array<int, 3> offsets{};
    size_t emoji_group = 0;
    std::string sticker_search;
    std::string gif_search;
    int sticker_section = picker_recent_section;
    int first_shown_section = picker_recent_section;
    int32_t menu_choice = -1;
};

extern PickerKept picker_kept;

class PickerPopup;

/// The picker that is open, the innermost of them; none while none is.
const PickerPopup* picker_shown();

/// A picture list: the caller's pictures, and its sections as far as they hold.
struct PickerList {
    std::span<const PictureKey> pictures;
    std::optional<Rgb> tint;
    const std::function<bool(int position)>* item = nullptr;
    std::vector<int> starts; ///< Empty without sections.
    std::vector<std::string> titles;
    std::vector<std::string> menu;
};

class PickerPopup {
public:
    PickerPopup(mui::Area& anchor, const PickerCallbacks& callbacks, const PickerList* list = nullptr);

    /// `at` is the bottom right corner, or in a picture list the place as `emojiwin_open_list` takes it.
    void run(Point at);
    /// The same, in a box of its size.
    void run_in(Rect box);
    Size size() const { return {m_width, m_height}; }

    /// The places that a click acts on as the picker is now, each once, in the order in which they are read.
    std::vector<PickerPlace> click_places() const;
    /// Where Tab has come to, or where the keys are as it opens.
    PickerPlace key_place() const { return m_stop; }

private:
    // The loop
    void loop();
    /// Takes the picker's own events, and has the rest of the program's work done meanwhile, every other event by its
    /// handler. True when any event came, which may have brought the picker's pictures.
    bool gui_picker_port_handler();
    void close() { m_closed = true; }
    /// A box is about to open: the picker closes at once, out of its way.
    void give_way();
    void handle(const IntuiMessage& message);
    void scroll_by(int delta);

    // Searching
    std::string& search_text();
    void type(const IntuiMessage& message);
    void search_cleared();
    void search_emoji();
    void submit_search();

    // Geometry
    int content_top() const { return m_tabs + m_search_height + 1; }
    /// The rounded field in the band below the tabs.
    Rect search_field_box() const { return {m_s(9), m_tabs + m_s(7), m_width - m_s(19), m_search_height - m_s(12)}; }
    bool has_bottom_bar() const { return m_list ? has_sections() : !is_emoji_list() && m_tab != PickerTab::gifs; }
    /// Only the caller's emoji.
    bool is_emoji_list() const { return !m_callbacks.only.empty(); }
    bool has_sections() const { return m_list && !m_list->starts.empty(); }
    int section_end(size_t section) const;
    int content_height() const { return m_height - m_tabs - m_search_height - 2 - (has_bottom_bar() ? m_bottom : 0); }
    bool shows_emoji() const { return m_tab == PickerTab::emoji; }
    size_t emoji_count() const;
    EmojiNumber emoji_at(size_t position) const;
    int scroll_max() const;
    /// An emoji's position in the grid, or a cell's index.
    int item_at(Point mouse) const;

    // Clicks
    void switch_tab(PickerTab tab);
    void click(Point mouse);
    void pick(int item);
    /// What a press at `mouse` would act on: an item, a tab, the search field or a place in the bottom bar.
    int place_of(Point mouse) const;
    static constexpr int no_place = -1;
    static constexpr int tab_places = 1'000'000;
    static constexpr int search_place = 2'000'000;
    static constexpr int bar_places = 3'000'000;

    // The keys
    /// Where Tab stops, in its order; it goes round from the last to the first.
    std::vector<PickerPlace> key_stops() const;
    void take_tab(bool backwards);
    /// Tab, and the keys of the tabs and of the bar; false for a key of the grid or the search field.
    bool take_place_key(const IntuiMessage& message);
    /// Puts the cursor on the first item in view, unless the keys put it somewhere already.
    void enter_grid();
    /// The bar's parts: the emoji groups, the sticker sections or the sections of a picture list.
    int bar_first_part() const;
    int bar_end() const;
    int bar_current_part() const;
    /// The first part that the bar shows.
    int bar_shown_first() const;
    Rect bar_part_box(int part) const;
    /// The pill of the current part of the bottom bar, clear of the popup's edges.
    Rect bar_highlight(Rect part) const;
    void show_bar_part(int part);
    void choose_bar_part(int part);
    static bool is_hittable(const PickerCell& cell);
    int item_count() const;
    /// In content coordinates.
    Rect item_box(int item) const;
    int cell_in_next_row(int from, int direction) const;
    bool take_cursor_key(const IntuiMessage& message);
    void click_bottom_bar(int x);
    void click_scroll_lane(int y);
    /// Where the scroll bar's track begins and how high it is, and the bar's place in it; none without one.
    struct ScrollThumb {
        int track_top = 0, track = 0, top = 0, height = 0;
    };
    std::optional<ScrollThumb> scroll_thumb() const;
    void drag_scroll_bar(int y);
    void right_click(Point mouse);

    // Drawing
    void draw();
    void draw_emoji_grid(RastPort& port, Rect content);
    void draw_search_field(RastPort& port);
    void draw_tab_bar(RastPort& port);
    void draw_bottom_bar(RastPort& port);
    void draw_set_initial(RastPort& port, Rect part, std::string_view title, bool current) const;
    void draw_scroll_bar(RastPort& port);
    /// Round the place that Tab has come to, once the keys have moved it.
    void draw_ring(RastPort& port);

    // The sticker and GIF views
    void click_cell(const PickerCell& cell);
    int section_count() const;
    void add_text_cell(int& y, TextId text);
    void add_cell(PickerCell cell);
    void add_set_header(int& y, std::string_view title, const std::optional<StickerSetRow>& set);
    void add_stickers(int& y, const StickerDocList* list);
    void lay_out_stickers(int& y);
    void lay_out_found_sets(int& y);
    void lay_out_gifs(int& y, const StickerDocList& list);
    void lay_out_gif_tab(int& y);
    void lay_out();
    void draw_cells(RastPort& port, Rect content);
    /// One request at a time asks for what the view misses; GIF pages follow the scrolling.
    void load_in_background();

    // The picture list and its section bar
    /// The section that a content position lies in.
    size_t section_at(int y) const;
    /// In a list with sections: the position of the picture at a content position, or -1.
    int picture_at(int column, int y) const;
    /// Where a picture is drawn, in content coordinates.
    Point picture_place(int position) const;
    void move_section_bar(int steps);
    void click_section_bar(int x);
    /// The caller's menu on a picture: an entry chosen is an item chosen with it.
    void picture_menu(Point mouse);
    /// One picture of the list in its cell; false when there was nothing to draw.
    bool draw_picture(RastPort& port, int position, Rect cell, Rect clip);
    void draw_pictures(RastPort& port, Rect content);
    /// The section that the scroll offset is in; the bar follows it.
    void follow_scrolling();
    void draw_section_bar(RastPort& port);

    PopupContext m_context;
    mui::Area& m_anchor;
    const PickerCallbacks& m_callbacks;
    const bool m_full;
    const PickerList* m_list;
    std::vector<int> m_section_top; ///< Of each section in the content, and then the whole height.
    int m_header = 0;
    int m_first_section = 0; ///< Shown first in the section bar.
    int m_highlighted = -1;
    SignalMask m_beside = 0;           ///< what the program's other work waits for
    NestedPump m_pump;                 ///< holds the other events while the program does not go on
    std::string m_sent_sticker_search; ///< the name of sets last looked for
    std::unique_ptr<RawWindow> m_window;
    /// A press beside it closed it, and goes on with its release to the window under it.
    bool m_passes_buttons_on = false;
    /// Sizes that were designed for a font of 13, in pixels of the picker's font.
    FontScale m_s;
    int m_fh = 13, m_glyph = 26, m_pitch = 34, m_bottom = 36, m_tabs = 0, m_search_height = 0;
    int m_grid_width = 0, m_width = 0, m_height = 0;
    /// Where the emoji grid's first column begins: as far from the window's edge as the last column's emoji are from
    /// the scroll bar's thumb, so that the grid stands in the middle between them.
    int m_grid_left = 1;
    PickerTab m_tab = PickerTab::emoji;
    int m_scroll = 0;
    int m_hovered = -1;
    /// The cursor keys moved `m_hovered`, which Return then picks.
    bool m_keyed = false;
    /// Where the button went down, until it comes up.
    std::optional<Point> m_press;
    PickerPlace m_stop = PickerPlace::grid;
    /// The keys moved the stop or the cursor, and the ring shows where they are; a press of the mouse hides it.
    bool m_ring = false;
    int m_bar_key = 0;       ///< The part of the bar that the ring is on.
    bool m_dragging = false; ///< The scroll bar is held.
    int m_drag_y = 0, m_drag_scroll = 0;
    bool m_redraw = false;
    bool m_closed = false;
    std::string m_emoji_search;
    std::vector<EmojiNumber> m_found_emoji;
    std::vector<PickerCell> m_cells;
    int m_content_height = 0;
    uint32_t m_generation = 0;
};
