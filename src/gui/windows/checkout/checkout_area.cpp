#include "gui/windows/checkout/checkout_area.h"

#include "core/catalog.h"
#include "core/money.h"
#include "core/peer_colors.h"
#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/drawn_focus.h"
#include "texts/checkout.h"

#include <algorithm>

namespace {

using Page = CheckoutPage;

constexpr char link_start = '\x03';
constexpr char link_end = '\x04';
constexpr size_t most_format_chars = 767;
constexpr size_t most_run_chars = 128;
constexpr int package_row = 40;
constexpr int more_row = 38;
constexpr Rgb star_dark = 0xFFB222;
constexpr Rgb star_light = 0xFFD951;
constexpr Rgb star_outline = 0xDA8735;
constexpr GradientStop star_stops[] = {{0, star_dark}, {1000, star_light}};

Rgb tint(Slot over, Rgb behind, int alpha) {
    return peercolor_blend(draw_color(over), behind, alpha);
}

int band_height(int h) {
    return std::max(1, 6 * (h + 1) / 13);
}

std::string subtitle_text() {
    return std::string(cat_text(Text::pay_buy_stars_note));
}

std::string terms_text() {
    return cat_format(Text::pay_terms_agree,
                      format_text("%c%s%c", link_start, cat_text(Text::pay_terms_link), link_end));
}

uint64_t price_total(const PaymentForm& form) {
    uint64_t total = 0;
    for (const PaymentForm::Price& price : form.prices)
        total += static_cast<uint64_t>(price.amount);
    return total;
}

std::string stars_label(uint64_t stars) {
    return cat_format(stars == 1 ? Text::pay_one_star_package : Text::pay_stars_package, paywin_group_digits(stars));
}

void draw_star(RastPort& port, Point top_left, int size) {
    icon_draw_gradient(port, Icon::star, top_left, size, star_stops);
}

std::string method_title() {
    const PayWinState& state = paywin_state();
    if (state.method == entered_card)
        return std::string(state.entered_title.view());
    if (state.form && state.method >= 1 && state.method <= std::ssize(state.form->saved_cards))
        return std::string(state.form->saved_cards[static_cast<size_t>(state.method - 1)].title.view());
    return {};
}

} // namespace

std::vector<FormatRun> paywin_format_parse(std::string_view text) {
    text = text.substr(0, most_format_chars);
    std::vector<FormatRun> runs;
    bool bold = false;
    bool link = false;
    FormatRun run;
    const auto finish = [&] {
        if (!run.text.empty())
            runs.push_back(run);
        run = {.text = {}, .bold = bold, .link = link};
    };
    run = {.text = {}, .bold = bold, .link = link};
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '*' && i + 1 < text.size() && text[i + 1] == '*') {
            finish();
            bold = !bold;
            run.bold = bold;
            ++i;
        } else if (c == link_start || c == link_end) {
            finish();
            link = c == link_start;
            run.link = link;
        } else {
            const bool after_blank = !run.text.empty() && run.text.back() == ' ';
            if ((after_blank && c != ' ') || run.text.size() >= most_run_chars)
                finish();
            run.text += c;
        }
    }
    finish();
    return runs;
}

int paywin_format_flow(RastPort& port, const std::vector<FormatRun>& runs, const FormatFlow& flow, Ink ink, Ink link,
                       bool draw, Rect* link_box) {
    const auto width_of = [&](std::string_view text, bool bold) {
        const FontScope style(port, bold ? FontStyle(FSF_BOLD) : FS_NORMAL);
        return draw_text_width(port, text);
    };
    const auto trimmed = [](std::string_view text) { return text.substr(0, text.find_last_not_of(' ') + 1); };
    if (link_box)
        *link_box = {};
    int lines = 0;
    size_t at = 0;
    bool link_started = false;
    while (at < runs.size()) {
        // A line takes runs while they fit, trailing blanks not counted; a run too wide stands alone.
        size_t end = at;
        int pen = 0;
        int line_width = 0;
        while (end < runs.size()) {
            const int word = width_of(trimmed(runs[end].text), runs[end].bold);
            if (end > at && pen + word > flow.width)
                break;
            line_width = pen + word;
            pen += width_of(runs[end].text, runs[end].bold);
            ++end;
        }
        const int y = flow.y + lines * flow.line_step;
        int x = flow.x + (flow.centred ? (flow.width - line_width) / 2 : 0);
        for (size_t i = at; i < end; ++i) {
            const FormatRun& run = runs[i];
            const int run_width = width_of(run.text, run.bold);
            if (run.link && link_box) {
                const int word = width_of(trimmed(run.text), run.bold);
                if (!link_started) {
                    *link_box = {x, y, word, port.font->height()};
                    link_started = true;
                } else if (link_box->y == y) {
                    link_box->width = x + word - link_box->x;
                }
            }
            if (draw) {
                const FontScope style(port, run.bold ? FontStyle(FSF_BOLD) : FS_NORMAL);
                draw_text(port, {x, y + port.font->baseline()}, trimmed(run.text), run.link ? link : ink);
            }
            x += run_width;
        }
        ++lines;
        at = end;
    }
    return std::max(lines, 1);
}

