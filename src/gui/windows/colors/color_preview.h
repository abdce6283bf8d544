#pragma once

// Every visible part of the colour window is a `ColorPreview` of one kind: it asks for its size, draws itself from
// the window's state and turns clicks into changes of it. Tab goes through what a part offers to click, its swatches,
// rows, tabs, links and button, and Return or Space clicks the one with the ring.

#include "gui/draw/icons.h"
#include "gui/draw/themed.h"
#include "gui/widgets/drawn_focus.h"
#include "gui/windows/colors/color_state.h"

#include <optional>
#include <vector>

struct GiftGrid;

inline constexpr mui::Attribute<PartKind> MUIA_ColorPreview_Kind{0xC3560C01};

class ColorPreview : public ThemedArea {
public:
    ColorPreview();
    void dispatch(mui::Request& request) override;

    PartKind kind() const { return m_kind; }

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void go_active() override;
    void go_inactive() override;

private:
    /// What Tab stops at, as it is read, relative to the inner box.
    std::vector<Rect> key_targets() const;
    std::vector<Rect> name_targets() const;
    std::vector<Rect> profile_targets() const;
    /// The collection tabs, then the cards.
    std::vector<Rect> gift_targets() const;
    /// Scrolls the strip until the collection tab with the ring is in it.
    void show_keyed_gift_tab();
    std::vector<Rect> row_targets() const;

    int height() const;
    int v(int size) const { return scaled(size); }

    void draw_tabs(RastPort& port, Rect box);
    void draw_name(RastPort& port, Rect box);
    void draw_buttons(RastPort& port, Rect box);
    void draw_profile(RastPort& port, Rect box);
    void draw_header(RastPort& port, Rect box);
    void draw_gifts(RastPort& port, Rect box);
    void draw_gift_tabs(RastPort& port, Rect box, const GiftGrid& grid);
    void draw_no_gifts(RastPort& port, Rect box, const GiftGrid& grid);
    void draw_gift_card(RastPort& port, RastPort& small, Rect card, const GiftRecord& gift,
                        std::vector<ShownCard>& before);
    void draw_setting_row(RastPort& port, Rect box);
    void draw_header_animation(RastPort& port);
    void draw_sparkles(RastPort& port);

    bool click_tabs(Point at);
    bool click_name(Point at);
    bool click_buttons(Point at);
    bool click_profile(Point at);
    bool click_gifts(Point at);
    bool click_setting_row(Point at);
    mui::EventResult handle_gift_drag(const IntuiMessage& message, Point at);
    /// A press and release over the part, at the point of the press.
    bool click_at(Point at);

    PartKind m_kind = PartKind::page_tabs;
    Rect m_link{};                ///< The "Change" link of the profile part, as last drawn.
    Rect m_boosts_link{};         ///< "What are boosts?" under a group's header, likewise.
    std::optional<Point> m_press; ///< Inside the part, while the button is down.
    DrawnFocus m_focus;
};

/// A label of `format` with `icon` where its "%s" stands, then `value`; a format without one gets the icon at its
/// end. Draws from `baseline` when `draw` is set. Returns the width.
int colorwin_icon_text(RastPort& port, Point baseline, std::string_view format, Icon icon, std::string_view value,
                       Ink ink, bool draw);

/// The part's height for the current state, in that font; the gift grid measures itself.
int colorwin_part_height(PartKind kind, const TextFont& font);
