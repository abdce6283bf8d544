/*
 * Works out where each part of the login page lies for a given font and area. Sizes are written as
 * plain constants and scaled to the font's height. The constructor fixes what depends on the free
 * height: the column's place, the QR symbol's module and how far the phone page's link moves up.
 * The other methods derive their boxes from that and give an empty one where the current page
 * lacks the part. They read loginwin at each call, so a layout fits only the page it was made for.
 */
#include "gui/windows/login/login_layout.h"

#include "base/ascii.h"
#include "core/latin1_case.h"
#include "gui/draw/shapes.h"
#include "gui/draw/themed.h"
#include "texts/login.h"

#include <algorithm>

namespace {

constexpr int width = LoginLayout::column_width;
constexpr int row_height = 61;
constexpr int first_row = 96;
// 96 + 61 + 6 = 163 before scaling.
constexpr int second_row = first_row + row_height + 6;

constexpr int button_top = 266;
constexpr int button_height = 42;
constexpr int qr_side = 180;
constexpr int qr_title_top = 196;
constexpr int qr_link_top = 360;
constexpr int phone_link_top = 368;
// Assumed until a symbol arrives, so that its card has a size from the start.
constexpr int usual_qr_modules = 41;
constexpr size_t usual_code_length = 5;

// What a short area keeps: the space at its top and bottom, the QR symbol's side and the gaps between the parts.
// A phone's camera still reads a symbol of `least_qr_side` with modules of `least_qr_module` pixels.
constexpr int least_gap = 8;
constexpr int least_qr_side = 120;
constexpr int least_qr_module = 2;
constexpr int least_qr_title_gap = 12;
constexpr int least_link_gap = 16;

// An empty box stands for a part that is not on this page. The box is computed even when it is not
// wanted.
Rect only_if(bool wanted, Rect box) {
    return wanted ? box : Rect{};
}

bool has_navigation() {
    return loginwin.page != LOGIN_PAGE_WELCOME && loginwin.page != LOGIN_PAGE_COUNTRIES;
}

int qr_modules() {
    return loginwin.qr ? loginwin.qr->size : usual_qr_modules;
}

int usual_qr_module(int font_height) {
    // Whole pixels only: 180 / 41 gives modules of 4 and a symbol of 164. At least 1 is kept for
    // small fonts or dense symbols.
    return std::max(1, LoginLayout::scaled_for(font_height, qr_side) / qr_modules());
}

/// The smallest module that keeps the symbol readable, but never larger than the usual one.
int least_qr_module_for(int font_height) {
    const int modules = qr_modules();
    // Rounded up so that the symbol does not fall below the least side: (120 + 40) / 41 = 3, which
    // makes 123.
    const int readable = (LoginLayout::scaled_for(font_height, least_qr_side) + modules - 1) / modules;
    return std::min(usual_qr_module(font_height), std::max(least_qr_module, readable));
}

int qr_card_side(int font_height, int module) {
    // The symbol and a margin on both sides: 41 modules of 4 pixels with margins of 12 make 188.
    return qr_modules() * module + 2 * LoginLayout::scaled_for(font_height, 12);
}

std::string terms_sentence() {
    return cat_format(Text::login_terms_line, cat_text(Text::login_terms));
}

// Line breaks come from the translated sentence itself; nothing is wrapped to the area's width.
int terms_line_count() {
    return static_cast<int>(split(terms_sentence(), '\n').size());
}

std::optional<TextId> link_text() {
    switch (loginwin.page) {
    case LOGIN_PAGE_QR:
        return Text::login_by_phone;
    case LOGIN_PAGE_PHONE:
        return Text::login_by_qr;
    case LOGIN_PAGE_CODE:
        // Only a code that was sent to the app can be asked for again through the link.
        return loginwin.code.type == CodeType::app ? std::optional(Text::login_code_by_sms) : std::nullopt;
    case LOGIN_PAGE_PASSWORD:
        return Text::login_forgot_password;
    case LOGIN_PAGE_EMAIL_CODE:
        return Text::login_no_email_access;
    default:
        return std::nullopt;
    }
}

} // namespace

