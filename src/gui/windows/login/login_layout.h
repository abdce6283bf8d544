#pragma once

#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/login/login_state.h"
#include "platform/desktop/font.h"

/// Between a field's underlined box and the field, for a font of 13.
inline constexpr int field_side_padding = 3;

/// A field and the underlined box at whose bottom it sits, in pixels from the column's top left corner.
struct FieldPlace {
    TextEdit* field;
    Rect box;
    int side_padding = field_side_padding; ///< For a font of 13.
};

std::vector<FieldPlace> field_places(LoginStep page, int font_height = 13);

/// A text that can be clicked. An empty box means that the page does not have it.
struct LoginLink {
    std::string text;
    Rect box;
};

/// Where the things of the current page are, for drawing, for hit tests and for placing the fields. A thing that the
/// page does not have gets an empty rectangle.
class LoginLayout {
public:
    static constexpr Size least_size{340, 406};
    static constexpr int column_width = 300;

    LoginLayout(const TextFont& font, Rect area);

    /// The least height in which every page fits with this font: on a short area the free spaces shrink first, then
    /// the QR symbol, down to `least_qr_side`; the texts and buttons keep their sizes.
    static int least_height(const TextFont& font);

    /// Pixels for a size that was designed for a font of 13. Each size is scaled on its own, and a sum of sizes is the
    /// sum of their pixels.
    int scaled(int size) const { return scaled_for(m_font.height(), size); }
    static int scaled_for(int font_height, int size) { return (size * font_height + 6) / 13; }
    /// Where the column's texts begin, in pixels from its left edge: the headings and notes start where the text of
    /// the fields below them does.
    int text_indent() const { return scaled(field_side_padding) + text_edit_margin; }
    Rect area() const { return m_area; }
    const TextFont& font() const { return m_font; }

    /// From the coordinates of the centred column, for a font of 13.
    Rect in_column(Rect box) const;
    /// From pixels in the column.
    Rect at_column(Rect box) const { return box.translated(m_column); }
    /// The same for a line across the whole page, less `margin` at each side.
    Rect across(int top, int margin = 0) const;

    Rect back_arrow() const;
    Rect main_button() const;
    Rect country_row() const;
    Rect signup_photo() const;
    std::vector<Rect> code_boxes() const;

    /// Whole pixels, so that every module stays sharp.
    int qr_module_size() const { return m_qr_module; }
    int qr_margin() const { return scaled(12); }
    Rect qr_card() const;

    Rect country_panel() const;
    int panel_band_height() const { return scaled(52); }
    Rect search_group() const;
    Rect country_list() const;

    /// The line under the code boxes, and the same place on the password pages.
    Point below_input() const;

    LoginLink page_link() const;
    LoginLink settings_link() const;
    LoginLink reset_link() const;
    LoginLink close_link() const;

    /// The lines of "By signing up, you agree to the ...", and the words in them that show the terms.
    std::vector<LoginLink> terms_lines() const;
    LoginLink terms_link() const;

private:
    int line_height() const;
    LoginLink bold_link(std::string text, int height) const;
    /// What may lie at the area's bottom edge below the column, with the gap above it.
    int bottom_reserve() const;
    void fit_qr_page();

    const TextFont& m_font;
    Rect m_area;
    Point m_column;
    int m_qr_module = 1;
    int m_qr_top = 0;    ///< Of the card, from the area's top.
    int m_link_lift = 0; ///< How far the phone page's link moved up towards the button to fit.
};
