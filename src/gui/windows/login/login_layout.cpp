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
constexpr int second_row = first_row + row_height + 6;

constexpr int qr_side = 180;
constexpr int usual_qr_modules = 41;
constexpr size_t usual_code_length = 5;

Rect only_if(bool wanted, Rect box) {
    return wanted ? box : Rect{};
}

bool has_navigation() {
    return loginwin.page != LOGIN_PAGE_WELCOME && loginwin.page != LOGIN_PAGE_COUNTRIES;
}

int qr_modules() {
    return loginwin.qr ? loginwin.qr->size : usual_qr_modules;
}

std::optional<TextId> link_text() {
    switch (loginwin.page) {
    case LOGIN_PAGE_QR:
        return Text::login_by_phone;
    case LOGIN_PAGE_PHONE:
        return Text::login_by_qr;
    case LOGIN_PAGE_CODE:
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

std::vector<FieldPlace> field_places(LoginStep page, int font_height) {
    const auto s = [font_height](int size) { return LoginLayout::scaled_for(font_height, size); };
    const auto box = [&s](int top, int height) { return Rect{0, s(top), s(width), s(height)}; };
    const LoginFields& fields = loginwin.fields;
    switch (page) {
    case LOGIN_PAGE_PHONE: {
        // Below the country row and a gap, as the row and the gap are drawn.
        const int top = s(first_row) + s(row_height) + s(6);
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
    const bool is_tall = loginwin.page == LOGIN_PAGE_QR || loginwin.page == LOGIN_PAGE_PHONE;
    const int centred_top = std::max((area.height - scaled(least_size.height)) / 2, scaled(76));
    const int lowest_top = area.height - scaled(is_tall ? 388 : 320);
    const int top = std::max(scaled(is_tall ? 18 : 0), std::min(centred_top, lowest_top));
    m_column = area.origin() + Point{(area.width - scaled(column_width)) / 2, top};
}

int LoginLayout::line_height() const {
    return m_font.height() + scaled(4);
}

Rect LoginLayout::in_column(Rect box) const {
    return Rect{scaled(box.x), scaled(box.y), scaled(box.width), scaled(box.height)}.translated(m_column);
}

Rect LoginLayout::across(int top, int margin) const {
    return Rect{m_area.x, m_column.y + scaled(top), m_area.width, line_height()}.inset(scaled(margin), 0);
}

Rect LoginLayout::back_arrow() const {
    return only_if(has_navigation(), Rect::at(m_area.origin(), {scaled(56), scaled(56)}));
}

Rect LoginLayout::main_button() const {
    return only_if(loginwin.page != LOGIN_PAGE_QR && loginwin.page != LOGIN_PAGE_COUNTRIES,
                   in_column({0, 266, width, 42}));
}

Rect LoginLayout::country_row() const {
    return only_if(loginwin.page == LOGIN_PAGE_PHONE, in_column({0, first_row, width, row_height}));
}

Rect LoginLayout::signup_photo() const {
    constexpr int side = 76;
    return only_if(loginwin.page == LOGIN_PAGE_SIGNUP,
                   at_column({scaled(width) - scaled(side), scaled(10), scaled(side), scaled(side)}));
}

std::vector<Rect> LoginLayout::code_boxes() const {
    const int count = static_cast<int>(loginwin.code.length > 0 ? loginwin.code.length : usual_code_length);
    const int gap = scaled(10);
    Rect box = in_column({0, 110, 40, 50});
    box.x = m_area.x + (m_area.width - count * (box.width + gap) + gap) / 2;

    std::vector<Rect> boxes;
    for (; std::ssize(boxes) < count; box.x += box.width + gap)
        boxes.push_back(box);
    return boxes;
}

int LoginLayout::qr_module_size() const {
    return std::max(1, scaled(qr_side) / qr_modules());
}

Rect LoginLayout::qr_card() const {
    // The symbol's middle lies half the symbol's room below its top, which is rounded once, as a half.
    const int symbol = qr_modules() * qr_module_size();
    const int middle = m_column.y - scaled(18) + (qr_side * m_font.height() + 6) / 26;
    const int side = symbol + 2 * qr_margin();
    return only_if(loginwin.page == LOGIN_PAGE_QR,
                   {m_area.x + (m_area.width - symbol) / 2 - qr_margin(), middle - symbol / 2, side, side});
}

Rect LoginLayout::country_panel() const {
    const Size size{std::min(scaled(380), m_area.width - scaled(32)),
                    std::min(scaled(520), m_area.height - scaled(40))};
    return only_if(loginwin.page == LOGIN_PAGE_COUNTRIES, centered_in(m_area, size));
}

Rect LoginLayout::search_group() const {
    const Rect panel = country_panel();
    return {panel.x, panel.y + panel_band_height(), panel.width, loginwin.fields.search_group->min_max().height.min};
}

Rect LoginLayout::country_list() const {
    const Rect panel = country_panel().inset(1, panel_band_height());
    return Rect::from_edges(panel.x, search_group().bottom(), panel.right(), panel.bottom());
}

Point LoginLayout::below_input() const {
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
    if (loginwin.page == LOGIN_PAGE_QR || loginwin.page == LOGIN_PAGE_PHONE)
        return {text, centered_in(across(loginwin.page == LOGIN_PAGE_QR ? 360 : 368), size)};
    return {text, Rect::at(below_input(), size)};
}

LoginLink LoginLayout::bold_link(std::string text, int height) const {
    const Size size{m_font.width(text, FSF_BOLD) + scaled(28), scaled(height)};
    return {std::move(text), Rect::at({}, size)};
}

LoginLink LoginLayout::settings_link() const {
    if (!has_navigation() || !loginwin.settings_return_id)
        return {};
    LoginLink link = bold_link(latin1_upper(cat_text(Text::settings_tab)), 34);
    link.box = link.box.translated({m_area.right() - scaled(10) - link.box.width, m_area.y + scaled(10)});
    return link;
}

LoginLink LoginLayout::reset_link() const {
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
    const std::string sentence = cat_format(Text::login_terms_line, cat_text(Text::login_terms));
    const std::vector<std::string_view> texts = split(sentence, '\n');
    Rect row{m_area.x, m_area.bottom() - scaled(20) - static_cast<int>(texts.size()) * line_height(), m_area.width,
             line_height()};

    std::vector<LoginLink> lines;
    for (const std::string_view text : texts) {
        lines.push_back({std::string(text), centered_in(row, {m_font.width(text), row.height})});
        row.y += row.height;
    }
    return lines;
}

LoginLink LoginLayout::terms_link() const {
    const std::string words(cat_text(Text::login_terms));
    for (const auto& [text, box] : terms_lines()) {
        if (const size_t start = text.find(words); start != text.npos)
            return {words, {box.x + m_font.width(text.substr(0, start)), box.y, m_font.width(words), box.height}};
    }
    return {};
}
