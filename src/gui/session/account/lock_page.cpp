// The page that hides the main window while the program is locked, and the idle check that locks it.

#include "base/scope_exit.h"
#include "gui/app/app.h"
#include "gui/app/beside_loop.h"
#include "gui/app/preferences.h"
#include "gui/app/worker_link.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/draw/themed.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/account/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/picker/picker.h"
#include "gui/windows/security/security_window.h"
#include "platform/desktop/file_requester.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/timer.h"
#include "platform/desktop/region.h"
#include "texts/security.h"

namespace {

constexpr int32_t passcode_size = 101;

struct LockGeometry {
    Rect column;
    Rect field_box;
    Rect button;
    Rect title_band;
    Rect message_band;
    Rect log_out;
};

struct {
    mui::Window* window = nullptr;
    TextEdit* field = nullptr;
    mui::Group* page = nullptr;
    bool error = false;
    FixedText<120> message;
    LockKind kind = LockKind::at_start;
    std::optional<PinOp> pending;
    bool busy = false;
    bool quiet = false;
    std::function<void()> tick;
    mui::Timer timer; ///< Due when the program would lock, and only while there is a passcode.
    Duration active_since{};
} lockwin;

void lockwin_redraw() {
    if (lockwin.page && is_open(lockwin.window) && lockwin.page->is_shown())
        lockwin.page->redraw();
}

void lockwin_activate_field() {
    if (lockwin.window && lockwin.field)
        lockwin.window->set(MUIA_Window_ActiveObject, lockwin.field);
}

void lockwin_set_busy(bool busy) {
    lockwin.busy = busy;
    lockwin.field->set(MUIA_Disabled, busy);
}

/// Every field that held the passcode is overwritten before it is emptied.
void lockwin_wipe_field() {
    if (!lockwin.field)
        return;
    lockwin.quiet = true;
    lockwin.field->set(MUIA_String_Contents, std::string_view());
    lockwin.quiet = false;
}

void lockwin_submit() {
    if (!lockwin.field || lockwin.busy)
        return;
    if (lockwin.field->text().empty()) {
        lockwin.error = true;
        lockwin_activate_field();
        return lockwin_redraw();
    }
    // A try that is refused or not taken leaves the field empty, as a wrong one does: what was typed next would only be
    // added to it.
    if (!passcode_try_allowed()) {
        lockwin_wipe_field();
        lockwin.message = cat_text(Text::login_too_many_tries);
        lockwin.error = true;
        return lockwin_redraw();
    }
    const PinOp operation = lockwin.kind == LockKind::at_start ? PinOp::unlock : PinOp::verify;
    lockwin.pending = operation;
    if (!gui_send_cmd1(WCMD_LOCAL_PASSCODE, operation, lockwin.field->text())) {
        lockwin.pending.reset();
        lockwin_wipe_field();
        return lockwin_redraw();
    }
    lockwin_set_busy(true);
    lockwin_redraw();
}

void lockwin_notify(int what) {
    if (lockwin.quiet)
        return;
    if (what == 1 && (lockwin.error || !lockwin.message.empty())) {
        lockwin.error = false;
        lockwin.message.clear();
        lockwin_redraw();
    } else if (what == 2) {
        lockwin_submit();
    } else if (what == 3) {
        lockwin_redraw();
    }
}

void log_out_clicked() {
    if (!lockwin.busy && app_handles(RID_LOG_OUT))
        app_return_id(RID_LOG_OUT);
}

LockGeometry lockwin_layout(const Rect& inner, const FontScale& u, int field_height, int baseline) {
    LockGeometry places;
    const int width = u(225);
    const int top = inner.y + inner.height / 3;
    places.column = {inner.x + (inner.width - width) / 2, top, width, u(61)};
    places.field_box = places.column;
    places.button = {places.column.x, top + u(61) + u(40), width, u(42)};
    places.title_band = {inner.x + u(8), top - u(80), inner.width - 2 * u(8), u(80)};
    places.message_band = {places.column.x, places.field_box.bottom(), width, u(40)};
    places.log_out = {places.column.x, places.button.bottom() + baseline, width, baseline};
    (void)field_height;
    return places;
}

class LockPage final : public Themed<mui::Group> {
public:
    LockPage() {
        paint_own_background();
        listen(IDCMP_MOUSEBUTTONS);
    }

private:
    FontScale u() const { return FontScale{font().height()}; }
    LockGeometry places() const {
        return lockwin_layout(inner_box(), u(), field_height(), rast_port().text_baseline());
    }
    int field_height() const { return lockwin.field ? lockwin.field->min_max().height.min : 0; }

