#pragma once

#include "base/fixed_text.h"
#include "gui/draw/draw_buffer.h"
#include "gui/draw/themed.h"
#include "gui/widgets/drawn_focus.h"

#include <vector>

enum class AboutRowKind : uint8_t {
    title = 0,
    text = 1,
    note = 2, ///< Grey.
    link = 3,
    heading = 4, ///< One line under a rule.
    space = 5,
};

/// In pixels; kept within the contents.
inline constexpr mui::Attribute<int32_t> MUIA_AboutPanel_Scroll{0xC3560E01};
/// Counts the clicks on links, and notifies each.
inline constexpr mui::Attribute<int32_t> MUIA_AboutPanel_LinkClicks{0xC3560E02};
/// Which of the link rows was clicked last, from 0.
inline constexpr mui::Attribute<int32_t> MUIA_AboutPanel_LinkIndex{0xC3560E03};

/// A scroller beside the panel, told `MUIA_Prop_Entries`, `MUIA_Prop_Visible` and `MUIA_Prop_First` in pixels, whose
/// `MUIA_Prop_First` moves the rows.
inline constexpr mui::Attribute<mui::Object*> MUIA_AboutPanel_Scroller{0xC3560E04};
/// How far below the panel's top the rows begin, under the logo.
inline constexpr mui::Attribute<int32_t> MUIA_AboutPanel_RowsTop{0xC3560E05};

/// Appends one of at most 40 rows. A text that starts with "\033i" is italic.
inline constexpr mui::Method<void(AboutRowKind kind, std::string_view text)> MUIM_AboutPanel_AddRow{0xC3560E81};

/// The contents of the About window: the logo over a scrolling column of centred rows. Its links are Tab's stops in
/// the order in which they are read; Return or Space opens the one with the ring, and a click opens a link when the
/// button comes up over the link that it went down on.
class AboutPanel : public ThemedArea {
public:
    AboutPanel();

    void dispatch(mui::Request& request) override;
    /// How far below the panel's top the rows begin, in pixels of its font and the desktop's scale.
    int rows_top() const;

protected:
    void ask_min_max(mui::MinMax& size) override;
    void hide() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void go_active() override;
    void go_inactive() override;

private:
    struct Row {
        AboutRowKind kind;
        FontStyle style;
        FixedText<100> text;
    };

    struct Line {
        size_t row;
        std::string text;
        int y; ///< Within the contents. A heading's rule lies above it.
    };

    struct Layout {
        int height = 0;
        std::vector<Line> lines;
    };

    void add_row(AboutRowKind kind, std::string_view text);
    Rect text_area() const;
    int line_step() const;
    Layout lay_out(int width) const;
    int clamped_scroll(int scroll) const;
    void scroll_to(int scroll);
    void attach_scroller(mui::Object* scroller);
    void update_scroller();
    void draw_rows(RastPort& port, Rect area) const;
    size_t link_count() const;
    /// Round the lines of each link, in the order in which they are read, for the rows drawn in `area`.
    std::vector<Rect> link_boxes(Rect area) const;
    std::optional<int> link_at(Point mouse) const;
    /// Scrolls the link with the ring into view.
    void show_keyed_link();
    void open_link(int index);

    std::vector<Row> m_rows;
    std::optional<Layout> m_layout;
    int32_t m_scroll = 0;
    int32_t m_link_clicks = 0;
    int32_t m_link_index = 0;
    std::optional<int> m_pressed; ///< The link that the button went down on.
    DrawnFocus m_focus;
    mui::Object* m_scroller = nullptr;
    DrawBuffer m_buffer;
};

/// Room as high as the logo above a panel's rows, so that what lies below it in a column beside the panel begins
/// beside the rows. It follows the panel's font and scale, which a fixed height given for an unscaled desktop would
/// not.
class AboutRowsGap : public mui::Area {
public:
    explicit AboutRowsGap(const AboutPanel& panel) : m_panel(panel) {}

protected:
    void ask_min_max(mui::MinMax& size) override {
        size.width.add_stretching(0);
        size.height.add_fixed(m_panel.rows_top());
    }

private:
    const AboutPanel& m_panel;
};