void CheckoutArea::dispatch(mui::Request& request) {
    request.field(MUIA_CheckoutArea_Page, m_page);
    ThemedArea::dispatch(request);
}

int CheckoutArea::package_rows_top() const {
    const int h = font().height();
    return h + scaled(7) + 2 * scaled(9);
}

int CheckoutArea::height() const {
    const PayWinState& state = paywin_state();
    const int h = font().height();
    RastPort port = measuring_port(font());
    switch (m_page) {
    case Page::balance: {
        const int width = std::min(scaled(236), scaled(364) - 2 * scaled(24));
        const int step = std::max(scaled(18), h + 2);
        const int lines = paywin_format_flow(port, paywin_format_parse(subtitle_text()), {.width = width}, Slot::text,
                                             Slot::text, false);
        const int total = scaled(30) + scaled(62) + scaled(18) + h + scaled(11) + lines * step + scaled(12);
        return std::max(total, scaled(162) + (lines - 1) * step);
    }
    case Page::packages: {
        const size_t rows = state.options ? paywin_visible_packages().size() : 4;
        const int terms_lines =
            paywin_format_flow(port, paywin_format_parse(terms_text()), {.width = scaled(364) - 2 * scaled(22)},
                               Slot::text, Slot::text, false);
        return package_rows_top() + static_cast<int>(rows) * scaled(package_row)
               + (state.more_options ? 0 : scaled(more_row)) + band_height(h) + scaled(8) + terms_lines * (h + 2)
               + scaled(16);
    }
    case Page::checkout: {
        if (!state.form || !state.error.empty())
            return scaled(538);
        const int width = scaled(392) - 2 * scaled(26);
        const int description = state.form->description.empty()
                                    ? 0
                                    : paywin_format_flow(port, paywin_format_parse(state.form->description.view()),
                                                         {.width = width}, Slot::text, Slot::text, false);
        const int header = scaled(3) + h + description * (h + 2) + scaled(4) + h + scaled(13);
        const int price_line = h + band_height(h) + scaled(5);
        const int total = header + static_cast<int>(state.form->prices.size() + 1) * price_line + scaled(12)
                          + 2 * scaled(8) + scaled(13) + 2 * scaled(11) + scaled(package_row);
        return std::max(total, scaled(538));
    }
    case Page::billing:
        return scaled(26) + h + scaled(1);
    }
    return 0;
}

void CheckoutArea::ask_min_max(mui::MinMax& size) {
    const int width = m_page == Page::balance || m_page == Page::packages ? scaled(364) : scaled(392);
    size.width.add_fixed(width);
    size.height.add_fixed(height());
}

void CheckoutArea::draw(mui::DrawKind kind) {
    ThemedArea::draw(kind);
    const Rect box = inner_box();
    if (box.empty())
        return;
    RastPort& port = rast_port();
    draw_fill_rect(port, box, pens()[Slot::panel_bg]);
    switch (m_page) {
    case Page::balance:
        return draw_balance(port, box);
    case Page::packages:
        draw_packages(port, box);
        return draw_focus();
    case Page::checkout:
        draw_checkout(port, box);
        return draw_focus();
    case Page::billing:
        draw_text(port, {box.x + scaled(28), box.y + scaled(26) - font().height() + font().baseline()},
                  cat_text(Text::pay_billing), pens()[Slot::secondary]);
        return;
    }
}

