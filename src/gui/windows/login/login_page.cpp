#include "base/ascii.h"
#include "gui/app/app.h"
#include "gui/draw/themed.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/login/login_layout.h"
#include "gui/windows/login/login_painter.h"
#include "platform/desktop/mui/group.h"
#include "texts/login.h"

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

/// What a click at `mouse` does, if anything.
Action action_at(const LoginLayout& layout, Point mouse) {
    const bool qr_has_failed = !loginwin.qr && !loginwin.status.empty();
    const bool beside_panel = loginwin.page == LOGIN_PAGE_COUNTRIES && !layout.country_panel().contains(mouse);
    const struct {
        Rect box;
        Action action;
    } targets[] = {
        {beside_panel ? layout.area() : layout.close_link().box, loginwin_back},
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
    for (const auto& [box, action] : targets) {
        if (box.contains(mouse))
            return action;
    }
    return nullptr;
}

/// Its children are the fields of all pages; everything else it draws itself.
class LoginPage final : public Themed<mui::Group> {
public:
    LoginPage() {
        paint_own_background();
        listen(IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY);
    }

private:
    void ask_min_max(mui::MinMax& size) override {
        size.width.add(scaled(LoginLayout::least_size.width), scaled(default_size.width), MUI_MAXMAX);
        size.height.add(scaled(LoginLayout::least_size.height), scaled(default_size.height), MUI_MAXMAX);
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
        paint_login_page(rast_port(), LoginLayout(font(), inner_box()));
    }

    mui::EventResult handle_event(const IntuiMessage& message) override {
        if (loginwin.busy) {
            m_pressed = nullptr;
            return mui::EventResult::pass;
        }
        if (message.is_button(SELECTDOWN) || message.is_button(SELECTUP))
            return click(message);
        return message.is_key_down() && handle_key(message) ? mui::EventResult::eat : mui::EventResult::pass;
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

    Action m_pressed = nullptr;
};

} // namespace

std::unique_ptr<mui::Group> make_login_page() {
    return mui::make<LoginPage>();
}

void loginwin_redraw() {
    if (loginwin.page_object)
        loginwin.page_object->redraw();
}
