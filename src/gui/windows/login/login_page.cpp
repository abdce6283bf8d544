#include "base/ascii.h"
#include "gui/app/app.h"
#include "gui/draw/shapes.h"
#include "gui/draw/themed.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/login/login_layout.h"
#include "gui/windows/login/login_painter.h"
#include "platform/desktop/mui/group.h"
#include "texts/login.h"

#include <algorithm>

namespace {

constexpr Size default_size{400, 420};
constexpr int field_lift = 5;

void retry_qr() {
    loginwin_set_status({});
    loginwin_start_qr();
}

bool handle_code_key(const IntuiMessage& message) {
    if (const std::string typed = MapRawKey(message); typed.size() == 1 && is_digit(typed.front())) {
        loginwin_type_digit(typed.front());
        return true;
    }
    if (!message.is_key(RAWKEY_BACKSPACE) && !message.is_key(RAWKEY_DEL))
        return false;
    if (!loginwin.code.typed.empty())
        loginwin.code.typed.pop_back();
    loginwin_redraw();
    return true;
}

/// Only pages without a field of their own take keys here.
bool handle_key(const IntuiMessage& message) {
    if (message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_COMMAND))
        return false;
    if (loginwin.page == LOGIN_PAGE_COUNTRIES) {
        if (message.is_key(RAWKEY_ESC))
            loginwin_back();
        return message.is_key(RAWKEY_ESC);
    }
    if (!field_places(loginwin.page).empty())
        return false;
    if (message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER)) {
        loginwin_next();
        return true;
    }
    return loginwin.page == LOGIN_PAGE_CODE && handle_code_key(message);
}

/// The new account's photo is cropped into a file of its own, which the sign-up uploads once the account exists.
void choose_signup_photo() {
    photowin_choose(loginwin.window, Text::profile_photo_crop_hint, PhotoKind::signup,
                    [](const std::string& path, PhotoKind) { loginwin_set_signup_photo(path); });
}

using Action = void (*)();

struct Target {
    Rect box;
    Action action;
};

/// What the page offers to click, in the order in which a click is tested. Beside the country panel, a click anywhere
/// closes it; `beside_panel` is that area.
std::vector<Target> targets_of(const LoginLayout& layout, Rect beside_panel = {}) {
    const bool qr_has_failed = !loginwin.qr && !loginwin.status.empty();
    return {
        {beside_panel.empty() ? layout.close_link().box : beside_panel, loginwin_back},
        {layout.back_arrow(), loginwin_back},
        {layout.settings_link().box, [] { app_return_id(*loginwin.settings_return_id); }},
        {layout.page_link().box, loginwin_follow_link},
        {layout.signup_photo(), choose_signup_photo},
        {layout.terms_link().box, loginwin_show_terms},
        {layout.reset_link().box, loginwin_ask_for_reset},
        {qr_has_failed ? layout.qr_card() : Rect{}, retry_qr},
        {layout.main_button(), loginwin_next},
        {layout.country_row(), loginwin_open_countries},
    };
}

/// What a click at `mouse` does, if anything.
Action action_at(const LoginLayout& layout, Point mouse) {
    const bool beside_panel = loginwin.page == LOGIN_PAGE_COUNTRIES && !layout.country_panel().contains(mouse);
    for (const auto& [box, action] : targets_of(layout, beside_panel ? layout.area() : Rect{})) {
        if (box.contains(mouse))
            return action;
    }
    return nullptr;
}

/// What Tab stops at on the page, top to bottom and left to right as it is read.
std::vector<Target> key_targets(const LoginLayout& layout) {
    std::vector<Target> targets = targets_of(layout);
    std::erase_if(targets, [](const Target& target) { return target.box.empty(); });
    std::stable_sort(targets.begin(), targets.end(), [](const Target& a, const Target& b) {
        return a.box.y != b.box.y ? a.box.y < b.box.y : a.box.x < b.box.x;
    });
    return targets;
}

/// Its children are the fields of all pages; everything else it draws itself.
/// Tab stops at it, after its fields, to go through what it draws; Return or Space then acts as a click would.
class LoginPage final : public Themed<mui::Group> {
public:
    LoginPage() {
        paint_own_background();
        listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
        set_quietly(MUIA_CycleChain, true);
    }

private:
    void ask_min_max(mui::MinMax& size) override {
        size.width.add(scaled(LoginLayout::least_size.width), scaled(default_size.width), MUI_MAXMAX);
        // The usual least height where the font is the designed one, else as little as the pages need, so that at a
        // large scale the window fits a small screen.
        const int least = std::max(LoginLayout::least_size.height, LoginLayout::least_height(font()));
        size.height.add(std::min(scaled(LoginLayout::least_size.height), least), scaled(default_size.height),
                        MUI_MAXMAX);
    }