void CheckoutArea::draw_balance(RastPort& port, Rect box) {
    const PayWinState& state = paywin_state();
    const int h = font().height();
    const int star_width = scaled(64);
    const int star_top = box.y + scaled(30);
    draw_star(port, {box.x + (box.width - star_width) / 2, star_top},
              scaled(62) * h / std::max(1, icon_height(Icon::star, h)));

    uint64_t missing =
        state.balance_known ? (state.needed > state.balance ? state.needed - state.balance : 0) : state.needed;
    const std::string title =
        cat_format(missing == 1 ? Text::pay_star_needed : Text::pay_stars_needed, paywin_group_digits(missing));
    const int title_top = star_top + scaled(62) + scaled(18);
    {
        const FontScope bold(port, FSF_BOLD);
        draw_text(port, {box.x + (box.width - draw_text_width(port, title)) / 2, title_top + font().baseline()}, title,
                  pens()[Slot::text]);
    }
    const int width = std::min(scaled(236), box.width - 2 * scaled(24));
    paywin_format_flow(port, paywin_format_parse(subtitle_text()),
                       {.x = box.x + (box.width - width) / 2,
                        .y = title_top + h + scaled(11),
                        .width = width,
                        .line_step = std::max(scaled(18), h + 2),
                        .centred = true},
                       pens()[Slot::text], pens()[Slot::link], true);

    // The balance, top right.
    const int right = box.right() - scaled(20);
    const std::string_view caption = cat_text(Text::pay_balance);
    draw_text(port, {right - draw_text_width(port, caption), box.y + scaled(10) + font().baseline()}, caption,
              pens()[Slot::secondary]);
    const FontScope bold(port, FSF_BOLD);
    const int value_top = box.y + scaled(10) + h + scaled(2);
    if (!state.balance_known) {
        const std::string_view loading = cat_text(Text::pay_loading);
        draw_text(port, {right - draw_text_width(port, loading), value_top + font().baseline()}, loading,
                  pens()[Slot::text]);
        return;
    }
    const std::string value = paywin_compact_number(state.balance);
    const int value_x = right - draw_text_width(port, value);
    draw_text(port, {value_x, value_top + font().baseline()}, value, pens()[Slot::text]);
    icon_draw(port, Icon::star, {value_x - scaled(4) - icon_width(Icon::star, h), value_top}, h, Ink(star_dark));
}

void CheckoutArea::draw_packages(RastPort& port, Rect box) {
    const PayWinState& state = paywin_state();
    const int h = font().height();
    const Rgb behind = draw_color(Slot::panel_bg);
    {
        const FontScope bold(port, FSF_BOLD);
        draw_text(port, {box.x + scaled(22), box.y + scaled(9) + font().baseline()}, cat_text(Text::pay_choose_package),
                  pens()[Slot::text]);
    }
    int y = box.y + package_rows_top();
    if (!state.options) {
        for (int i = 0; i < 4; ++i) {
            const Rect bar{box.x + scaled(22), y + scaled(10), box.width - 2 * scaled(22), scaled(20)};
            draw_smooth_round_rect(port, bar, scaled(6), Ink(tint(Slot::secondary, behind, 60)));
            y += scaled(package_row);
        }
    } else {
        const std::vector<const StarsTopupOption*> rows = paywin_visible_packages();
        for (size_t i = 0; i < rows.size(); ++i) {
            const StarsTopupOption& option = *rows[i];
            const Rect row{box.x, y, box.width, scaled(package_row)};
            if (state.hovered_row == static_cast<int32_t>(i))
                draw_fill_rect(port, row, Ink(tint(Slot::text, behind, 16)));
            const auto position = std::find_if(state.options->options.begin(), state.options->options.end(),
                                               [&](const StarsTopupOption& o) { return &o == &option; });
            const int stars = static_cast<int>(position - state.options->options.begin()) + 1;
            const int star = scaled(20);
            int x = box.x + scaled(20);
            for (int s = 0; s < stars; ++s) {
                icon_draw(port, Icon::star, {x - 1, y + (row.height - star) / 2 - 1}, star + 2, Ink(star_outline));
                draw_star(port, {x, y + (row.height - star) / 2}, star * h / std::max(1, icon_height(Icon::star, h)));
                x += scaled(3);
            }
            x += star - scaled(3) + scaled(10);
            const int baseline = y + (row.height - h) / 2 + font().baseline();
            {
                const FontScope bold(port, FSF_BOLD);
                draw_text(port, {x, baseline}, stars_label(static_cast<uint64_t>(option.stars)), pens()[Slot::text]);
            }
            const std::string price = pay_format_price(option.amount, option.currency.view());
            draw_text(port, {box.right() - scaled(22) - draw_text_width(port, price), baseline}, price,
                      pens()[Slot::secondary]);
            y += row.height;
        }
    }
    if (!state.more_options) {
        const Rect row{box.x, y, box.width, scaled(more_row)};
        if (state.hovered_row == more_options_row)
            draw_fill_rect(port, row, Ink(tint(Slot::text, behind, 16)));
        icon_draw_centered(port, Icon::chevron_down, {box.x + scaled(29), row.center().y}, h, pens()[Slot::link]);
        draw_text(port, {box.x + scaled(70), y + (row.height - h) / 2 + font().baseline()},
                  cat_text(Text::pay_more_options), pens()[Slot::link]);
        y += row.height;
    }
    y += band_height(h);
    const Rect footer{box.x, y, box.width, box.bottom() - y};
    draw_fill_rect(port, footer, Ink(tint(Slot::text, behind, 14)));
    paywin_format_flow(
        port, paywin_format_parse(terms_text()),
        {.x = box.x + scaled(22), .y = y + scaled(8), .width = box.width - 2 * scaled(22), .line_step = h + 2},
        pens()[Slot::secondary], pens()[Slot::link], true, &paywin_state().terms_link);
    Rect& link = paywin_state().terms_link;
    link = link.translated({-box.x, -box.y});
}

