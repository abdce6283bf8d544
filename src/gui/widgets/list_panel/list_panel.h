#pragma once

#include "gui/draw/themed.h"
#include "gui/widgets/list_panel/row_list.h"
#include "platform/desktop/mui/timer.h"

// Given at creation

/// The scroll bar beside the panel: anything that knows the three `MUIA_Prop_` attributes.
inline constexpr mui::Attribute<mui::Object*> MUIA_ListPanel_Scroller{0xC3560601};
/// A narrower panel with smaller margins.
inline constexpr mui::Attribute<bool> MUIA_ListPanel_Compact{0xC3560608};
/// The panel is exactly as high as its rows, and never scrolls.
inline constexpr mui::Attribute<bool> MUIA_ListPanel_FitContent{0xC356060C};
/// The panel is at least as high as its rows, up to nine rows of the usual height, and follows them as they come and
/// go; it scrolls what is taller.
inline constexpr mui::Attribute<bool> MUIA_ListPanel_FitUsualHeight{0xC3560617};
/// Right clicks are reported as `ListEvent::context`.
inline constexpr mui::Attribute<bool> MUIA_ListPanel_ContextRequests{0xC356060D};
/// The least side of a tile for a font of 13; 82 by default.
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_TileSize{0xC3560610};
inline constexpr mui::Attribute<ListRowCallback> MUIA_ListPanel_RowCallback{0xC3560611};
inline constexpr mui::Attribute<ListPictureCallback> MUIA_ListPanel_PictureCallback{0xC3560612};
/// The margin of every row for a font of 13; 0 leaves it to the kind.
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_Inset{0xC3560614};
/// Tints the row under the pointer.
inline constexpr mui::Attribute<bool> MUIA_ListPanel_Hover{0xC3560616};

// Set at any time

/// In half lines.
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_Scroll{0xC3560602};
/// While it is true, changes are neither laid out nor drawn. See `ListRefill`.
inline constexpr mui::Attribute<bool> MUIA_ListPanel_Quiet{0xC3560607};
/// Floats over the panel for three seconds. It may hold one bold run between "\033b" and "\033n".
inline constexpr mui::Attribute<std::string_view> MUIA_ListPanel_InfoText{0xC356060E};
/// Shown while there are no rows.
inline constexpr mui::Attribute<std::string_view> MUIA_ListPanel_EmptyText{0xC356060F};
/// Scrolls the entry of this index to the middle and lets it glow.
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_Flash{0xC3560615};

// Reports

/// Rises with each action of the user; the next two then say what it was.
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_EventCount{0xC3560603};
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_EventEntry{0xC3560604};
inline constexpr mui::Attribute<ListEvent> MUIA_ListPanel_EventKind{0xC3560605};
/// Whether the end of the list is in sight. A change is notified from the application's next input call.
inline constexpr mui::Attribute<bool> MUIA_ListPanel_NeedMore{0xC3560606};
/// Rises with each step of a drag that moved an entry; the next two then say from where to where.
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_ReorderCount{0xC3560609};
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_ReorderFrom{0xC356060A};
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_ReorderTo{0xC356060B};
/// Rises with each `MUIM_ListPanel_RequestRedraw`.
inline constexpr mui::Attribute<int32_t> MUIA_ListPanel_RefreshCount{0xC3560613};

// Methods. An index outside the list does nothing.

/// Also scrolls to the top.
inline constexpr mui::Method<void()> MUIM_ListPanel_Clear{0xC3560681};
/// Returns the row's index, or -1 when the panel is full.
inline constexpr mui::Method<int32_t(const ListRow& row)> MUIM_ListPanel_AddEntry{0xC3560682};
inline constexpr mui::Method<void(int32_t index, bool on)> MUIM_ListPanel_SetChecked{0xC3560683};
/// Null outside the list; valid until the list changes.
inline constexpr mui::Method<const ListPanelEntry*(int32_t index)> MUIM_ListPanel_GetEntry{0xC3560684};
/// Drops the entries from `index` on.
inline constexpr mui::Method<void(int32_t index)> MUIM_ListPanel_Truncate{0xC3560685};
inline constexpr mui::Method<void(int32_t index, ListFlags flags, std::optional<std::string_view> text2)>
    MUIM_ListPanel_SetFlags{0xC3560686};
/// For when pictures have arrived.
inline constexpr mui::Method<void()> MUIM_ListPanel_RedrawPictures{0xC3560687};
/// Has the window follow the height of a panel that fits its content.
inline constexpr mui::Method<void()> MUIM_ListPanel_Relayout{0xC3560688};
/// Takes the info text away.
inline constexpr mui::Method<void()> MUIM_ListPanel_InfoExpired{0xC3560689};
inline constexpr mui::Method<void(int32_t index, uint32_t data)> MUIM_ListPanel_SetUserData{0xC356068A};
/// One step of the flash.
inline constexpr mui::Method<void()> MUIM_ListPanel_Tick{0xC356068B};
/// Asks whoever fills the panel to do so again.
inline constexpr mui::Method<void()> MUIM_ListPanel_RequestRedraw{0xC3560690};

