// The security page: one layout that the drawing, the fields and the clicks share, and the drawing of every page.

#include "gui/draw/artwork.h"
#include "gui/draw/icons.h"
#include "gui/draw/scale.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/draw/themed.h"
#include "gui/kit/list_pictures.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/scroll/scroll_bar.h"
#include "gui/widgets/scroll/scroll_pane.h"
#include "gui/windows/security/security_layout.h"
#include "gui/windows/security/security_state.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/window.h"
#include "platform/desktop/region.h"
#include "texts/security.h"

#include <functional>

namespace {

SecurityWindow& secwin = secwin_state();

/// The raw keys of the digits 0 to 9, on the top row and on the number pad.
constexpr uint16_t top_row_digits[10] = {0x0A, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
constexpr uint16_t pad_digits[10] = {0x0F, 0x1D, 0x1E, 0x1F, 0x2D, 0x2E, 0x2F, 0x3D, 0x3E, 0x3F};

// The index in either table is the digit: 0x05 and 0x2E both stand at index 5 and give '5'. Raw
// codes do not tell whether Shift is held, so the caller checks that.
std::optional<char> digit_of(uint16_t key) {
    for (int digit = 0; digit < 10; ++digit) {
        if (key == top_row_digits[digit] || key == pad_digits[digit])
            return static_cast<char>('0' + digit);
    }
    return std::nullopt;
}

// The password page depends on whether its first field holds text. The introduction and both
// overviews fall to the default picture.
Artwork picture_of_state() {
    switch (secwin.state) {
    case SecurityState::password:
        return secwin.field0_filled ? Artwork::monkey_covering_eyes : Artwork::monkey;
    case SecurityState::hint:
        return Artwork::light_bulb;
    case SecurityState::recovery_email:
    case SecurityState::email_code:
    case SecurityState::login_email:
    case SecurityState::login_code:
        return Artwork::mailbox;
    case SecurityState::passcode:
        return Artwork::duck_and_safe;
    default:
        return Artwork::padlock_and_key;
    }
}

std::string hint_line() {
    return cat_format(Text::security_hint_line, cut_text(secwin.password.hint, 180));
}

bool shows_hint() {
    return secwin.state == SecurityState::password && secwin.password_entry && !secwin.password.hint.empty();
}

std::string reset_countdown() {
    // `draw_link` calls this only while the date lies ahead, so the time left is above zero there.
    const int64_t left = secwin.password.reset_date - time_now();
    return cat_format(Text::security_reset_in, secwin_wait_text(left));
}

std::string countdown_text() {
    // Without a running deadline the frozen value is shown; a negative one means that there is no
    // countdown, and the text is empty.
    int64_t seconds = secwin.frozen_countdown;
    if (secwin.idle_deadline) {
        const Duration left = *secwin.idle_deadline - GetUpTime();
        // Part of a second counts as a whole one: 61.2 seconds left show as "1:02", and "0:00"
        // appears only once the deadline is reached.
        seconds = left <= Duration{} ? 0 : (left + 999'999us) / std::chrono::seconds(1);
    }
    if (seconds < 0)
        return {};
    return format_text("%ld:%02ld", static_cast<long>(seconds / 60), static_cast<long>(seconds % 60));
}

/// The built-in pictures are kept at the size last drawn.
void secwin_draw_picture(Artwork picture, RastPort& port, Rect square) {
    draw_builtin_image(picture, port, square);
}

/// Draws the lines of a text from `y` down; returns their number.
int secwin_draw_wrapped(RastPort& port, int x, int y, int width, int line_height, std::string_view text, bool centred,
                        Ink ink) {
    // Wraps with the font now set in `port`. The layout counted its lines in the widget's own
    // font, so a bold or small `FontScope` must have ended before this is called.
    const std::vector<std::string> lines = secwin_wrap(port, text, width);
    for (const std::string& line : lines) {
        const int baseline = y + (line_height - port.text_height()) / 2 + port.text_baseline();
        const int left = centred ? x + (width - draw_text_width(port, line)) / 2 : x;
        draw_text(port, {left, baseline}, line, ink);
        y += line_height;
    }
    return static_cast<int>(lines.size());
}

// Draws everything on the page but the text fields, which are objects of their own that `layout`
// puts in place. Drawing, clicks and keyboard focus each work the layout out anew from the shared
// state, so there are no stored boxes to bring up to date. Only the fields' boxes are remembered,
// for `refresh` to see whether they have to move.
class SecurityPage final : public Themed<mui::Group> {
public:
    /// Tab stops at it, after its fields, to go through what it draws.
    SecurityPage() {
        paint_own_background();
        listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
        set_quietly(MUIA_CycleChain, true);
    }

private:
    FontScale u() const { return FontScale{font().height()}; }

    SecurityLayout secwin_layout_for(Size size) const {
        // Sizes and clicks are needed outside drawing as well, so the texts are measured in a port
        // set up with the widget's font instead of the window's port.
        const RastPort port = measuring_port(font());
        return secwin_layout(port, font().height(), size.width, size.height);
    }

    void ask_min_max(mui::MinMax& size) override {
        size.width.add(u()(320), u()(420), MUI_MAXMAX);
        // The passcode pages, with their word on guessing, need this much without their picture; a page whose status
        // line would leave no room for a small picture asks for more, so that the window grows to show both. An
        // overview asks for no more than its rows need, so that on a low screen it fits without scrolling.
        const int width = inner_box().width > 0 ? inner_box().width : u()(420);
        const int needed = secwin_height_needed(measuring_port(font()), font().height(), width);
        const bool overview =
            secwin.state == SecurityState::password_overview || secwin.state == SecurityState::passcode_overview;
        // At font height 13 an overview that needs 480 asks for 480, while another page that needs
        // 470 asks for 510 and one that needs 560 asks for 560.
        int least = overview ? std::min(u()(510), needed) : std::max(u()(510), needed);
        // In a window that cannot be as high, the page gives up its picture before it scrolls.
        if (const int room = window() ? window()->room().height : least; least > room)
            least = std::max(room, secwin_height_needed(measuring_port(font()), font().height(), width, false));
        size.height.add(least, std::max(u()(560), least), MUI_MAXMAX);
    }

public:
    /// Redraws the page, or lays it out again when what it shows now (a status line, a countdown) moves the fields.
    void refresh() {
        if (!is_shown())
            return;
        // A redraw does not move the field objects, so boxes that differ from those last laid out
        // call for a new layout. When they are equal, painting is enough.
        if (secwin_layout_for(inner_box().size()).fields != m_field_boxes)
            return relayout();
        redraw();
    }

    void redraw_countdown() {
        // `draw` recognises this kind and paints only the countdown's corner, so a tick does not
        // repaint the page and its fields.
        if (is_shown() && !inner_box().empty())
            redraw(MADF_DRAWUPDATE);
    }

private:
    void layout(Size inner) override {
        const SecurityLayout places = secwin_layout_for(inner);
        // Kept relative to the inner box and before any field is placed; `refresh` compares a
        // layout of the same kind with it.
        m_field_boxes = places.fields;
        for (size_t field = 0; field < secwin.fields.size(); ++field) {
            const Rect box = places.fields[field];
            if (!secwin_field_visible(field) || box.width == 0)
                continue;
            TextEdit& edit = *secwin.fields[field];
            // The field sits near the bottom of its box, 5 units above the edge where the
            // underline is drawn, which leaves the top for the label. At font height 13 it is 250
            // wide in a box of 256, unless its own minimum is larger.
            const int height = edit.min_max().height.min;
            const int width = std::max(box.width - u()(6), edit.min_max().width.min);
            MUI_Layout(edit, {box.x + u()(3), box.bottom() - u()(5) - height, width, height});
        }
    }

    void show() override {
        Group::show();
        secwin_update_timer();
    }

    void hide() override {
        Group::hide();
        secwin_update_timer();
    }

    void draw(mui::DrawKind kind) override {
        if (kind == MADF_DRAWUPDATE)
            return draw_countdown_only();
        // The group draws its children first. The page's background is painted after them, which
        // is why their boxes are cut out of the clip region below.
        Group::draw(kind);
        const Rect inner = inner_box();
        if (inner.empty())
            return;
        Region beside_fields(inner);
        for (const auto& child : children()) {
            if (child->takes_room())
                beside_fields.remove(child->visible_box());
        }
        // Without this clip the fill that follows would paint over the fields just drawn. It holds
        // until the end of the method, so the frames and labels stay out of the fields too.
        const ClipScope clip(rast_port(), beside_fields);
        RastPort& port = rast_port();
        draw_fill_rect(port, inner, Slot::panel_bg);
        if (secwin.state == SecurityState::closed)
            return;
        // The layout counts from the inner box's corner, while the port draws in window
        // coordinates, so it is moved by the box's origin.
        const SecurityLayout places = secwin_layout_for(inner.size()).translated(inner.origin());
        draw_header(port, places);
        if (secwin.state == SecurityState::password_overview || secwin.state == SecurityState::passcode_overview)
            draw_overview(port, places);
        else
            draw_page(port, places);
        // Drawn last, so that neither a row nor the button covers the frame.
        if (const std::optional<Rect> box = focused_box())
            draw_frame(port, *box, Slot::accent_in, u()(2)); // inside, as rows reach the window's edges
    }

    void draw_header(RastPort& port, const SecurityLayout& places) {
        const int header = places.header.height;
        icon_draw_centered(port, Icon::back, places.back_arrow.center(), port.text_height(), Slot::secondary);
        {
            // Bold ends with this block. The countdown must be drawn in the plain font, the one in
            // which `draw_countdown_only` measures its corner.
            const FontScope bold(port, FSF_BOLD);
            const int x = places.header.x + u()(60);
            const std::string title = secwin_page_title();
            draw_text(port, {x, centered_baseline(port, places.header)},
                      draw_text_prefix(port, title, places.header.width - u()(60) - u()(52)), Slot::text);
        }
        secwin_draw_countdown(port, places);
        // The condition matches the one in `targets`; both have to change together, or the icon
        // and its click area would part.
        if (secwin.state == SecurityState::email_code && !secwin.password.unconfirmed_email.empty())
            icon_draw_centered(port, Icon::more, places.menu_icon.center(), port.text_height(), Slot::secondary);
        draw_fill_rect(port, {places.header.x, places.header.y + header - 1, places.header.width, 1}, Slot::divider);
    }

    /// A tick that only moves the countdown paints just its corner of the header.
    void draw_countdown_only() {
        const Rect inner = inner_box();
        if (inner.empty() || secwin.state == SecurityState::closed)
            return;
        RastPort& port = rast_port();
        const SecurityLayout places = secwin_layout_for(inner.size()).translated(inner.origin());
        // Room for five characters, with the 8 units that `secwin_draw_countdown` leaves on the
        // right and 4 more on the left.
        const int room = u()(8) + draw_text_width(port, "00:00") + u()(4);
        const Rect corner = Rect::from_edges(std::max(places.header.x, places.header.right() - room), places.header.y,
                                             places.header.right(), places.header.bottom() - 1);
        const ClipScope clip(port, Region(corner));
        // The old digits have to go first, since text is drawn over what is there and a shorter
        // countdown would leave some of them standing.
        draw_fill_rect(port, corner, Slot::panel_bg);
        secwin_draw_countdown(port, places);
    }

    /// The idle time left, at the right end of the header.
    void secwin_draw_countdown(RastPort& port, const SecurityLayout& places) {
        const std::string countdown = countdown_text();
        if (countdown.empty())
            return;
        draw_text(
            port,
            {places.header.right() - u()(8) - draw_text_width(port, countdown), centered_baseline(port, places.header)},
            countdown, Slot::secondary);
    }

    // The icon and the label start at fixed distances from the row's left edge. `label_room` is
    // what the caller leaves for the label after the 60 units before it and whatever stands at the
    // right.
    void draw_row(RastPort& port, Rect row, Icon icon, std::string_view label, int label_room) {
        icon_draw_centered(port, icon, {row.x + u()(20) + port.text_height() / 2, row.center().y}, port.text_height(),
                           Slot::secondary);
        draw_text(port, {row.x + u()(60), centered_baseline(port, row)}, draw_text_prefix(port, label, label_room),
                  Slot::text);
    }

    void draw_overview(RastPort& port, const SecurityLayout& places) {
        const bool password = secwin.state == SecurityState::password_overview;
        const int width = places.header.width;
        const int left = places.header.x;
        if (password) {
            // The band reaches from the header to the first row, so it follows the height of the
            // wrapped text. It is filled before the picture and the text that lie on it.
            const Rect band = Rect::from_edges(left, places.header.bottom(), left + width, places.rows[0].y);
            draw_fill_rect(port, band, Slot::field_bg);
            secwin_draw_picture(Artwork::padlock_and_key, port, places.picture);
            secwin_draw_wrapped(port, left + u()(22), places.about_y, places.text_width, u()(20),
                                cat_text(Text::security_password_about), true, Slot::secondary);
        }
        // The note's band takes all the room between the second row and the last one. When the
        // last row is at the bottom of a high page, this band is the part that grows.
        const Rect note = Rect::from_edges(left, places.rows[1].bottom(), left + width, places.rows[2].y);
        draw_fill_rect(port, note, Slot::field_bg);
        secwin_draw_wrapped(port, left + u()(22), places.note_y, places.text_width, u()(20), secwin_overview_note(),
                            false, Slot::secondary);
        if (password) {
            draw_row(port, places.rows[0], Icon::permissions, cat_text(Text::security_change_password),
                     width - u()(82));
            draw_row(port, places.rows[1], Icon::email,
                     cat_text(secwin.password.has_recovery() ? Text::security_change_recovery_email
                                                             : Text::security_set_recovery_email),
                     width - u()(82));
        } else {
            // The period stands 22 units from the right edge, and its width is measured first, so
            // that the label beside it is cut 8 units before it.
            const std::string period = secwin_period_text(secwin.autolock);
            const int period_width = draw_text_width(port, period);
            draw_row(port, places.rows[0], Icon::duration, cat_text(Text::security_change_passcode), width - u()(82));
            draw_row(port, places.rows[1], Icon::lock, cat_text(Text::security_autolock_row),
                     width - u()(82) - u()(8) - period_width);
            draw_text(port, {places.rows[1].right() - u()(22) - period_width, centered_baseline(port, places.rows[1])},
                      period, Slot::link);
        }
        const Rect last = places.rows[2];
        draw_fill_rect(port, {last.x, last.y, last.width, 1}, Slot::divider);
        const TextId label = password ? Text::security_disable_password : Text::security_disable_passcode;
        draw_text(port, {last.x + u()(22), centered_baseline(port, last)},
                  draw_text_prefix(port, cat_text(label), width - u()(44)), Slot::danger);
    }

    void draw_page(RastPort& port, const SecurityLayout& places) {
        const Rect picture = places.picture;
        // The clip ends with this branch, so that the heading and the text below are not cut by
        // it. Of a picture 100 pixels high, the top 94 rows are drawn.
        if (secwin.state == SecurityState::password && !secwin.field0_filled) {
            // The monkey's hands lie below its face.
            const ClipScope face(port, Region(Rect{picture.x, picture.y, picture.width, picture.height * 94 / 100}));
            secwin_draw_picture(picture_of_state(), port, picture);
        } else {
            secwin_draw_picture(picture_of_state(), port, picture);
        }
        {
            const FontScope bold(port, FSF_BOLD);
            const Rect heading{places.header.x + u()(8), places.heading_y, places.header.width - u()(16), u()(22)};
            const std::string text = secwin_heading();
            draw_text_centered(port, heading, draw_text_prefix(port, text, heading.width), Slot::text);
        }
        const int text_x = places.header.x + u()(22);
        // The same text, width and line height of 20 units as in `lay_out_page`, whose line count
        // decides where the next part starts.
        secwin_draw_wrapped(port, text_x, places.about_y, places.text_width, u()(20), secwin_description(), true,
                            Slot::secondary);
        if (secwin.state == SecurityState::passcode)
            secwin_draw_wrapped(port, text_x, places.second_y, places.text_width, u()(20), secwin_passcode_note(), true,
                                Slot::secondary);
        for (size_t field = 0; field < secwin.fields.size(); ++field) {
            if (secwin_field_visible(field) && places.fields[field].width != 0)
                draw_field_frame(port, field, places.fields[field]);
        }
        if (secwin.state == SecurityState::login_code)
            draw_code_cells(port, places);
        draw_status(port, places);
        draw_link(port, places);
        if (places.button.width != 0) {
            // The corners follow the font: a text height of 13 gives 14 * 6 / 13 = 6 pixels. The
            // code cells use the same formula.
            const int radius = (port.text_height() + 1) * 6 / 13;
            draw_fill_round_rect(port, places.button, radius, Slot::selection_bg);
            const FontScope bold(port, FSF_BOLD);
            draw_text_centered(port, places.button,
                               draw_text_prefix(port, secwin_button_label(), places.button.width - u()(16)),
                               secwin.pending != 0 ? Slot::secondary : Slot::selection_text);
        }
    }

    // Marks a field with an underline and a label. An error colours both before the active state
    // does, and a field in either condition gets the thicker line.
    void draw_field_frame(RastPort& port, size_t field, Rect box) {
        TextEdit* edit = secwin.fields[field];
        const bool active = secwin.window && secwin.window->get(MUIA_Window_ActiveObject) == edit;
        const bool error = secwin.field_error[field];
        const int thick = active || error ? u()(2) : 1;
        const Ink ink = error ? Slot::danger : active ? Slot::link : Slot::divider;
        // The line grows upwards from the lower edge of the box, so a thicker one does not change
        // the layout.
        draw_fill_rect(port, {box.x, box.bottom() - thick, box.width, thick}, ink);
        // An empty field that is not active gets no label, only its line. It appears as soon as
        // the field is active or holds text.
        if (!active && edit->text().empty())
            return;
        // The label is set at 11/13 of the font height, but at no less than 8: a height of 13
        // gives 11, and one of 8 stays at 8.
        const FontScope small(port, draw_font_size(font(), std::max(8, font().height() * 11 / 13)), FSF_BOLD);
        draw_text(port, {box.x + u()(3), box.y + port.text_baseline() + u()(2)},
                  draw_text_prefix(port, secwin_field_label(field), box.width),
                  error    ? Slot::danger
                  : active ? Slot::link
                           : Slot::secondary);
    }

    void draw_code_cells(RastPort& port, const SecurityLayout& places) {
        const bool error = secwin.field_error[code_cells_flag];
        const int typed = static_cast<int>(secwin.digits.size());
        // The next cell to fill is marked: with two of five digits typed it is index 2, and with
        // all five it stays on the last, index 4. While the number of cells is not known and
        // `cell_count` is 0 this is -1, so the five cells drawn have none marked.
        const int highlighted = std::min(typed, secwin.cell_count - 1);
        const int radius = (port.text_height() + 1) * 6 / 13;
        for (int cell = 0; cell < places.cell_count; ++cell) {
            const Rect box{places.cells.x + cell * (places.cells.width + places.cell_gap), places.cells.y,
                           places.cells.width, places.cells.height};
            const bool strong = error || cell == highlighted;
            const int border = strong ? u()(2) : 1;
            draw_fill_round_rect(port, box, radius,
                                 error                 ? Slot::danger
                                 : cell == highlighted ? Slot::link
                                                       : Slot::divider);
            // The border is what remains of the coloured shape once a smaller one in the
            // background colour covers its middle. The inner radius shrinks by the border's width
            // but not below 0.
            draw_fill_round_rect(port, box.inset(border), std::max(0, radius - border), Slot::panel_bg);
            if (cell < typed) {
                const FontScope bold(port, FSF_BOLD);
                draw_text_centered(port, box, secwin.digits.substr(cell, 1), Slot::text);
            }
        }
    }

    // Shows one thing at most: a status comes before the hint, and the hint before the note about
    // the code. `lay_out_page` reserves the room in the same order of preference.
    void draw_status(RastPort& port, const SecurityLayout& places) {
        // The column of the fields, also on the code page, which has no button.
        const int width = u()(256);
        const int x = places.header.x + (places.header.width - width) / 2;
        if (!secwin.status.empty()) {
            secwin_draw_wrapped(port, x, places.status_y, width, u()(20), secwin.status, true, Slot::danger);
        } else if (shows_hint()) {
            secwin_draw_wrapped(port, x, places.hint_y, width, u()(20), hint_line(), false, Slot::text);
        } else if (secwin.state == SecurityState::email_code && secwin.code_resent) {
            draw_text_centered(port, {places.button.x, places.status_y, places.button.width, u()(20)},
                               cat_text(Text::security_code_resent), Slot::secondary);
        }
    }

    void draw_link(RastPort& port, const SecurityLayout& places) {
        if (places.link.width == 0)
            return;
        draw_text(port, {places.link.x, centered_baseline(port, places.link)}, secwin_link_text(), Slot::link);
        // The same condition as in `lay_out_page`, which leaves room for these lines between the
        // link and the hint.
        if (secwin.state == SecurityState::password && secwin.password_entry
            && secwin.password.reset_date > time_now()) {
            const int width = places.header.right() - places.link.x - u()(16);
            secwin_draw_wrapped(port, places.link.x, places.link.bottom(), width, u()(20), reset_countdown(), false,
                                Slot::secondary);
        }
    }

    mui::EventResult handle_event(const IntuiMessage& message) override {
        // Both calls come before the test for a pending request, so what the user does while
        // waiting counts as activity too. The timeout is restarted only by a key or the left
        // button going down, not by their release.
        secwin_note_activity();
        if (message.is_key_down() || message.is_button(SELECTDOWN))
            secwin_restart_idle_timeout();
        if (secwin.pending != 0 || secwin.state == SecurityState::closed || !is_shown())
            return mui::EventResult::pass;
        if (message.kind == IDCMP_RAWKEY)
            return handle_key(message) ? mui::EventResult::eat : mui::EventResult::pass;
        if (message.is_button(SELECTDOWN)) {
            // Forgets a press whose release never arrived here, for instance because a request was
            // pending by then.
            m_pressed.reset();
            if (!inner_box().contains(message.mouse))
                return mui::EventResult::pass;
            return press(message.mouse) ? mui::EventResult::eat : mui::EventResult::pass;
        }
        // A release without a remembered press began somewhere else and is left to other objects.
        if (message.is_button(SELECTUP) && m_pressed)
            return release(message.mouse) ? mui::EventResult::eat : mui::EventResult::pass;
        return mui::EventResult::pass;
    }

    bool handle_key(const IntuiMessage& message) {
        // Releases and combinations with Control or a command key are passed on.
        if (!message.is_key_down() || message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_COMMAND))
            return false;
        // Comes first, so that Return or Space acts on the focused target while the page is the
        // active object, before the page's own meaning of a key is tried.
        if (handle_focus_key(message))
            return true;
        if (message.is_key(RAWKEY_ESC)) {
            secwin_back();
            return true;
        }
        // The introduction has no field from which Return could submit, so the page takes the key
        // itself.
        if ((message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER))
            && secwin.state == SecurityState::introduction) {
            secwin_submit();
            return true;
        }
        if (secwin.state != SecurityState::login_code)
            return false;
        // Both keys take away the last digit, as the cells have no cursor. The mark of an error
        // goes too, and the key is used up even when nothing was typed.
        if (message.is_key(RAWKEY_BACKSPACE) || message.is_key(RAWKEY_DEL)) {
            if (!secwin.digits.empty())
                secwin.digits.pop_back();
            secwin.field_error[code_cells_flag] = false;
            secwin_redraw();
            return true;
        }
        const std::optional<char> digit = digit_of(message.code);
        if (!digit || message.holds(IEQUALIFIER_SHIFT))
            return false;
        // A digit beyond the cells changes nothing, and sends nothing again.
        if (static_cast<int32_t>(secwin.digits.size()) >= secwin.cell_count)
            return true;
        secwin.digits.push_back(*digit);
        secwin.field_error[code_cells_flag] = false;
        secwin_redraw();
        // The last digit sends the code without a button: with five cells, the fifth one. The
        // cells are redrawn first, and the status of an earlier attempt is cleared.
        if (static_cast<int32_t>(secwin.digits.size()) == secwin.cell_count && secwin.pending == 0) {
            secwin.status.clear();
            secwin_send_login_digits();
        }
        return true;
    }

    // A place to click and what it does. The list is built anew for each use, so a target's box
    // fits the page as it is at that moment.
    struct Target {
        Rect box;
        std::function<void()> action;
    };

    /// What the page offers to click, in the order in which a click is tested, and in which it is read.
    std::vector<Target> targets() {
        const Rect inner = inner_box();
        const SecurityLayout places = secwin_layout_for(inner.size()).translated(inner.origin());
        // The back arrow comes first and so has index 0, where the focus starts.
        std::vector<Target> found{{places.back_arrow, secwin_back}};
        if (secwin.state == SecurityState::email_code && !secwin.password.unconfirmed_email.empty()) {
            found.push_back(
                {places.menu_icon, [this, places] {
                     secwin_open_setup_menu(*this, {places.menu_icon.right() - u()(8), places.header.y + u()(46)});
                 }});
        }
        if (secwin.state == SecurityState::passcode_overview || secwin.state == SecurityState::password_overview) {
            for (size_t row = 0; row < places.rows.size(); ++row) {
                // `row` is copied for the same reason. The state is looked up when the action
                // runs, which is the state that `release` has just compared.
                found.push_back({places.rows[row], [row] {
                                     if (secwin.state == SecurityState::passcode_overview)
                                         secwin_passcode_row(row);
                                     else
                                         secwin_password_row(row);
                                 }});
            }
        }
        if (places.link.width != 0)
            found.push_back({places.link.inset(-u()(4), -u()(2)), secwin_link_clicked});
        if (places.button.width != 0)
            found.push_back({places.button, secwin_submit});
        // Takes out boxes without an area, so that Tab does not stop at something invisible. As
        // this shifts later indexes, an index has meaning only for a list built in the same state.
        std::erase_if(found, [](const Target& target) { return target.box.empty(); });
        return found;
    }

    /// A target acts when the button is released over it, as a push button does, so that the requester or the page
    /// that it opens does not come up with the button held; a release beside it does nothing.
    bool press(Point mouse) {
        const std::vector<Target> found = targets();
        for (size_t index = 0; index < found.size(); ++index) {
            if (found[index].box.contains(mouse)) {
                // The index is kept instead of the action, so that `release` can look the target
                // up on the page as it is by then.
                m_pressed = {secwin.state, index};
                return true;
            }
        }
        return false;
    }

    // Needs `m_pressed` to hold a value, which `handle_event` has checked. It is emptied before
    // anything else, so that an action that changes the page finds no old press.
    bool release(Point mouse) {
        const Focus pressed = *std::exchange(m_pressed, std::nullopt);
        const std::vector<Target> found = targets();
        // The page may have changed between press and release, for example by an answer that
        // arrived; the same index could then be another target. A different state, a shorter list
        // or a pointer that has left the box ends the click.
        if (pressed.state != secwin.state || pressed.index >= found.size() || !found[pressed.index].box.contains(mouse))
            return false;
        // `found` belongs to this call, so the action stays alive while it runs, even when it
        // switches the page to another state.
        found[pressed.index].action();
        return true;
    }

    void go_active() override {
        // The focus starts at the first target even when the user came by Shift+Tab.
        m_focus = {secwin.state, 0};
        redraw();
    }

    void go_inactive() override {
        m_focus.reset();
        redraw();
    }

    std::optional<Rect> focused_box() {
        // A focus from another state is ignored here, not corrected: the frame disappears until a
        // key makes `handle_focus_key` start again at the first target.
        if (!m_focus || m_focus->state != secwin.state || !is_active())
            return std::nullopt;
        const std::vector<Target> found = targets();
        return m_focus->index < found.size() ? std::optional(found[m_focus->index].box) : std::nullopt;
    }

    /// Tab and Shift+Tab go through what the page draws and then on to the window's other stops; Return or Space acts
    /// as a click would.
    bool handle_focus_key(const IntuiMessage& message) {
        if (!is_active() || message.holds(IEQUALIFIER_ALT))
            return false;
        const std::vector<Target> found = targets();
        if (!m_focus || m_focus->state != secwin.state)
            m_focus = {secwin.state, 0};
        if (message.is_key(RAWKEY_TAB)) {
            const bool back = message.holds(IEQUALIFIER_SHIFT);
            // At either end the key is not used up, and the window moves on to its next stop. With
            // three targets, Tab at index 2 and Shift+Tab at index 0 leave the page.
            if (back ? m_focus->index == 0 : m_focus->index + 1 >= found.size())
                return false;
            m_focus->index = back ? m_focus->index - 1 : m_focus->index + 1;
            redraw();
            return true;
        }
        const bool acts = message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER) || message.is_key(RAWKEY_SPACE);
        // The index is checked because the list can become shorter within one state, for instance
        // when the link or the button goes away.
        if (!acts || m_focus->index >= found.size())
            return false;
        found[m_focus->index].action();
        return true;
    }

