#pragma once

#include "gui/draw/themed.h"
#include "worker/protocol/keyboard.h"

/// The keyboard to show, which is copied; null for none.
inline constexpr mui::Attribute<const KeyboardBlock*> MUIA_ButtonGrid_Buttons{0xC3560701};
/// The index of the button that was clicked last, or -1.
inline constexpr mui::Attribute<int32_t> MUIA_ButtonGrid_Pressed{0xC3560702};
/// Rises with each click.
inline constexpr mui::Attribute<int32_t> MUIA_ButtonGrid_Clicked{0xC3560703};

/// A bot's reply keyboard: rows of buttons that share the width, and scroll when there are too many.
class ButtonGrid : public ThemedArea {
public:
    ButtonGrid();

    /// The height that the keyboard would like; 0 without one.
    int ButtonGrid_Height() const;
    /// The button at a point of the window, or -1.
    int32_t ButtonGrid_HitTest(Point point) const;

    void dispatch(mui::Request& request) override;

protected:
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void hide() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    struct Button {
        std::string label;
        Rect box = {}; ///< Relative to the top left of the contents.
    };
    struct Row {
        size_t first = 0;
        size_t count = 0;
    };

    void set_keyboard(const KeyboardBlock* keyboard);
    int rows_height(int row_height, int gap) const;
    int label_width(const Button& button) const;
    int labels_width(Row row) const;
    bool needs_compact_spacing() const;
    void lay_out();
    void lay_out_row(Row row, int top, int height, int gap);
    Rect button_box(size_t index) const;
    int scroll_range() const;
    void draw_button(RastPort& port, Row row, size_t index) const;
    void draw_scroll_indicator(RastPort& port) const;
    void release_button(Point mouse);

    std::vector<Button> m_buttons;
    std::vector<Row> m_rows;
    bool m_fits_rows = false;
    int m_content_height = 0;
    int m_padding = 0;
    int m_scroll = 0;
    int32_t m_held = -1;
    int32_t m_pressed = -1;
    int32_t m_clicks = 0;
};