    void ask_min_max(mui::MinMax& size) override {
        size.width.add(u()(260), u()(420), 10'000);
        size.height.add(u()(360), u()(560), 10'000);
    }

    void layout(Size inner) override {
        const LockGeometry geometry = lockwin_layout(Rect::at({}, inner), u(), field_height(), font().baseline());
        const int side = u()(12);
        const int width = std::max(geometry.column.width - 2 * side, lockwin.field->min_max().width.min);
        const int height = field_height();
        MUI_Layout(*lockwin.field,
                   {geometry.column.x + side, geometry.field_box.bottom() - u()(6) - height, width, height});
    }

    void draw(mui::DrawKind kind) override {
        Group::draw(kind);
        const Rect inner = inner_box();
        if (inner.empty())
            return;
        Region beside_field(inner);
        for (const auto& child : children())
            beside_field.remove(child->visible_box());
        const ClipScope clip(rast_port(), beside_field);
        RastPort& port = rast_port();
        const LockGeometry geometry = places();
        draw_fill_rect(port, inner, Slot::panel_bg);
        {
            const FontScope title(port, draw_font_size(font(), u()(19)), FSF_BOLD);
            draw_text_centered(
                port, geometry.title_band,
                draw_text_prefix(port, cat_text(Text::security_enter_local_passcode), geometry.title_band.width),
                Slot::text);
        }
        const bool active = lockwin.window && lockwin.window->get(MUIA_Window_ActiveObject) == lockwin.field;
        const int thick = active || lockwin.error ? u()(2) : 1;
        const Slot line = lockwin.error ? Slot::danger : active ? Slot::link : Slot::divider;
        draw_fill_rect(port, {geometry.column.x, geometry.field_box.bottom() - thick, geometry.column.width, thick},
                       line);
        if (!lockwin.message.empty())
            draw_text_centered(port, geometry.message_band,
                               draw_text_prefix(port, lockwin.message, geometry.message_band.width), Slot::danger);
        draw_fill_round_rect(port, geometry.button, u()(6), Slot::selection_bg);
        {
            const FontScope bold(port, FSF_BOLD);
            draw_text_centered(port, geometry.button,
                               draw_text_prefix(port, cat_text(Text::security_submit), geometry.button.width),
                               lockwin.busy ? Slot::secondary : Slot::selection_text);
        }
        draw_text_centered(port, geometry.log_out, cat_text(Text::security_log_out), Slot::link);
    }

    mui::EventResult handle_event(const IntuiMessage& message) override {
        if (!message.is_button(SELECTDOWN) || !is_shown() || !inner_box().contains(message.mouse))
            return mui::EventResult::pass;
        const LockGeometry geometry = places();
        const int text_width = TextLength(rast_port(), cat_text(Text::security_log_out));
        const Rect link{geometry.log_out.center().x - text_width / 2, geometry.log_out.y + u()(2), text_width,
                        u()(4) + font().height()};
        if (geometry.button.contains(message.mouse)) {
            lockwin_submit();
        } else if (link.contains(message.mouse)) {
            log_out_clicked();
        } else if (geometry.field_box.contains(message.mouse)) {
            lockwin_activate_field();
        } else {
            return mui::EventResult::pass;
        }
        return mui::EventResult::eat;
    }
};

void lockwin_reset(LockKind kind) {
    lockwin.kind = kind;
    lockwin.message.clear();
    lockwin.error = false;
    lockwin_wipe_field();
    if (!lockwin.pending) {
        lockwin_set_busy(false);
        lockwin_activate_field();
        lockwin_redraw();
    } else {
        lockwin_activate_field();
    }
}

LockVerdict lockwin_reply(PinOp operation, PinResult result) {
    if (!lockwin.pending || *lockwin.pending != operation)
        return LockVerdict::not_mine;
    lockwin.pending.reset();
    passcode_note_try(result == PinResult::done);
    lockwin_set_busy(false);
    if (result == PinResult::done) {
        lockwin_reset(LockKind::at_start);
        return LockVerdict::unlocked;
    }
    lockwin_activate_field();
    lockwin.message =
        cat_text(result == PinResult::wrong ? Text::security_wrong_passcode : Text::security_error_saving);
    lockwin.error = true;
    // What was typed next would only be added to the wrong one.
    lockwin_wipe_field();
    lockwin_redraw();
    return LockVerdict::still_locked;
}

std::unique_ptr<mui::Area> lockwin_build() {
    auto page = mui::make<LockPage>();
    page->add(text_field(lockwin.field, passcode_size, MUIA_InputGroup_Style(FieldStyle::plain),
                         MUIA_TextEdit_Placeholder(cat_text(Text::security_your_passcode)), MUIA_TextEdit_Secret(true),
                         mui::when(MUIA_TextEdit_Changed, [] { lockwin_notify(1); }),
                         mui::when(MUIA_String_Acknowledge, [] { lockwin_notify(2); })));
    lockwin.page = page.get();
    return page;
}

int32_t autolock_seconds() {
    const int32_t seconds = gui_prefs_int("autolock", secwin_default_autolock);
    return seconds > 0 ? seconds : secwin_default_autolock;
}

/// Locks once nobody has touched the program for the auto-lock period, and until then waits for the moment when that
/// would be, as the last input says now. Without a passcode, and while locked, nothing waits.
void gui_idle_check() {
    lockwin.timer.stop();
    if (!gui_passcode_set() || gui_is_locked() || !lockwin.tick)
        return;
    const Duration last = std::max(mui::last_input_time(), lockwin.active_since);
    const Duration left = last + std::chrono::seconds(autolock_seconds()) - GetUpTime();
    if (left <= Duration())
        return gui_lock_now();
    lockwin.timer.start_once(left, [] { lockwin.tick(); });
}

/// Whether nobody has touched the program, nor a popup that holds the input since `popup_input`, for the auto-lock
/// period.
bool lock_is_due(Duration popup_input) {
    if (!gui_passcode_set() || gui_is_locked() || !lockwin.tick)
        return false;
    const Duration last = std::max({mui::last_input_time(), lockwin.active_since, popup_input});
    return last + std::chrono::seconds(autolock_seconds()) <= GetUpTime();
}

/// The program goes on beside a menu of the main window, which lives as long as the program: each worker event is
/// handled as it comes. Beside a menu of another window the events wait until it has closed, as a handler could close
/// that window under the menu. The lock closes the menu as if it had been dismissed: beside the main window's it comes
/// at once, beside another window's once the menu has gone.
PopupBeside beside_menu(const mui::Area& owner) {
    const bool goes_on = owner.window() == main_window().win_main;
    // A menu of the lock page's own field is not closed by the lock that was there before it.
    const bool locked_at_opening = gui_is_locked();
    return [goes_on, locked_at_opening](Duration menu_input) -> std::optional<SignalMask> {
        const auto locked_meanwhile = [locked_at_opening] { return !locked_at_opening && gui_is_locked(); };
        if (locked_meanwhile())
            return std::nullopt;
        if (lock_is_due(menu_input)) {
            if (goes_on)
                gui_lock_now();
            return std::nullopt;
        }
        if (!goes_on)
            return SignalMask{0};
        const SignalMask more = app_serve_beside([](WorkerMsg&) { return false; });
        if (locked_meanwhile())
            return std::nullopt;
        return more;
    };
}

/// The same beside the desktop's file dialog, which holds the input as a menu does. A box that opens meanwhile cancels
/// the dialog first, which would hold the input away from it.
FileRequesterBeside beside_file_dialog(const RawWindow* window) {
    const bool goes_on = window && main_window().win_main && window == main_window().win_main->raw();
    return [goes_on](const std::function<void()>& cancel) -> std::optional<SignalMask> {
        if (gui_is_locked())
            return std::nullopt;
        if (lock_is_due({})) {
            if (goes_on)
                gui_lock_now();
            return std::nullopt;
        }
        if (!goes_on)
            return SignalMask{0};
        requester_on_opening(cancel);
        const ScopeExit gone([] { requester_on_opening({}); });
        const SignalMask more = app_serve_beside([](WorkerMsg&) { return false; });
        if (gui_is_locked())
            return std::nullopt;
        return more;
    };
}

/// After unlocking, the idle time counts from now.
void gui_idle_clock_reset() {
    lockwin.active_since = GetUpTime();
    gui_idle_check();
}

/// The window that holds the page; the underline follows its keyboard focus.
void lockwin_set_context(mui::Window* window) {
    lockwin.window = window;
    if (window)
        window->on(MUIA_Window_ActiveObject, [] { lockwin_notify(3); });
}

void build_lock_page() {
    main_window_add_page(RootPage::lock, lockwin_build());
    lockwin_set_context(main_window().win_main);
    lockwin.active_since = GetUpTime();
    secwin_set_autolock(autolock_seconds());
    lockwin.tick = gui_idle_check;
    popup_menu_set_beside(beside_menu);
    set_file_requester_beside(beside_file_dialog);
}

void lockwin_forget() {
    popup_menu_set_beside({});
    set_file_requester_beside({});
    lockwin.timer.stop();
    lockwin.tick = nullptr;
    lockwin.window = nullptr;
    lockwin.field = nullptr;
    lockwin.page = nullptr;
    lockwin.pending.reset();
}

} // namespace

void register_lock_page(Registry& app) {
    app.owns(lockwin);
    app.on_build(Rank::main_window_parts, build_lock_page);
    app.on_shutdown(Rank::main_window_parts, lockwin_forget);
    app.on(lock_page_reset, lockwin_reset);
    app.on(lock_page_reply, lockwin_reply);
    app.on(unlocked, gui_idle_clock_reset);
    app.on(passcode_state_changed, gui_idle_check);
    app.on(autolock_changed, gui_idle_check);
    // The picker runs a loop of its own, in which the timer does not tick: it asks here, and closes on locking.
    app.on(picker_lock_check, [] {
        if (lockwin.tick)
            lockwin.tick();
        return gui_is_locked();
    });
}
