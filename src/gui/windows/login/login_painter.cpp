/*
 * Draws the whole login window for the current page from the shared `loginwin` state. Positions
 * come from the `LoginLayout` that is passed in, the class the page also uses for hit tests, so
 * what is drawn and what can be clicked agree. Each paint fills the background, draws the page's
 * own part, and then adds the underlines, back arrow and links, which the layout leaves empty on
 * pages without them. Sizes written as plain numbers are for a font of 13 and are scaled before
 * use.
 */
#include "gui/windows/login/login_painter.h"

#include "core/time.h"
#include "gui/draw/icons.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/logo.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/login/login_layout.h"
#include "gui/windows/login/text_block.h"
#include "texts/login.h"
#include "texts/program.h"

#include <algorithm>

namespace {

// A scanner needs these whatever the theme.
constexpr Rgb qr_paper = 0xFFFFFF;
constexpr Rgb qr_ink = 0x000000;
constexpr Rgb qr_badge = 0x40A7E3;
// Also the camera icon's colour on the sign-up page, where the disc below it follows the theme.
constexpr Rgb on_badge = 0xFFFFFF;

constexpr int corner_radius = 6;
constexpr int line_distance = 20;

// Negative seconds count as zero. From an hour on, the minutes part holds hours too: 3725 seconds
// give "1:02" and "05", while 125 seconds give "2" and "05". States without a text give an empty
// line.
std::string call_line() {
    const int32_t seconds = std::max(loginwin.code.call_seconds, 0);
    const int32_t minutes = seconds / seconds_per_minute;
    switch (loginwin.code.call_state) {
    case LOGIN_CALL_COUNTDOWN:
        return cat_format(Text::login_call_countdown,
                          minutes < 60 ? format_text("%ld", minutes)
                                       : format_text("%ld:%02ld", minutes / 60, minutes % 60),
                          format_text("%02ld", seconds % seconds_per_minute));
    case LOGIN_CALL_REQUESTING:
        return std::string(cat_text(Text::login_call_requesting));
    case LOGIN_CALL_DIALED:
        return std::string(cat_text(Text::login_call_dialed));
    default:
        return {};
    }
}

// Keeps references to the port and the layout, so it must not outlive either; it is made for a
// single paint.
class LoginPainter {
public:
    LoginPainter(RastPort& port, const LoginLayout& layout) : m_port(port), m_layout(layout) {}

    void paint() {
        // Must come first, as it covers the whole area. The country page takes the other colour so
        // that its panel stands out from what surrounds it.
        draw_fill_rect(m_port, m_layout.area(),
                       loginwin.page == LOGIN_PAGE_COUNTRIES ? Slot::field_bg : Slot::panel_bg);
        paint_page();
        // The boxes come back already in pixels for this font, so they are only moved to the
        // column; `in_column` would scale them a second time.
        for (const FieldPlace& place : field_places(loginwin.page, m_layout.font().height()))
            loginwin_draw_underline(m_layout.at_column(place.box), place.field->is_active());

        if (const Rect arrow = m_layout.back_arrow(); !arrow.empty())
            icon_draw_centered(m_port, Icon::back, arrow.center(), m_port.text_height(), Slot::secondary);
        link(m_layout.page_link(), FS_NORMAL, Slot::link);
        link(m_layout.settings_link(), FSF_BOLD, Slot::link);
        link(m_layout.reset_link(), FSF_BOLD, Slot::danger);
        link(m_layout.close_link(), FSF_BOLD, Slot::link);
    }

private:
    // There is no default case: a new page needs its own case here, or it shows only the
    // background and the shared parts.
    void paint_page() {
        switch (loginwin.page) {
        case LOGIN_PAGE_WELCOME:
            return paint_welcome();
        case LOGIN_PAGE_QR:
            return paint_qr();
        case LOGIN_PAGE_PHONE:
            return paint_phone();
        case LOGIN_PAGE_CODE:
            return paint_code();
        case LOGIN_PAGE_PASSWORD:
            return paint_password();
        case LOGIN_PAGE_COUNTRIES:
            return paint_countries();
        case LOGIN_PAGE_EMAIL_CODE:
            return paint_email_code();
        case LOGIN_PAGE_NEW_PASSWORD:
            return paint_new_password();
        case LOGIN_PAGE_SIGNUP:
            return paint_signup();
        }
    }