    // An index into `targets` with the state for which it was taken. The two belong together, as
    // the same index means something else on another page.
    struct Focus {
        SecurityState state;
        size_t index;
    };

    std::optional<Focus> m_focus;   ///< Of `targets`, while the page has the keyboard.
    std::optional<Focus> m_pressed; ///< The target that the button went down on.
    // As of the last `layout`, relative to the inner box; all of width 0 until then.
    std::array<Rect, security_field_count> m_field_boxes{};
};

/// Holds the page in a window too low for it, as on a small screen at a large scale: the window is as high as the
/// page needs while the room allows, and in less room the page scrolls. Its scroll bar takes no room while the
/// page fits, since the rows of an overview reach the window's edges.
class ScrolledPage final : public mui::Group {
public:
    explicit ScrolledPage(std::unique_ptr<mui::Group> page) {
        set_quietly(MUIA_Group_Horiz, true);
        set_quietly(MUIA_Group_Spacing, 0);
        auto pane = mui::make<Scroller>();
        auto bar = mui::make<ScrollBar>();
        // The pane gets a plain pointer to its bar, so this must come before the bar is moved into
        // the group. Their order, pane and then bar, is what `layout` relies on for indexes 0 and
        // 1.
        pane->set(MUIA_ScrollPane_Scroller, bar.get());
        pane->add(std::move(page));
        add(std::move(pane));
        add(std::move(bar));
    }

private:
    class Scroller final : public ScrollPane {
        void ask_min_max(mui::MinMax& size) override {
            // What the size already held before the pane added its own minimum. The page's height
            // is counted from there, not on top of the pane's.
            const int before = size.height.min;
            ScrollPane::ask_min_max(size);
            if (!window() || children().empty())
                return;
            const int least = children().front()->min_max().height.min;
            // A pane would be content with less than its page. This asks for the page's full
            // height up to the window's room: a page of 510 in a room of 460 adds 460, and the
            // rest is reached by scrolling.
            size.height.min = std::max(size.height.min, before + std::min(least, window()->room().height));
        }
    };

