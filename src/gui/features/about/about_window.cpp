#include "gui/features/about/about.h"

#include "core/system_info.h"
#include "core/version.h"
#include "gui/app/gui_timer.h"
#include "gui/app/registry.h"
#include "gui/features/about/about_panel.h"
#include "gui/kit/external.h"
#include "gui/kit/window_kit.h"
#include "gui/session/open_hooks.h"
#include "texts/shell.h"

namespace {

constexpr Duration before_scrolling = 3s;
constexpr Duration between_steps = 50ms;

constexpr std::string_view service_address = "https://telegram.org";
constexpr std::string_view protocol_address = "https://core.telegram.org/mtproto";

constexpr std::pair<AboutRowKind, TextId> credits[] = {
    {AboutRowKind::heading, Text::about_credits},       {AboutRowKind::text, Text::about_credit_windows},
    {AboutRowKind::text, Text::about_credit_glyphs},    {AboutRowKind::text, Text::about_credit_icons},
    {AboutRowKind::text, Text::about_credit_ciphers},   {AboutRowKind::text, Text::about_credit_inflate},
    {AboutRowKind::text, Text::about_credit_emoji},     {AboutRowKind::heading, Text::about_greetings},
    {AboutRowKind::text, Text::about_greeting_testers}, {AboutRowKind::text, Text::about_greeting_users},
    {AboutRowKind::heading, Text::about_memoriam},      {AboutRowKind::text, Text::about_dedication},
};

struct {
    mui::Window* win_about = nullptr;
    AboutPanel* about_panel = nullptr;
    PanelButton* buttons = nullptr;
    int32_t scroll_step = 1;
    /// Where the rows were moved last; elsewhere, the user has moved them, and they stay.
    int32_t scrolled_to = 0;
} state;

void add_row(AboutRowKind kind, std::string_view text = {}) {
    state.about_panel->call(MUIM_AboutPanel_AddRow, kind, text);
}

void add_rows() {
    using enum AboutRowKind;
    add_row(title, format_text("%s %s", corvalen_name, corvalen_version));
    add_row(text, cat_format(Text::about_description, sys_os_name()));
    add_row(note, cat_format(Text::about_build, corvalen_build, corvalen_build_date, __VERSION__));
    add_row(space);
    add_row(text, cat_text(Text::about_protocol));
    add_row(space);
    add_row(text, cat_format(Text::about_ownership, corvalen_notice));
    add_row(link, service_address);
    add_row(space);
    add_row(text, cat_text(Text::about_development));
    add_row(link, protocol_address);
    for (const auto& [kind, line] : credits)
        add_row(kind, cat_text(line));
}

void build_about_window() {
    auto bar = mui::make<ScrollBar>();
    auto panel = mui::make<AboutPanel>(mui::keep(state.about_panel), MUIA_AboutPanel_Scroller(bar.get()),
                                       mui::when(MUIA_AboutPanel_LinkClicks, raises(RID_ABOUT_LINK)));
    // The bar begins beside the rows, not beside the logo above them.
    auto beside_logo = mui::with(std::make_unique<AboutRowsGap>(*panel));
    state.win_about = add_dialog({.title = Text::about_title, .id = "ABO2", .close_id = RID_ABOUT_CLOSE},
                                 tight_row(std::move(panel), tight_column(std::move(beside_logo), std::move(bar))),
                                 button_row(state.buttons, {Text::ok_button}, RID_ABOUT_OK));
    add_rows();
}

/// Built when first opened: its panel loads a font of its own, which the start need not wait for.
void open_window() {
    if (!state.win_about)
        build_about_window();
    // Each opening starts at OK, with no ring on a link, so that the rows scroll again.
    open_dialog(state.win_about, state.buttons);
    state.about_panel->set(MUIA_AboutPanel_Scroll, 0);
    state.scroll_step = 1;
    state.scrolled_to = 0;
    gui_timer_abort();
    gui_timer_start(before_scrolling);
}

void close_about_window() {
    close_dialog(state.win_about);
    gui_timer_abort();
}

/// The rows go up to their end and down again, for as long as the window has the keyboard and the user leaves them.
/// While a link has the ring they stand still, so that the link stays where the user found it.
void scroll_rows() {
    if (!is_open(state.win_about))
        return;
    const int32_t before = state.about_panel->get(MUIA_AboutPanel_Scroll);
    if (before != state.scrolled_to)
        return;
    if (is_active(state.win_about) && !state.about_panel->is_active()) {
        state.about_panel->set(MUIA_AboutPanel_Scroll, before + state.scroll_step);
        state.scrolled_to = state.about_panel->get(MUIA_AboutPanel_Scroll);
        if (state.scrolled_to == before)
            state.scroll_step = -state.scroll_step;
    }
    gui_timer_start(between_steps);
}

void open_clicked_link() {
    open_url(state.about_panel->get(MUIA_AboutPanel_LinkIndex) == 0 ? service_address : protocol_address);
}

} // namespace

void register_about(Registry& app) {
    app.owns(state);
    app.on_id(RID_MENU_ABOUT, open_window);
    app.on(open_about_window, open_window);
    app.on_id(RID_ABOUT_CLOSE, close_about_window);
    app.on_id(RID_ABOUT_OK, close_about_window);
    app.on_id(RID_ABOUT_LINK, open_clicked_link);
    app.on_tick(Rank::any, scroll_rows);
    app.on_shutdown(Rank::close_windows, close_about_window);
}