    void paint_welcome() {
        const Rect words = m_layout.across(136);
        const Size size = logo_size();
        // The logo stands 32 above the words but is kept at least 8 below the area's top, so on a
        // short area the gap to the words shrinks first.
        const int top = std::max(words.y - scaled(32) - size.height, m_layout.area().y + scaled(8));
        const Rect logo = Rect::at({words.center().x - size.width / 2, top}, size);
        // If the logo cannot be drawn, the program's name takes its place in the same box.
        if (!logo_draw(m_port, logo.origin()))
            link({std::string(cat_text(Text::program_name)), logo}, FSF_BOLD, Slot::text);
        loginwin_draw_text_block(m_port, words, scaled(22), BlockAlign::centred, cat_text(Text::login_welcome),
                                 Slot::secondary);
        centred_status(235);
        button(Text::login_start_messaging);
    }

    void paint_qr() {
        const Rect card = m_layout.qr_card();
        draw_fill_round_rect(m_port, card, scaled(8), Ink(qr_paper));
        // The card is drawn even while there is no symbol. The inset leaves a rim of paper around
        // the symbol, which scanners need to find its edge.
        if (loginwin.qr)
            paint_symbol(*loginwin.qr, card.inset(m_layout.qr_margin()).origin());
        // Drawn after the symbol, because it covers the modules in the middle.
        const Rect badge = centered_in(card, {scaled(44), scaled(44)});
        icon_disc(badge, Ink(qr_badge), Icon::send, m_port.text_height());

        link({std::string(cat_text(Text::login_qr_title)), m_layout.across(196)}, FSF_BOLD, Slot::text);
        // The height stays 0, since only the position and width matter; `y` moves down as the
        // steps are drawn.
        Rect row = m_layout.in_column({4, 232, 292, 0});
        const int distance = m_port.text_height() + scaled(4);
        int number = 0;
        for (const TextId step : {Text::login_qr_step_open, Text::login_qr_step_settings, Text::login_qr_step_scan}) {
            const Rect words{row.x + scaled(20), row.y, row.width - scaled(20), 0};
            loginwin_draw_text_block(m_port, row, distance, BlockAlign::left, format_text("**%d.**", ++number),
                                     Slot::text);
            const int lines =
                loginwin_draw_text_block(m_port, words, distance, BlockAlign::left, cat_text(step), Slot::text);
            // The next step starts below however many lines this one wrapped to. With a text
            // height of 13 the distance is 17, so a step of two lines moves the row by 2 * 17 + 8
            // = 42.
            row.y += lines * distance + scaled(8);
        }
        centred_status(336);
    }

    // Only dark modules are drawn; the card's paper serves as the light ones. With a side of 4,
    // the module in column 3 of row 2 lies at 12, 8 from the origin.
    void paint_symbol(const QrSymbol& symbol, Point origin) {
        const int side = m_layout.qr_module_size();
        for (int row = 0; row < symbol.size; ++row) {
            for (int column = 0; column < symbol.size; ++column) {
                if (symbol.is_dark(column, row))
                    draw_fill_rect(m_port, Rect{column * side, row * side, side, side}.translated(origin), Ink(qr_ink));
            }
        }
    }

    void paint_phone() {
        heading(cat_text(Text::login_phone_title), cat_text(Text::login_phone_subtitle));

        const Rect row = m_layout.country_row();
        // The text ends 24 before the row's right edge, which keeps it clear of the chevron, whose
        // tip is 8 from that edge.
        const Rect line = Rect::from_edges(row.x + m_layout.text_indent(), row.bottom() - scaled(33),
                                           row.right() - scaled(24), row.bottom() - scaled(5));
        // Used only when no country is set: an empty code asks for a choice, while digits that led
        // to no country are reported as invalid.
        const TextId missing = loginwin_digits_of(loginwin.fields.country_code).empty()
                                   ? Text::login_select_country
                                   : Text::login_invalid_country_code;
        const std::string_view name = loginwin.country ? country_name(*loginwin.country) : cat_text(missing);
        draw_text(m_port, {line.x, centered_baseline(m_port, line)}, draw_text_prefix(m_port, name, line.width),
                  loginwin.country ? Slot::text : Slot::secondary);
        chevron({row.right() - scaled(8), line.center().y});
        loginwin_draw_underline(row, false);

        centred_status(235);
        button(Text::login_next);
    }