/// The list that settings pages, member lists and media grids are made of. It draws rows by their kind and reports
/// clicks, but leaves their meaning to the application: a click changes nothing except groups, sliders and the order.
class RowPainter;

class ListPanel : public ThemedArea {
public:
    static constexpr int32_t most_entries = 2000;

    ListPanel();

    /// `MUIM_ListPanel_AddEntry`
    int32_t add(const ListRow& row);
    int32_t count() const { return m_rows.count(); }
    /// `MUIM_ListPanel_GetEntry`
    const ListPanelEntry* entry(int32_t index) const { return m_rows.find(index); }
    /// Where an entry is in the window; empty unless the panel is shown.
    Rect entry_box(int32_t index) const;

    void dispatch(mui::Request& request) override;

protected:
    void setup() override;
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void go_inactive() override;
    void context_menu_build(Point mouse) override;

private:
    friend class ListRefill;
    static constexpr int32_t no_entry = RowList::no_entry;

    void draw_empty_text(RowPainter& painter) const;

    void dispatch_options(mui::Request& request);
    void dispatch_reports(mui::Request& request);
    void dispatch_methods(mui::Request& request);
    void attach_scroller(mui::Object* scroller);

    void clear();
    void drop_entries();
    void truncate(int32_t index);
    void set_checked(int32_t index, bool on);
    void set_flags(int32_t index, ListFlags flags, std::optional<std::string_view> text2);
    void set_user_data(int32_t index, uint32_t data);

    int end_margin() const;
    int content_height() const;
    /// The height that the panel asks for as its least: that of its rows, for one that follows them; else none.
    std::optional<int> fitted_height() const;
    int scroll_range() const;
    Point origin() const;
    Row row(int32_t index) const { return m_rows.row(index, origin()); }
    void lay_out();
    void settle_scroll();
    void follow_height();
    void scroll_to(int64_t offset);
    void update_scroller();
    void update_need_more();

    void show_info(std::string_view text);
    void start_flash(int32_t index);
    void step_flash();
    std::vector<int32_t> entries_in(Rect area) const;
    void redraw_entry(int32_t index);
    void redraw_pictures();

    // In list_panel_input.cpp
    int32_t entry_at(Point mouse) const;
    void listen_as_needed();
    void end_drag();
    void update_hover(Point mouse);
    /// The button went down at `mouse`: a slider or a handle is taken at once, anything else on release.
    void press_down(Point mouse);
    void press(Point mouse);
    bool is_key_row(int32_t index) const;
    bool handle_key(const IntuiMessage& message);
    void move_key_row(int32_t index);
    bool move_slider(int32_t index, int x);
    void drag_slider(int x);
    void drag_entry(Point mouse);
    void report(int32_t index, ListEvent event);

    ListOptions m_options;
    RowList m_rows;
    mui::Weak<mui::Object> m_scroller;
    FixedText<64> m_empty_text;
    FixedText<160> m_info_text;
    mui::Timer m_info_timer;
    mui::Timer m_flash_timer;
    Rect m_stale_area; ///< What an update has to draw.
    int m_scroll = 0;
    int m_asked_height = 0; ///< The fitted height that the window's latest layout was told.
    int m_flash_time = 0;
    int32_t m_flashed = no_entry;
    int32_t m_hovered = no_entry;
    /// The row that the cursor keys have reached while the panel has the keyboard; Return or Space clicks it.
    int32_t m_key_row = no_entry;
    int32_t m_dragged = no_entry;
    int32_t m_slider = no_entry;
    /// The row that the button went down on, which acts if the button comes up over it.
    int32_t m_armed = no_entry;
    Point m_armed_at;
    uint32_t m_slider_id = 0; ///< Finds the slider again when the list is refilled during the drag.

    int32_t m_event_count = 0;
    int32_t m_event_entry = 0;
    ListEvent m_event_kind = ListEvent::entry;
    int32_t m_reorder_count = 0;
    int32_t m_reorder_from = 0;
    int32_t m_reorder_to = 0;
    int32_t m_refresh_count = 0;

    bool m_fit_content = false;
    bool m_fit_usual_height = false;
    bool m_hover = false;
    bool m_quiet = false;
    bool m_need_more = false;
    bool m_updating_scroller = false;
    bool m_relayout_pending = false;
};

/// Empties a panel and keeps it quiet until the end of the scope, in which the caller adds the new rows.
class [[nodiscard]] ListRefill {
public:
    /// With `keep`, a drag that is under way goes on too.
    enum class Scroll { to_top, keep };

    explicit ListRefill(ListPanel& panel, Scroll scroll = Scroll::to_top);
    ~ListRefill();
    ListRefill(const ListRefill&) = delete;
    ListRefill& operator=(const ListRefill&) = delete;

private:
    ListPanel& m_panel;
};
