// The settings that take effect before any window exists.

#include "base/ascii.h"
#include "gui/app/preferences.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/artwork.h"
#include "gui/draw/image_cache.h"
#include "gui/draw/wallpaper.h"
#include "gui/session/shell/parts.h"
#include "gui/session/shell/shell.h"
#include "integration/shortcuts/shortcuts.h"
#include "platform/desktop/mui/application.h"

namespace {

// The first character of the setting "background". Any other asks for the built-in picture.
constexpr char no_background = '0';
constexpr char own_background = '2';

struct {
    std::string applied_background;
    bool passcode_set = false; ///< As the lock last told it.
} state;

Theme stored_theme() {
    const std::string_view first_character = gui_prefs_get("theme").substr(0, 1);
    return static_cast<Theme>(parse_integer<uint8_t>(first_character).value_or(0));
}

std::string_view wanted_background() {
    const std::string_view mode = gui_prefs_get("background");
    if (mode.starts_with(own_background))
        return gui_prefs_get("backgroundfile");
    // The built-in picture is too bright for the other themes.
    return mode.starts_with(no_background) || draw_theme_index() != Theme::light ? "" : default_wallpaper_path;
}

void follow_dark_theme_item() {
    const bool dark = main_window().menu_dark_theme->get(MUIA_Menuitem_Checked);
    if (dark == (draw_theme_index() == Theme::dark))
        return;
    const Theme theme = dark ? Theme::dark : Theme::light;
    gui_prefs_store("theme", format_text("%ld", theme));
    gui_apply_theme(theme);
}

/// A picture that the user chose is one of the user's pictures: under a passcode it is not kept scaled on disk. The
/// built-in one is.
void follow_passcode_for_copies() {
    img_wallpaper_keep_copies(!state.passcode_set || !gui_prefs_get("background").starts_with(own_background));
}

} // namespace

void gui_apply_theme(Theme theme) {
    draw_set_theme(theme);
    gui_set_menu_check(main_window().menu_dark_theme, draw_theme_index() == Theme::dark);
    gui_apply_background();
    mui::application().restyle_menus();
    for (const mui::Window* window : mui::application().windows()) {
        if (window != main_window().win_main)
            window->root()->redraw();
    }
    gui_reopen_main_window();
}

bool gui_apply_background() {
    const std::string_view path = wanted_background();
    if (path == state.applied_background)
        return false;
    state.applied_background = path;
    follow_passcode_for_copies();
    img_wallpaper_load(path);
    draw_set_accent(img_wallpaper_loaded(), img_wallpaper_average());
    return true;
}

void gui_follow_passcode_in_background(bool passcode_set) {
    state.passcode_set = passcode_set;
    follow_passcode_for_copies();
}

void gui_apply_picture_settings() {
    img_enable_kind(PictureKind::avatar, gui_prefs_bool("avatars"));
    img_enable_kind(PictureKind::photo, gui_prefs_bool("photos"));
    ChatView_SetLinkPreviews(gui_prefs_bool("linkpreview"));
}

void register_look(Registry& app) {
    app.owns(state);
    app.on_start(Rank::theme, [] { draw_set_theme(stored_theme()); });
    app.on_start(Rank::chat_background, [] { img_wallpaper_read_ahead(wanted_background()); });
    app.on_start(Rank::any, gui_apply_picture_settings);
    app.on_start(Rank::any, [] { hotkey_parse(gui_prefs_get("shortcuts")); });
    app.on_id(RID_MENU_DARK_THEME, follow_dark_theme_item);
    app.on_exit(Rank::any, [] { draw_set_accent(false, 0); });
}