    void paint_code() {
        const bool through_app = loginwin.code.type == CodeType::app;
        heading(loginwin.phone_display, cat_text(through_app ? Text::login_code_in_app : Text::login_code_to_phone));

        const std::vector<Rect> boxes = m_layout.code_boxes();
        const std::string& typed = loginwin.code.typed;
        for (size_t index = 0; index < boxes.size(); ++index) {
            // Marks the box for the next digit. With five boxes and two digits typed that is index
            // 2; with all five typed the last box stays marked. Without boxes the loop does not
            // run, so the subtraction cannot wrap.
            const bool is_next = index == std::min(typed.size(), boxes.size() - 1);
            const int border = is_next ? scaled(2) : 1;
            draw_fill_round_rect(m_port, boxes[index], scaled(corner_radius), is_next ? Slot::link : Slot::divider);
            // The border is what remains of the fill below. The inner radius is smaller by the
            // border's width, so that the ring stays even around the corners.
            draw_fill_round_rect(m_port, boxes[index].inset(border), scaled(corner_radius) - border, Slot::panel_bg);
            if (index < typed.size())
                link({typed.substr(index, 1), boxes[index]}, FSF_BOLD, Slot::text);
        }
        if (!through_app)
            draw_text(m_port, m_layout.below_input() + Point{0, m_port.text_baseline()}, call_line(), Slot::secondary);

        column_status(235);
        button(Text::login_next);
    }

    void paint_password() {
        heading(cat_text(Text::login_password_title), cat_text(Text::login_password_subtitle));
        if (!loginwin.hint.empty())
            paragraph(151, cat_format(Text::password_hint_line, loginwin_escape_text(loginwin.hint)), Slot::text);
        column_status(235);
        button(Text::login_submit);
    }

    void paint_countries() {
        const Rect panel = m_layout.country_panel();
        draw_fill_round_rect(m_port, panel, scaled(corner_radius), Slot::panel_bg);
        draw_fill_rect(m_port, {panel.x, m_layout.country_list().bottom(), panel.width, 1}, Slot::divider);

        // Set before the baseline is worked out, so that the title is centred by the bold font's
        // measures.
        const FontScope bold(m_port, FSF_BOLD);
        const Rect band{panel.x, panel.y, panel.width, m_layout.panel_band_height()};
        draw_text(m_port, {band.x + scaled(20), centered_baseline(m_port, band)}, cat_text(Text::login_select_country),
                  Slot::text);
    }

    void paint_email_code() {
        heading(cat_text(Text::login_password_title),
                cat_format(Text::login_email_code_subtitle, loginwin_escape_text(loginwin.recovery.email_pattern)));
        column_status(235);
        button(Text::login_submit);
    }

    void paint_new_password() {
        heading(cat_text(Text::login_new_password_title), {});
        // This page's note lies at 206, so its status goes above it at 130 instead of the usual
        // 235.
        paragraph(206, cat_text(Text::login_new_password_note), Slot::secondary, 18);
        column_status(130);
        button(Text::login_submit);
    }

    void paint_signup() {
        heading(cat_text(Text::login_signup_title), cat_text(Text::login_signup_subtitle));
        if (const Rect photo = m_layout.signup_photo(); !photo.empty())
            paint_signup_photo(photo);

        for (const LoginLink& line : m_layout.terms_lines())
            link(line, FS_NORMAL, Slot::secondary);
        const LoginLink terms = m_layout.terms_link();
        // Wipes the same words, already drawn as part of the lines above, so that the link's
        // colour does not land on top of the old glyphs.
        draw_fill_rect(m_port, terms.box, Slot::panel_bg);
        link(terms, FS_NORMAL, Slot::link);

        centred_status(235);
        button(Text::login_sign_up);
    }