    void layout(Size inner) override {
        const LoginLayout places(font(), Rect::at({}, inner));
        for (const auto& [field, column_box, side_padding] : field_places(loginwin.page, font().height())) {
            const Rect box = places.at_column(column_box).inset(scaled(side_padding), 0);
            const int height = field->min_max().height.min;
            MUI_Layout(*field, {box.x, box.bottom() - scaled(field_lift) - height, box.width, height});
        }
        if (loginwin.page == LOGIN_PAGE_COUNTRIES) {
            MUI_Layout(*loginwin.fields.search_group, places.search_group());
            MUI_Layout(*loginwin.fields.countries_group, places.country_list());
        }
    }

    void draw(mui::DrawKind kind) override {
        Group::draw(kind);
        Region beside_fields(inner_box());
        for (const auto& child : children())
            beside_fields.remove(child->visible_box());
        const ClipScope clip(rast_port(), beside_fields);
        const LoginLayout layout(font(), inner_box());
        paint_login_page(rast_port(), layout);
        if (const std::optional<Target> target = focused(layout))
            draw_frame(rast_port(), target->box.inset(-scaled(3)), Slot::accent_in, scaled(2));
    }

    void go_active() override {
        m_focus = {loginwin.page, 0};
        redraw();
    }

    void go_inactive() override {
        m_focus.reset();
        redraw();
    }

    std::optional<Target> focused(const LoginLayout& layout) const {
        if (!m_focus || m_focus->page != loginwin.page || !is_active())
            return std::nullopt;
        const std::vector<Target> targets = key_targets(layout);
        if (m_focus->index >= targets.size())
            return std::nullopt;
        return targets[m_focus->index];
    }

    /// Tab and Shift+Tab go through the targets and then on to the window's other stops.
    bool handle_focus_key(const IntuiMessage& message) {
        if (!is_active() || message.holds(IEQUALIFIER_CONTROL | IEQUALIFIER_COMMAND | IEQUALIFIER_ALT))
            return false;
        const LoginLayout layout(font(), inner_box());
        const std::vector<Target> targets = key_targets(layout);
        if (!m_focus || m_focus->page != loginwin.page)
            m_focus = {loginwin.page, 0};
        if (message.is_key(RAWKEY_TAB)) {
            const bool back = message.holds(IEQUALIFIER_SHIFT);
            if (back ? m_focus->index == 0 : m_focus->index + 1 >= targets.size())
                return false;
            m_focus->index = back ? m_focus->index - 1 : m_focus->index + 1;
            redraw();
            return true;
        }
        const bool acts = message.is_key(RAWKEY_RETURN) || message.is_key(RAWKEY_ENTER) || message.is_key(RAWKEY_SPACE);
        const std::optional<Target> target = focused(layout);
        if (!acts || !target)
            return false;
        target->action();
        return true;
    }

    mui::EventResult handle_event(const IntuiMessage& message) override {
        if (loginwin.busy) {
            m_pressed = nullptr;
            return mui::EventResult::pass;
        }
        if (message.is_button(SELECTDOWN) || message.is_button(SELECTUP))
            return click(message);
        if (!message.is_key_down())
            return mui::EventResult::pass;
        return handle_focus_key(message) || handle_key(message) ? mui::EventResult::eat : mui::EventResult::pass;
    }

    /// A target acts when the button is released over it, as a push button does, so that what it opens does not
    /// appear under a held button.
    mui::EventResult click(const IntuiMessage& message) {
        const Action under = action_at(LoginLayout(font(), inner_box()), message.mouse);
        if (message.is_button(SELECTDOWN)) {
            m_pressed = under;
            return under ? mui::EventResult::eat : mui::EventResult::pass;
        }
        const Action pressed = std::exchange(m_pressed, nullptr);
        if (!pressed)
            return mui::EventResult::pass;
        if (pressed == under)
            pressed();
        return mui::EventResult::eat;
    }

    struct Focus {
        LoginStep page;
        size_t index;
    };

    Action m_pressed = nullptr;
    std::optional<Focus> m_focus; ///< Of `key_targets`, while the page has the keyboard.
};

} // namespace

std::unique_ptr<mui::Group> make_login_page() {
    return mui::make<LoginPage>();
}

void loginwin_redraw() {
    if (loginwin.page_object)
        loginwin.page_object->redraw();
}