void CheckoutArea::draw_checkout(RastPort& port, Rect box) {
    PayWinState& state = paywin_state();
    const int h = font().height();
    const Rgb behind = draw_color(Slot::panel_bg);
    if (!state.error.empty()) {
        paywin_format_flow(port, paywin_format_parse(state.error.view()),
                           {.x = box.x + scaled(10),
                            .y = box.y + scaled(40),
                            .width = box.width - 2 * scaled(10),
                            .line_step = scaled(22),
                            .centred = true},
                           pens()[Slot::text], pens()[Slot::link], true);
        return;
    }
    if (!state.form) {
        draw_text_centered(port, box, cat_text(Text::pay_loading), pens()[Slot::secondary]);
        return;
    }
    const PaymentForm& form = *state.form;
    const int left = box.x + scaled(26);
    const int width = box.width - 2 * scaled(26);
    int y = box.y + scaled(3);
    {
        const FontScope bold(port, FSF_BOLD);
        draw_text(port, {left, y + font().baseline()}, draw_text_prefix(port, form.title.view(), width),
                  pens()[Slot::text]);
    }
    y += h;
    if (!form.description.empty()) {
        const int lines = paywin_format_flow(port, paywin_format_parse(form.description.view()),
                                             {.x = left, .y = y, .width = width, .line_step = h + 2},
                                             pens()[Slot::text], pens()[Slot::link], true);
        y += lines * (h + 2);
    }
    y += scaled(4);
    draw_text(port, {left, y + font().baseline()}, draw_text_prefix(port, form.bot_name.view(), width),
              pens()[Slot::secondary]);
    y += h + scaled(13);

    const Ink band(tint(Slot::text, behind, 14));
    draw_fill_rect(port, {box.x, y, box.width, scaled(8)}, band);
    y += scaled(8) + scaled(12);
    const auto price_line = [&](std::string_view label, uint64_t amount, bool bold) {
        const FontScope style(port, bold ? FontStyle(FSF_BOLD) : FS_NORMAL);
        const std::string value = pay_format_price(static_cast<int64_t>(amount), form.currency.view());
        const int value_width = draw_text_width(port, value);
        const int room = box.width - 2 * scaled(28) - value_width - scaled(8);
        draw_text(port, {box.x + scaled(28), y + font().baseline()}, draw_text_prefix(port, label, room),
                  pens()[bold ? Slot::text : Slot::secondary]);
        draw_text(port, {box.right() - scaled(28) - value_width, y + font().baseline()}, value, pens()[Slot::text]);
        y += h + band_height(h) + scaled(5);
    };
    for (const PaymentForm::Price& price : form.prices)
        price_line(price.label.view(), static_cast<uint64_t>(price.amount), false);
    price_line(cat_text(Text::pay_total), price_total(form), true);
    y += scaled(13) - scaled(5);
    draw_fill_rect(port, {box.x, y, box.width, scaled(8)}, band);
    y += scaled(8) + scaled(11);

    const Rect row{box.x, y, box.width, scaled(package_row)};
    state.method_row_top = y - box.y;
    state.method_row_height = row.height;
    if (state.method_hovered)
        draw_fill_rect(port, row, Ink(tint(Slot::text, behind, 16)));
    icon_draw_centered(port, Icon::key_payment, {box.x + scaled(34), row.center().y}, h, pens()[Slot::text]);
    const int baseline = y + (row.height - h) / 2 + font().baseline();
    draw_text(port, {box.x + scaled(68), baseline}, cat_text(Text::pay_payment_method), pens()[Slot::text]);
    const std::string chosen = method_title();
    draw_text(port, {box.right() - scaled(23) - draw_text_width(port, chosen), baseline}, chosen,
              pens()[Slot::secondary]);
}