// Places are relative to the column, not to the area. Pages without text fields, and the country
// page with its own groups, give an empty list.
std::vector<FieldPlace> field_places(LoginStep page, int font_height) {
    const auto s = [font_height](int size) { return LoginLayout::scaled_for(font_height, size); };
    const auto box = [&s](int top, int height) { return Rect{0, s(top), s(width), s(height)}; };
    const LoginFields& fields = loginwin.fields;
    switch (page) {
    case LOGIN_PAGE_PHONE: {
        // Below the country row and a gap, as the row and the gap are drawn.
        const int top = s(first_row) + s(row_height) + s(6);
        // The number's left edge is taken from the scaled width less its own scaled width, so its
        // right edge meets the column's end in spite of rounding.
        return {{fields.country_code, {0, top, s(64), s(row_height)}},
                {fields.phone, {s(width) - s(225), top, s(225), s(row_height)}, 12}};
    }
    case LOGIN_PAGE_PASSWORD:
        return {{fields.password, box(74, row_height)}};
    case LOGIN_PAGE_EMAIL_CODE:
        return {{fields.email_code, box(first_row, row_height)}};
    case LOGIN_PAGE_NEW_PASSWORD:
        return {{fields.new_password, box(24, 50)}, {fields.repeat, box(76, 50)}, {fields.hint, box(146, 50)}};
    case LOGIN_PAGE_SIGNUP:
        return {{fields.first_name, box(first_row, row_height)}, {fields.last_name, box(second_row, row_height)}};
    default:
        return {};
    }
}

LoginLayout::LoginLayout(const TextFont& font, Rect area) : m_font(font), m_area(area) {
    // These two pages have a link below the button and need more height.
    const bool is_tall = loginwin.page == LOGIN_PAGE_QR || loginwin.page == LOGIN_PAGE_PHONE;
    const int centred_top = std::max((area.height - scaled(least_size.height)) / 2, scaled(76));
    const int lowest_top = area.height - scaled(is_tall ? 388 : 320) - bottom_reserve();
    // The page is centred where there is room, moves up to stay above the bottom and stops at a
    // least top. On the phone page, with unscaled sizes, a height of 450 gives 450 - 388 = 62; a
    // height of 400 would give 12, so 18 is used.
    const int top = std::max(scaled(is_tall ? 18 : 0), std::min(centred_top, lowest_top));
    m_column = area.origin() + Point{(area.width - scaled(column_width)) / 2, top};
    m_qr_module = usual_qr_module(font.height());
    // Needs the column and the usual module from above, and changes both where the area is short.
    if (loginwin.page == LOGIN_PAGE_QR)
        fit_qr_page();
    if (loginwin.page == LOGIN_PAGE_PHONE) {
        // The link moves up towards the button, never nearer than a gap, until it clears the bottom.
        const int link_bottom = top + scaled(phone_link_top) + line_height();
        // Unscaled, 368 - 266 - 42 - 16 = 44 is the most the link can rise. With a top of 18,
        // lines of 17 and a height of 400 it would end at 403, though 392 is the limit, so it
        // rises by 11.
        const int most_lift =
            scaled(phone_link_top) - scaled(button_top) - scaled(button_height) - scaled(least_link_gap);
        m_link_lift = std::clamp(link_bottom - (area.height - scaled(least_gap)), 0, most_lift);
    }
}

// The height at which the tightest arrangement of the tallest page still fits. It follows the
// current symbol and the terms sentence, so it can change when either does.
int LoginLayout::least_height(const TextFont& font) {
    const auto s = [&font](int size) { return scaled_for(font.height(), size); };
    // The same as line_height, which this static function cannot call.
    const int line = font.height() + s(4);
    const int button_bottom = s(button_top) + s(button_height);
    const int qr_page = s(least_gap) + qr_card_side(font.height(), least_qr_module_for(font.height()))
                        + s(least_qr_title_gap) + s(qr_link_top) - s(qr_title_top) + line + s(least_gap);
    // Equals the phone page with its least top and its link raised as far as the constructor
    // allows.
    const int phone_page = s(18) + button_bottom + s(least_link_gap) + line + s(least_gap);
    // The larger of the two things that can stand at the bottom, with the same measures as
    // bottom_reserve.
    const int reset_or_terms = s(20) + std::max(s(34), terms_line_count() * line);
    return std::max({qr_page, phone_page, s(320) + reset_or_terms});
}

/// Whether or not the link is there yet: it may come while the page is shown, which only draws the page again, and the
/// fields must stay where they were placed.
int LoginLayout::bottom_reserve() const {
    // Has to agree with reset_link and terms_lines, which place their boxes from the area's bottom
    // with these same sizes.
    if (loginwin.page == LOGIN_PAGE_PASSWORD)
        return scaled(20) + scaled(34);
    if (loginwin.page == LOGIN_PAGE_SIGNUP)
        return scaled(20) + terms_line_count() * line_height();
    return 0;
}