    void paint_signup_photo(Rect box) {
        if (loginwin.signup.photo.empty())
            return icon_disc(box, Slot::link, Icon::camera, 2 * m_port.text_height());
        // Painting changes state here: the flag notes whether the picture could not be drawn, and
        // it is stored before the tick is set again.
        loginwin.signup.photo_retry = !img_draw_avatar(m_port, box.origin(), box.width, signup_picture_id);
        loginwin_set_tick();
    }

    int scaled(int size) const { return m_layout.scaled(size); }

    // The indent is in pixels already, hence `at_column` with the other sizes scaled by hand. The
    // width loses the indent, so the right edge stays that of the column.
    Rect text_column(int top) const {
        const int indent = m_layout.text_indent();
        return m_layout.at_column({indent, scaled(top), scaled(LoginLayout::column_width) - indent, 0});
    }

    void paragraph(int top, std::string_view text, Slot color, int distance = line_distance) {
        loginwin_draw_text_block(m_port, text_column(top), scaled(distance), BlockAlign::left, text, color);
    }

    // The subtitle is drawn first because the bold font then holds until the end of the method.
    // The title is a single line, cut to the column's width.
    void heading(std::string_view title, std::string_view subtitle) {
        paragraph(34, subtitle, Slot::secondary);
        const FontScope bold(m_port, FSF_BOLD);
        const Rect line = text_column(1);
        draw_text(m_port, {line.x, line.y + m_port.text_baseline()}, draw_text_prefix(m_port, title, line.width),
                  Slot::text);
    }

    // Status, hint and email pattern are escaped before they reach a text block, unlike the
    // catalogue's own texts, which may carry markup such as the `**` around the step numbers.
    void column_status(int top) { paragraph(top, loginwin_escape_text(loginwin.status), Slot::danger); }

    void centred_status(int top) {
        loginwin_draw_text_block(m_port, m_layout.across(top, 16), scaled(line_distance), BlockAlign::centred,
                                 loginwin_escape_text(loginwin.status), Slot::danger);
    }

    // Skips an empty box, so callers can pass links that the page does not have. The style is set
    // before drawing, so the text is centred by its styled width.
    void link(const LoginLink& link, FontStyle style, Slot color) {
        const FontScope styled(m_port, style);
        if (!link.box.empty())
            draw_text_centered(m_port, link.box, link.text, color);
    }

    void button(TextId label) {
        const Rect box = m_layout.main_button();
        draw_fill_round_rect(m_port, box, scaled(corner_radius), Slot::selection_bg);
        const FontScope bold(m_port, FSF_BOLD);
        draw_text_centered(m_port, box, draw_text_prefix(m_port, cat_text(label), box.width), Slot::selection_text);
    }

    // The line grows upwards from a fixed bottom edge: for a bottom of 50 it covers row 49 when
    // inactive, and rows 48 and 49 when active at a font of 13.
    void loginwin_draw_underline(Rect box, bool active) {
        const int thickness = active ? scaled(2) : 1;
        draw_fill_rect(m_port, {box.x, box.bottom() - thickness, box.width, thickness},
                       active ? Slot::link : Slot::divider);
    }

    // Half the width as radius makes a circle only if the box is square.
    void icon_disc(Rect box, Ink fill, Icon icon, int icon_size) {
        draw_smooth_round_rect(m_port, box, box.width / 2, fill);
        icon_draw_centered(m_port, icon, box.center(), icon_size, Ink(on_badge));
    }

    // Points right, one pixel row per step. With an arm of 5 it has 11 rows, starting 5 left of
    // the tip at both ends and at the tip in the middle.
    void chevron(Point tip) {
        const int arm = scaled(5);
        for (int step = -arm; step <= arm; ++step)
            draw_fill_rect(m_port, {tip.x - std::abs(step), tip.y + step, scaled(2), 1}, Slot::secondary);
    }

    RastPort& m_port;
    const LoginLayout& m_layout;
};

} // namespace

// The port must already be clipped around the page's child objects, as `LoginPage::draw` does;
// otherwise the background fill would cover the fields.
void paint_login_page(RastPort& port, const LoginLayout& layout) {
    LoginPainter(port, layout).paint();
}