    void layout(Size inner) override {
        // The ordinary layout comes first and remains when the page is too high, with the bar
        // beside the pane. Only a page that fits gets the two placements below, which replace it.
        mui::Group::layout(inner);
        mui::Area& pane = *children()[0];
        const mui::Area& page = *static_cast<const mui::Group&>(pane).children().front();
        if (page.min_max().height.min > inner.height)
            return;
        MUI_Layout(pane, {0, 0, inner.width, inner.height});
        // The bar stays in the group with a width of 0 at the right edge: in a box of 420 the pane
        // is 420 wide and the bar starts at 420.
        MUI_Layout(*children()[1], {inner.width, 0, 0, inner.height});
    }
};

} // namespace

std::unique_ptr<mui::Group> secwin_scrolled_page(std::unique_ptr<mui::Group> page) {
    return std::make_unique<ScrolledPage>(std::move(page));
}

void secwin_show_in_page(const mui::Area& object) {
    // The page's parent is the pane that scrolls it. Until the page has been put into one there is
    // nothing to scroll, and the call does nothing.
    if (secwin.page && secwin.page->parent())
        secwin.page->parent()->call(MUIM_ScrollPane_ShowObject, &object);
}

void secwin_scroll_page_to_top() {
    if (secwin.page && secwin.page->parent())
        secwin.page->parent()->set(MUIA_ScrollPane_Top, 0);
}

void secwin_refresh_page(mui::Group& page) {
    // The cast is not checked, so `page` must be the object that `secwin_make_page` returned, not
    // the group around it from `secwin_scrolled_page`.
    static_cast<SecurityPage&>(page).refresh();
}

void secwin_redraw_countdown() {
    // A tick may come when the page is not there or its window is not open; it is then dropped,
    // and the next full drawing shows the time left.
    if (secwin.page && secwin.state != SecurityState::closed && is_open(secwin.window))
        static_cast<SecurityPage&>(*secwin.page).redraw_countdown();
}

// Handed out as a plain group, since the class is known in this file alone; the functions above
// cast it back.
std::unique_ptr<mui::Group> secwin_make_page() {
    return mui::make<SecurityPage>();
}