/// Where the area is too short for the usual places, the texts keep their sizes and rise until the link clears the
/// bottom; the card then takes the room above the title, and its modules shrink, down to the least that still scans,
/// while it does not fit there.
void LoginLayout::fit_qr_page() {
    const int f = m_font.height();
    // The symbol's middle lies half the symbol's room below its top, which is rounded once, as a half.
    const int middle = m_column.y - m_area.y - scaled(18) + (qr_side * f + 6) / 26;
    // The column only ever rises here, until the link's line ends a gap above the bottom.
    m_column.y = std::min(m_column.y, m_area.bottom() - scaled(least_gap) - scaled(qr_link_top) - line_height());
    const int room_top = scaled(least_gap);
    const int room_bottom = m_column.y - m_area.y + scaled(qr_title_top) - scaled(least_qr_title_gap);
    const int least_module = least_qr_module_for(f);
    // With 41 modules, lines of 17 and a height of 356, the room runs from 8 to 155. A card with
    // modules of 4 takes 188, one with modules of 3 takes 147 and fits. The loop stops at the
    // least module even if the card is still too large.
    while (m_qr_module > least_module && qr_card_side(f, m_qr_module) > room_bottom - room_top)
        --m_qr_module;
    const int usual_top = middle - qr_modules() * m_qr_module / 2;
    // Prefers the usual place, goes higher to keep clear of the title and stops at the upper gap,
    // which wins if both cannot be met. In the example above that is max(8, min(29, 8)) = 8.
    m_qr_top = std::max(room_top, std::min(usual_top, room_bottom - qr_card_side(f, m_qr_module)));
}

int LoginLayout::line_height() const {
    return m_font.height() + scaled(4);
}

// Takes unscaled sizes, unlike at_column, which is given scaled ones.
Rect LoginLayout::in_column(Rect box) const {
    return Rect{scaled(box.x), scaled(box.y), scaled(box.width), scaled(box.height)}.translated(m_column);
}

// One line over the whole width of the area, at a height measured from the column.
Rect LoginLayout::across(int top, int margin) const {
    return Rect{m_area.x, m_column.y + scaled(top), m_area.width, line_height()}.inset(scaled(margin), 0);
}

Rect LoginLayout::back_arrow() const {
    return only_if(has_navigation(), Rect::at(m_area.origin(), {scaled(56), scaled(56)}));
}

Rect LoginLayout::main_button() const {
    return only_if(loginwin.page != LOGIN_PAGE_QR && loginwin.page != LOGIN_PAGE_COUNTRIES,
                   in_column({0, button_top, width, button_height}));
}

Rect LoginLayout::country_row() const {
    return only_if(loginwin.page == LOGIN_PAGE_PHONE, in_column({0, first_row, width, row_height}));
}

Rect LoginLayout::signup_photo() const {
    constexpr int side = 76;
    // The side is subtracted after scaling, so the photo's right edge meets the column's end
    // exactly.
    return only_if(loginwin.page == LOGIN_PAGE_SIGNUP,
                   at_column({scaled(width) - scaled(side), scaled(10), scaled(side), scaled(side)}));
}

std::vector<Rect> LoginLayout::code_boxes() const {
    const int count = static_cast<int>(loginwin.code.length > 0 ? loginwin.code.length : usual_code_length);
    const int gap = scaled(10);
    Rect box = in_column({0, 110, 40, 50});
    // The row is centred in the area, and the gap behind the last box is not counted. Five boxes
    // of 40 with gaps of 10 in a width of 400 start at (400 - 250 + 10) / 2 = 80.
    box.x = m_area.x + (m_area.width - count * (box.width + gap) + gap) / 2;

    std::vector<Rect> boxes;
    for (; std::ssize(boxes) < count; box.x += box.width + gap)
        boxes.push_back(box);
    return boxes;
}

Rect LoginLayout::qr_card() const {
    const int symbol = qr_modules() * qr_module_size();
    const int side = symbol + 2 * qr_margin();
    // The symbol is centred first and the margin then taken off, so rounding cannot push the
    // symbol out of the middle. The top comes from fit_qr_page and has a meaning on the QR page
    // only.
    return only_if(loginwin.page == LOGIN_PAGE_QR,
                   {m_area.x + (m_area.width - symbol) / 2 - qr_margin(), m_area.y + m_qr_top, side, side});
}

Rect LoginLayout::country_panel() const {
    // At most 380 by 520, and in a small area 32 narrower and 40 lower than the area, which leaves
    // a rim around the panel.
    const Size size{std::min(scaled(380), m_area.width - scaled(32)),
                    std::min(scaled(520), m_area.height - scaled(40))};
    return only_if(loginwin.page == LOGIN_PAGE_COUNTRIES, centered_in(m_area, size));
}