std::vector<CheckoutArea::Target> CheckoutArea::targets() const {
    const PayWinState& state = paywin_state();
    const Rect box = inner_box();
    std::vector<Target> found;
    if (m_page == Page::packages) {
        int y = box.y + package_rows_top();
        if (state.options) {
            for (size_t index = 0; index < paywin_visible_packages().size(); ++index) {
                found.push_back({{box.x, y, box.width, scaled(package_row)}, static_cast<int32_t>(index)});
                y += scaled(package_row);
            }
        }
        if (!state.more_options)
            found.push_back({{box.x, y, box.width, scaled(more_row)}, more_options_row});
        if (!state.terms_link.empty())
            found.push_back({state.terms_link.translated(box.origin()), terms_link_row});
    } else if (m_page == Page::checkout && state.form && state.error.empty() && state.method_row_height > 0) {
        found.push_back({{box.x, box.y + state.method_row_top, box.width, state.method_row_height}, method_row});
    }
    return found;
}

void CheckoutArea::act(int32_t row) {
    PayWinState& state = paywin_state();
    if (row == terms_link_row) {
        if (state.host.open_url)
            state.host.open_url(cat_text(Text::pay_terms_address));
    } else if (row == more_options_row) {
        paywin_show_more_options();
    } else if (row == method_row) {
        if (!state.busy)
            paywin_choose_method();
    } else if (row >= 0) {
        paywin_choose_package(static_cast<size_t>(row));
    }
}

void CheckoutArea::setup() {
    ThemedArea::setup();
    // The pages that offer something to click offer it to the keys too; the others hear neither.
    const bool has_targets = m_page == Page::packages || m_page == Page::checkout;
    listen(has_targets ? IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE | IDCMP_RAWKEY : 0);
    set_quietly(MUIA_CycleChain, has_targets);
}

void CheckoutArea::draw_focus() {
    const std::optional<Target> focused = focused_target();
    if (!focused)
        return;
    // A row fills the page's width, so its ring lies within it; a link's lies round it.
    const bool is_row = focused->key != terms_link_row;
    draw_key_ring(rast_port(), focused->box, scaled(2), is_row ? -scaled(2) : scaled(2));
}

mui::EventResult CheckoutArea::handle_event(const IntuiMessage& message) {
    if (m_page != Page::packages && m_page != Page::checkout)
        return mui::EventResult::pass;
    if (const auto key = take_key(message))
        return *key;
    if (message.is_move()) {
        PayWinState& state = paywin_state();
        const int32_t under = target_at(message.mouse).value_or(no_row);
        if (m_page == Page::packages) {
            const int32_t hovered = under == terms_link_row ? no_row : under;
            if (hovered != state.hovered_row) {
                state.hovered_row = hovered;
                redraw();
            }
        } else if ((under == method_row) != state.method_hovered) {
            state.method_hovered = under == method_row;
            redraw();
        }
        return mui::EventResult::pass;
    }
    // What a target opens, such as the chooser of the way to pay, which is a question of its own, must not get the
    // release.
    return take_click(message);
}
