#include "gui/windows/security/security_window.h"

#include "base/secret.h"
#include "gui/app/preferences.h"
#include "gui/app/worker_link.h"
#include "gui/draw/icons.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/draw/themed.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/timer.h"
#include "platform/desktop/region.h"
#include "texts/security.h"

#include <array>

namespace {

constexpr int32_t passcode_size = 101;
constexpr Duration idle_time = 60'000ms;
constexpr int back_stack_size = 8;

enum class SecurityState : int32_t {
    closed = 0,
    passcode = 9,
    passcode_overview = 10,
};

enum class PasscodeMode : int32_t {
    create = 0,
    enter_current = 1,
    change = 2,
};

struct {
    mui::Window* window = nullptr;
    mui::Group* page = nullptr;
    std::array<TextEdit*, 2> fields{};

    SecurityState state = SecurityState::closed;
    std::vector<SecurityState> back_stack;
    PasscodeMode mode = PasscodeMode::create;
    bool passcode_on = false;
    SecretText current_passcode;
    SecretText new_passcode;
    int32_t autolock = secwin_default_autolock;

    std::optional<PinOp> pending;
    SecurityState state_at_send = SecurityState::closed;
    std::array<bool, 2> field_error{};
    std::string status;

    std::optional<Duration> idle_deadline;
    int32_t frozen_countdown = -1;
    mui::Timer timer;
    bool closing = false;
} secwin;

struct {
    int32_t failed_tries = 0;
    Duration last_failure{};
} tries;

// The geometry of the page, in the units of its font.

struct SecurityGeometry {
    Rect header;
    Rect back_arrow;
    Rect heading;
    Rect about;
    std::array<Rect, 2> field_boxes;
    Rect status;
    Rect button;
    std::array<Rect, 3> rows;
};

SecurityGeometry secwin_layout(Rect inner, FontScale u, bool second_field) {
    SecurityGeometry places;
    places.header = {inner.x, inner.y, inner.width, u(48)};
    places.back_arrow = {inner.x, inner.y, u(48), u(48)};
    const int width = std::min(inner.width - 2 * u(24), u(300));
    const int x = inner.x + (inner.width - width) / 2;
    int y = places.header.bottom() + u(16);
    places.heading = {x, y, width, u(32)};
    y = places.heading.bottom() + u(4);
    places.about = {x, y, width, u(72)};
    y = places.about.bottom() + u(8);
    for (size_t index = 0; index < places.field_boxes.size(); ++index) {
        if (index == 1 && !second_field)
            break;
        places.field_boxes[index] = {x, y, width, u(50)};
        y += u(50);
    }
    places.status = {x, y, width, u(32)};
    places.button = {x, places.status.bottom(), width, u(42)};
    for (size_t index = 0; index < places.rows.size(); ++index)
        places.rows[index] = {inner.x, places.header.bottom() + u(8) + static_cast<int>(index) * u(48), inner.width,
                              u(48)};
    return places;
}

bool second_field_shown() {
    return secwin.state == SecurityState::passcode && secwin.mode != PasscodeMode::enter_current;
}

bool secwin_field_visible(size_t field) {
    return secwin.state == SecurityState::passcode && (field == 0 || second_field_shown());
}

void secwin_redraw() {
    if (secwin.page && is_open(secwin.window))
        secwin.page->redraw();
}

void secwin_wipe_field(size_t field) {
    if (TextEdit* edit = secwin.fields[field])
        edit->set(MUIA_String_Contents, std::string_view());
}

void secwin_activate_field(size_t field) {
    if (secwin.window && secwin.fields[field] && secwin_field_visible(field))
        secwin.window->set(MUIA_Window_ActiveObject, secwin.fields[field]);
}

void secwin_flag(size_t field) {
    secwin.field_error[field] = true;
    secwin_activate_field(field);
    secwin_redraw();
}

void secwin_show_fields() {
    for (size_t field = 0; field < secwin.fields.size(); ++field)
        show_object(secwin.fields[field], secwin_field_visible(field));
}

void secwin_update_timer();

void secwin_close_and_wipe() {
    if (std::exchange(secwin.closing, true))
        return;
    secwin.current_passcode.clear();
    secwin.new_passcode.clear();
    secwin.idle_deadline.reset();
    secwin.frozen_countdown = -1;
    for (size_t field = 0; field < secwin.fields.size(); ++field)
        secwin_wipe_field(field);
    secwin.status.clear();
    secwin.field_error = {};
    secwin.state = SecurityState::closed;
    secwin.back_stack.clear();
    secwin_show_fields();
    secwin_update_timer();
    if (secwin.window)
        close_dialog(secwin.window);
    secwin.closing = false;
}

void secwin_restart_idle_timeout() {
    const bool counts = secwin.state == SecurityState::passcode_overview
                        || (secwin.state == SecurityState::passcode && secwin.mode == PasscodeMode::change);
    if (!counts || secwin.pending)
        return;
    secwin.idle_deadline = GetUpTime() + idle_time;
    secwin.frozen_countdown = -1;
    secwin_update_timer();
}

void secwin_tick() {
    if (!secwin.idle_deadline || secwin.pending)
        return;
    if (*secwin.idle_deadline - GetUpTime() < 1ms)
        return secwin_close_and_wipe();
    secwin_redraw();
}

void secwin_update_timer() {
    const bool wanted =
        secwin.page && is_open(secwin.window) && (secwin.idle_deadline || secwin.frozen_countdown != -1);
    if (wanted == secwin.timer.is_running())
        return;
    if (wanted)
        secwin.timer.start(1'000ms, secwin_tick);
    else
        secwin.timer.stop();
}

void secwin_set_page(SecurityState state, bool forward) {
    (void)forward;
    secwin.state = state;
    secwin.status.clear();
    secwin.field_error = {};
    for (size_t field = 0; field < secwin.fields.size(); ++field)
        secwin_wipe_field(field);
    if (state == SecurityState::passcode) {
        secwin.fields[0]->set(MUIA_TextEdit_Placeholder,
                              cat_text(secwin.mode == PasscodeMode::create ? Text::security_enter_a_passcode
                                                                           : Text::security_enter_local_passcode));
        secwin.fields[1]->set(MUIA_TextEdit_Placeholder, cat_text(Text::security_reenter_passcode));
        if (secwin.mode == PasscodeMode::change)
            secwin.idle_deadline = GetUpTime() + idle_time;
        else
            secwin.idle_deadline.reset();
    } else if (state == SecurityState::passcode_overview) {
        secwin.back_stack.clear();
        secwin.idle_deadline = GetUpTime() + idle_time;
    }
    secwin.frozen_countdown = -1;
    secwin_show_fields();
    secwin_update_timer();
    secwin_activate_field(0);
    secwin_redraw();
}

void secwin_goto_page(SecurityState state) {
    if (secwin.back_stack.size() == back_stack_size)
        secwin.back_stack.erase(secwin.back_stack.begin());
    secwin.back_stack.push_back(secwin.state);
    secwin_set_page(state, true);
}

void secwin_back() {
    if (secwin.state != SecurityState::passcode_overview && !secwin.back_stack.empty()) {
        const SecurityState previous = secwin.back_stack.back();
        secwin.back_stack.pop_back();
        if (previous != SecurityState::closed)
            return secwin_set_page(previous, false);
    }
    secwin_close_and_wipe();
}

void secwin_send_passcode_cmd(PinOp operation, std::string_view text) {
    if (secwin.pending || !gui_has_worker())
        return;
    secwin.pending = operation;
    secwin.state_at_send = secwin.state;
    if (!gui_send_cmd1(WCMD_LOCAL_PASSCODE, operation, text)) {
        secwin.pending.reset();
        return;
    }
    if (secwin.idle_deadline) {
        const Duration left = *secwin.idle_deadline - GetUpTime();
        secwin.frozen_countdown =
            left <= Duration{} ? 0 : static_cast<int32_t>((left + 999'999us) / std::chrono::seconds(1));
        secwin.idle_deadline.reset();
    }
    secwin.window->set(MUIA_Window_Sleep, true);
}

void secwin_submit() {
    if (secwin.state != SecurityState::passcode || secwin.pending)
        return;
    const std::string_view first = secwin.fields[0]->text();
    if (secwin.mode == PasscodeMode::enter_current) {
        if (!passcode_try_allowed()) {
            secwin.status = cat_text(Text::login_too_many_tries);
            return secwin_flag(0);
        }
        return secwin_send_passcode_cmd(PinOp::verify, first);
    }
    const std::string_view second = secwin.fields[1]->text();
    if (first.empty())
        return secwin_flag(0);
    if (second.empty())
        return secwin_flag(1);
    if (!equal_in_constant_time(bytes_of(first), bytes_of(second)) || first.size() != second.size()) {
        secwin.fields[1]->set(MUIA_String_BufferPos, 0);
        secwin.status = cat_text(Text::security_passcodes_differ);
        return secwin_flag(1);
    }
    if (secwin.mode == PasscodeMode::change && first.size() == secwin.current_passcode.size()
        && equal_in_constant_time(bytes_of(first), secwin.current_passcode.bytes())) {
        secwin.fields[0]->set(MUIA_String_BufferPos, 0);
        secwin.status = cat_text(Text::security_passcode_unchanged);
        return secwin_flag(0);
    }
    secwin.new_passcode = SecretText(first);
    secwin_send_passcode_cmd(PinOp::set, first);
}

std::vector<std::string> preset_labels(std::span<const int32_t> presets) {
    std::vector<std::string> labels;
    for (const int32_t seconds : presets) {
        if (seconds % 3'600 == 0)
            labels.push_back(seconds == 3'600 ? std::string(cat_text(Text::one_hour))
                                              : cat_format(Text::n_hours, seconds / 3'600));
        else
            labels.push_back(seconds == 60 ? std::string(cat_text(Text::one_minute))
                                           : cat_format(Text::n_minutes, seconds / 60));
    }
    return labels;
}

void choose_autolock() {
    constexpr std::array<int32_t, 4> presets{60, 300, 3'600, 18'000};
    const std::vector<std::string> labels = preset_labels(presets);
    std::vector<DurationPreset> choices;
    for (size_t index = 0; index < presets.size(); ++index)
        choices.push_back({labels[index], presets[index]});
    const std::optional<int32_t> chosen = Requester_Duration(secwin.window, cat_text(Text::security_autolock), choices,
                                                             secwin.autolock, cat_text(Text::button_ok));
    if (chosen && *chosen > 0 && *chosen != secwin.autolock) {
        secwin.autolock = *chosen;
        gui_prefs_set("autolock", std::to_string(*chosen), PrefsScope::keep);
    }
    secwin_restart_idle_timeout();
    secwin_redraw();
}

void ask_to_disable() {
    const int answer =
        Requester_Message(secwin.window, RequesterFlag::warning, cat_text(Text::local_passcode),
                          cat_text(Text::security_disable_buttons), "%s", cat_text(Text::security_disable_question));
    if (answer == 1)
        secwin_send_passcode_cmd(PinOp::remove, {});
    else
        secwin_restart_idle_timeout();
}

void change_passcode() {
    secwin.mode = PasscodeMode::change;
    secwin_goto_page(SecurityState::passcode);
}

void field_changed(size_t field) {
    secwin_restart_idle_timeout();
    if (secwin.field_error[field] || !secwin.status.empty()) {
        secwin.field_error = {};
        secwin.status.clear();
        secwin_redraw();
    }
}

void field_entered(size_t field) {
    if (field == 0 && second_field_shown()) {
        secwin_activate_field(1);
        return secwin_redraw();
    }
    secwin_submit();
}

/// Breaks the text into the lines that fit, at spaces.
std::vector<std::string_view> wrapped_lines(const RastPort& port, std::string_view text, int width) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        size_t end = text.size();
        while (end > 0 && TextLength(port, text.substr(0, end)) > width) {
            const size_t space = text.rfind(' ', end - 1);
            if (space == std::string_view::npos || space == 0)
                break;
            end = space;
        }
        lines.push_back(text.substr(0, end));
        text.remove_prefix(std::min(text.size(), end + 1));
    }
    return lines;
}

std::string countdown_text() {
    int32_t seconds = secwin.frozen_countdown;
    if (secwin.idle_deadline) {
        const Duration left = std::max(Duration{}, *secwin.idle_deadline - GetUpTime());
        seconds = static_cast<int32_t>((left + 999'999us) / std::chrono::seconds(1));
    }
    return seconds < 0 ? std::string() : format_text("%ld:%02ld", seconds / 60, seconds % 60);
}

class SecurityPage final : public Themed<mui::Group> {
public:
    SecurityPage() {
        paint_own_background();
        listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
    }

private:
    FontScale u() const { return FontScale{font().height()}; }
    SecurityGeometry places() const { return secwin_layout(inner_box(), u(), second_field_shown()); }

    void ask_min_max(mui::MinMax& size) override {
        size.width.add(u()(320), u()(380), MUI_MAXMAX);
        size.height.add(u()(420), u()(460), MUI_MAXMAX);
    }

    void layout(Size inner) override {
        const SecurityGeometry geometry = secwin_layout(Rect::at({}, inner), u(), second_field_shown());
        for (size_t field = 0; field < secwin.fields.size(); ++field) {
            if (!secwin_field_visible(field))
                continue;
            const Rect box = geometry.field_boxes[field];
            const int height = secwin.fields[field]->min_max().height.min;
            MUI_Layout(*secwin.fields[field], {box.x, box.bottom() - u()(6) - height, box.width, height});
        }
    }

    void draw(mui::DrawKind kind) override {
        Group::draw(kind);
        const Rect inner = inner_box();
        if (inner.empty())
            return;
        Region beside_fields(inner);
        for (const auto& child : children())
            beside_fields.remove(child->visible_box());
        const ClipScope clip(rast_port(), beside_fields);
        RastPort& port = rast_port();
        const SecurityGeometry geometry = places();
        draw_fill_rect(port, inner, Slot::panel_bg);
        draw_header(port, geometry);
        if (secwin.state == SecurityState::passcode)
            draw_passcode_page(port, geometry);
        else if (secwin.state == SecurityState::passcode_overview)
            draw_overview(port, geometry);
    }

    void draw_header(RastPort& port, const SecurityGeometry& geometry) {
        icon_draw_centered(port, Icon::back, geometry.back_arrow.center(), port.text_height(), Slot::secondary);
        {
            const FontScope bold(port, FSF_BOLD);
            const Rect title = geometry.header.inset(geometry.back_arrow.width, 0);
            draw_text_centered(port, title, draw_text_prefix(port, cat_text(Text::local_passcode), title.width),
                               Slot::text);
        }
        if (const std::string countdown = countdown_text(); !countdown.empty()) {
            const int width = TextLength(port, countdown);
            draw_text(port,
                      {geometry.header.right() - u()(16) - width,
                       geometry.header.y + (geometry.header.height - port.text_height()) / 2 + port.text_baseline()},
                      countdown, Slot::secondary);
        }
        draw_fill_rect(port, {geometry.header.x, geometry.header.bottom() - 1, geometry.header.width, 1},
                       Slot::divider);
    }

    void draw_passcode_page(RastPort& port, const SecurityGeometry& geometry) {
        const bool creating = secwin.mode == PasscodeMode::create;
        {
            const FontScope heading(port, draw_font_size(font(), u()(19)), FSF_BOLD);
            const TextId text = creating ? Text::security_create_passcode : Text::security_enter_passcode;
            draw_text_centered(port, geometry.heading, draw_text_prefix(port, cat_text(text), geometry.heading.width),
                               Slot::text);
        }
        int y = geometry.about.y;
        for (const TextId paragraph : {Text::security_passcode_about, Text::security_passcode_click}) {
            for (const std::string_view line : wrapped_lines(port, cat_text(paragraph), geometry.about.width)) {
                draw_text_centered(port, {geometry.about.x, y, geometry.about.width, port.text_height()}, line,
                                   Slot::secondary);
                y += port.text_height() + u()(2);
            }
            y += u()(6);
        }
        for (size_t field = 0; field < secwin.fields.size(); ++field) {
            if (!secwin_field_visible(field))
                continue;
            const Rect box = geometry.field_boxes[field];
            const bool active = secwin.window->get(MUIA_Window_ActiveObject) == secwin.fields[field];
            const bool error = secwin.field_error[field];
            const int thick = active || error ? u()(2) : 1;
            draw_fill_rect(port, {box.x, box.bottom() - thick, box.width, thick},
                           error    ? Slot::danger
                           : active ? Slot::link
                                    : Slot::divider);
        }
        if (!secwin.status.empty())
            draw_text_centered(port, geometry.status, draw_text_prefix(port, secwin.status, geometry.status.width),
                               Slot::danger);
        draw_fill_round_rect(port, geometry.button, u()(6), Slot::selection_bg);
        const FontScope bold(port, FSF_BOLD);
        const TextId label =
            secwin.mode == PasscodeMode::enter_current ? Text::security_submit_passcode : Text::security_save_passcode;
        draw_text_centered(port, geometry.button, draw_text_prefix(port, cat_text(label), geometry.button.width),
                           secwin.pending ? Slot::secondary : Slot::selection_text);
    }

    void draw_overview(RastPort& port, const SecurityGeometry& geometry) {
        const TextId labels[] = {Text::security_change_passcode, Text::security_autolock_row,
                                 Text::security_disable_passcode};
        for (size_t index = 0; index < geometry.rows.size(); ++index) {
            const Rect row = geometry.rows[index];
            const int baseline = row.y + (row.height - port.text_height()) / 2 + port.text_baseline();
            draw_text(port, {row.x + u()(24), baseline}, cat_text(labels[index]),
                      index == 2 ? Slot::danger : Slot::text);
            if (index == 1) {
                const std::string period = secwin_period_text(secwin.autolock);
                draw_text(port, {row.right() - u()(24) - TextLength(port, period), baseline}, period, Slot::link);
            }
            if (index + 1 < geometry.rows.size())
                draw_fill_rect(port, {row.x + u()(24), row.bottom() - 1, row.width - 2 * u()(24), 1}, Slot::divider);
        }
    }

    mui::EventResult handle_event(const IntuiMessage& message) override {
        if (message.is_key_down() || message.is_button(SELECTDOWN))
            secwin_restart_idle_timeout();
        if (secwin.pending)
            return mui::EventResult::pass;
        if (message.is_key_down()) {
            if (message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_COMMAND) || !message.is_key(RAWKEY_ESC))
                return mui::EventResult::pass;
            secwin_back();
            return mui::EventResult::eat;
        }
        if (!message.is_button(SELECTDOWN) || !inner_box().contains(message.mouse))
            return mui::EventResult::pass;
        const SecurityGeometry geometry = places();
        if (geometry.back_arrow.contains(message.mouse)) {
            secwin_back();
            return mui::EventResult::eat;
        }
        if (secwin.state == SecurityState::passcode_overview) {
            void (*const actions[])() = {change_passcode, choose_autolock, ask_to_disable};
            for (size_t index = 0; index < geometry.rows.size(); ++index) {
                if (geometry.rows[index].contains(message.mouse)) {
                    actions[index]();
                    return mui::EventResult::eat;
                }
            }
            return mui::EventResult::pass;
        }
        if (secwin.state == SecurityState::passcode && geometry.button.contains(message.mouse)) {
            secwin_submit();
            return mui::EventResult::eat;
        }
        return mui::EventResult::pass;
    }
};

void secwin_build() {
    if (secwin.window)
        return;
    auto page = mui::make<SecurityPage>();
    for (size_t field = 0; field < secwin.fields.size(); ++field)
        page->add(text_field(secwin.fields[field], passcode_size, MUIA_InputGroup_Style(FieldStyle::plain),
                             MUIA_TextEdit_Secret(true), MUIA_ShowMe(false),
                             mui::when(MUIA_TextEdit_Changed, [field] { field_changed(field); }),
                             mui::when(MUIA_String_Acknowledge, [field] { field_entered(field); })));
    secwin.page = page.get();
    secwin.window = add_dialog_around({.title = Text::local_passcode, .id = "CVSE"}, std::move(page));
    secwin.window->on(MUIA_Window_Open, false, [] {
        if (secwin.state != SecurityState::closed)
            secwin_close_and_wipe();
    });
    secwin.window->on(MUIA_Window_ActiveObject, secwin_redraw);
}

} // namespace

void secwin_open(SecurityPageId page) {
    switch (page) {
    case SecurityPageId::passcode:
        return secwin_open_passcode();
    }
}

void secwin_open_passcode() {
    secwin_build();
    if (secwin.pending)
        return open_dialog(secwin.window);
    if (secwin.state != SecurityState::closed)
        secwin_close_and_wipe();
    secwin.back_stack.clear();
    secwin.mode = secwin.passcode_on ? PasscodeMode::enter_current : PasscodeMode::create;
    open_dialog(secwin.window);
    secwin_set_page(SecurityState::passcode, true);
}

void secwin_set_passcode_on(bool on) {
    secwin.passcode_on = on;
    const bool shows_it = secwin.state == SecurityState::passcode_overview
                          || (secwin.state == SecurityState::passcode && secwin.mode != PasscodeMode::create);
    if (!on && !secwin.pending && shows_it)
        secwin_close_and_wipe();
}

void secwin_set_autolock(int32_t seconds) {
    if (seconds > 0)
        secwin.autolock = seconds;
}

int32_t secwin_autolock() {
    return secwin.autolock;
}

std::string_view secwin_passcode_summary() {
    return cat_text(secwin.passcode_on ? Text::security_on : Text::security_off);
}

bool secwin_owns_reply(PinOp operation) {
    return secwin.pending == operation;
}

bool secwin_passcode_reply(PinOp operation, PinResult result) {
    if (secwin.pending != operation)
        return false;
    secwin.pending.reset();
    secwin.window->set(MUIA_Window_Sleep, false);
    const bool done = result == PinResult::done;
    if (secwin.state != secwin.state_at_send
        || (secwin.state != SecurityState::passcode && secwin.state != SecurityState::passcode_overview)) {
        secwin.new_passcode.clear();
        return true;
    }
    switch (operation) {
    case PinOp::set:
        if (done) {
            secwin.passcode_on = true;
            secwin.current_passcode = std::move(secwin.new_passcode);
            secwin.new_passcode.clear();
            if (secwin.mode == PasscodeMode::create)
                secwin_goto_page(SecurityState::passcode_overview);
            else
                secwin_set_page(SecurityState::passcode_overview, false);
        } else {
            secwin.new_passcode.clear();
            secwin_restart_idle_timeout();
            secwin.status = cat_text(Text::security_error_saving);
            secwin_flag(0);
        }
        break;
    case PinOp::remove:
        if (done) {
            secwin.passcode_on = false;
            secwin_close_and_wipe();
        } else {
            secwin_restart_idle_timeout();
            Requester_Message(secwin.window, {}, cat_text(Text::local_passcode), cat_text(Text::button_ok), "%s",
                              cat_text(Text::security_error_saving));
        }
        break;
    case PinOp::verify:
        passcode_note_try(done);
        if (done) {
            secwin.current_passcode = SecretText(secwin.fields[0]->text());
            secwin_goto_page(SecurityState::passcode_overview);
        } else {
            secwin.fields[0]->set(MUIA_String_BufferPos, 0);
            secwin.status =
                cat_text(result == PinResult::wrong ? Text::security_wrong_passcode : Text::security_error_saving);
            secwin_flag(0);
        }
        break;
    default:
        break;
    }
    secwin_update_timer();
    return true;
}

void secwin_close_passcode_pages() {
    if (secwin.state == SecurityState::passcode || secwin.state == SecurityState::passcode_overview)
        secwin_close_and_wipe();
}

bool passcode_try_allowed() {
    if (tries.failed_tries <= 2)
        return true;
    const int32_t wait_ms = std::min(tries.failed_tries - 2, 6) * 5'000 - 1;
    return GetUpTime() - tries.last_failure > std::chrono::milliseconds(wait_ms);
}

void passcode_note_try(bool succeeded) {
    if (succeeded) {
        tries.failed_tries = 0;
        return;
    }
    ++tries.failed_tries;
    tries.last_failure = GetUpTime();
}

std::string secwin_period_text(int32_t seconds) {
    const int32_t hours = seconds / 3'600;
    const int32_t minutes = seconds % 3'600 / 60;
    if (hours == 0 && minutes == 0)
        return cat_format(Text::n_hours, 0);
    if (hours == 0)
        return minutes == 1 ? std::string(cat_text(Text::one_minute)) : cat_format(Text::n_minutes, minutes);
    if (minutes == 0)
        return hours == 1 ? std::string(cat_text(Text::one_hour)) : cat_format(Text::n_hours, hours);
    return cat_format(Text::security_hours_minutes, hours, minutes);
}

void secwin_forget() {
    secwin.timer.stop();
    secwin.current_passcode.clear();
    secwin.new_passcode.clear();
    secwin.window = nullptr;
    secwin.page = nullptr;
    secwin.fields = {};
    secwin.state = SecurityState::closed;
    secwin.back_stack.clear();
    secwin.pending.reset();
    secwin.passcode_on = false;
    secwin.idle_deadline.reset();
    secwin.frozen_countdown = -1;
    tries = {};
}