Rect LoginLayout::search_group() const {
    const Rect panel = country_panel();
    // The height is the group's own least height, so the fields must have been built.
    return {panel.x, panel.y + panel_band_height(), panel.width, loginwin.fields.search_group->min_max().height.min};
}

Rect LoginLayout::country_list() const {
    // Leaves the panel's border free at the sides and a band at the top and bottom; the list then
    // starts where the search group ends.
    const Rect panel = country_panel().inset(1, panel_band_height());
    return Rect::from_edges(panel.x, search_group().bottom(), panel.right(), panel.bottom());
}

Point LoginLayout::below_input() const {
    // The code boxes end at 110 + 50, the usual row at 96 + 61. These numbers have to follow
    // code_boxes and first_row.
    const int top =
        loginwin.page == LOGIN_PAGE_CODE ? scaled(110) + scaled(50) : scaled(first_row) + scaled(row_height);
    return m_column + Point{text_indent(), top + scaled(24)};
}

LoginLink LoginLayout::page_link() const {
    const std::optional<TextId> id = link_text();
    if (!id)
        return {};
    const std::string text(cat_text(*id));
    const Size size{m_font.width(text), line_height()};
    if (loginwin.page == LOGIN_PAGE_QR)
        return {text, centered_in(across(qr_link_top), size)};
    // The lift is subtracted here alone, so the button and fields stay in place while the link
    // moves.
    if (loginwin.page == LOGIN_PAGE_PHONE)
        return {text, centered_in(across(phone_link_top).translated({0, -m_link_lift}), size)};
    return {text, Rect::at(below_input(), size)};
}

// The box starts at the origin and each caller moves it into place. The text must be in its final
// case, because its width is measured here.
LoginLink LoginLayout::bold_link(std::string text, int height) const {
    const Size size{m_font.width(text, FSF_BOLD) + scaled(28), scaled(height)};
    return {std::move(text), Rect::at({}, size)};
}

LoginLink LoginLayout::settings_link() const {
    // Shown only when loginwin_set_context was given an id to return for the settings.
    if (!has_navigation() || !loginwin.settings_return_id)
        return {};
    LoginLink link = bold_link(latin1_upper(cat_text(Text::settings_tab)), 34);
    link.box = link.box.translated({m_area.right() - scaled(10) - link.box.width, m_area.y + scaled(10)});
    return link;
}

LoginLink LoginLayout::reset_link() const {
    // Appears once recovery has failed. Its room is reserved beforehand, so the fields do not
    // jump.
    if (loginwin.page != LOGIN_PAGE_PASSWORD || !loginwin.recovery.reset_link_shown)
        return {};
    LoginLink link = bold_link(latin1_upper(cat_text(Text::login_reset_account)), 34);
    link.box =
        link.box.translated({m_area.center().x - link.box.width / 2, m_area.bottom() - scaled(20) - link.box.height});
    return link;
}

LoginLink LoginLayout::close_link() const {
    if (loginwin.page != LOGIN_PAGE_COUNTRIES)
        return {};
    const Rect panel = country_panel();
    LoginLink link = bold_link(std::string(cat_text(Text::login_close)), 36);
    link.box = link.box.translated(
        {panel.right() - scaled(10) - link.box.width, panel.bottom() - scaled(8) - link.box.height});
    return link;
}

std::vector<LoginLink> LoginLayout::terms_lines() const {
    if (loginwin.page != LOGIN_PAGE_SIGNUP || loginwin.signup.terms.empty())
        return {};
    const std::string sentence = terms_sentence();
    const std::vector<std::string_view> texts = split(sentence, '\n');
    // The first row starts high enough for the last to end 20 above the bottom: two lines of 17 in
    // an area ending at 600 start at 546 and end at 580.
    Rect row{m_area.x, m_area.bottom() - scaled(20) - static_cast<int>(texts.size()) * line_height(), m_area.width,
             line_height()};

    std::vector<LoginLink> lines;
    for (const std::string_view text : texts) {
        lines.push_back({std::string(text), centered_in(row, {m_font.width(text), row.height})});
        row.y += row.height;
    }
    return lines;
}

// Finds the words inside the sentence to make just them a link, offset by the width of the text
// before them. If a translation breaks the words over two lines, no line contains them and the
// link is empty.
LoginLink LoginLayout::terms_link() const {
    const std::string words(cat_text(Text::login_terms));
    for (const auto& [text, box] : terms_lines()) {
        if (const size_t start = text.find(words); start != text.npos)
            return {words, {box.x + m_font.width(text.substr(0, start)), box.y, m_font.width(words), box.height}};
    }
    return {};
}
