#pragma once

// The frame round all other features: the main window (main_window.h) with its menus, the look, the lines for the
// log and the start window.

#include "core/catalog.h"
#include "core/palette.h"

#include <optional>

class Registry;

namespace mui {
class Menuitem;
class Window;
} // namespace mui

void register_shell(Registry& app);

// The start window

bool gui_start_window_up();

/// The start window while it is up, else the main window: what a requester opens over.
mui::Window* gui_front_window();

/// The main window itself: the window that the program's dialogs and requesters belong to. Null until it is built.
/// A feature takes it from here, and the main window's other parts through on_main_window().
mui::Window* gui_main_window();

/// Progress never goes back. The text may have a place for `argument`.
void gui_splash_status(int32_t percent, std::optional<TextId> status = {}, int32_t argument = 0);

/// Opens the main window in place of the start window. When that fails, it says so and ends the program.
bool show_main_window();

/// Brings the main window out of the icon, to the front, and gives it the keyboard.
void gui_raise_main_window();

/// Makes every object take up new colours and settings; does nothing while the window is closed.
void gui_reopen_main_window();

// The log

/// Appends a line of plain Latin-1 to the log window, when there is one.
void gui_log(std::string_view line);

// The look

/// Takes the theme into use in all windows and shows it in the menu. The setting is the caller's to store.
void gui_apply_theme(Theme theme);

/// Loads the chat background that the settings "background" and "backgroundfile" name. True when it is another one.
bool gui_apply_background();

/// Whether a passcode is set, from the lock, which stands above the shell: a background of the user's own picture is
/// then not kept scaled on disk.
void gui_follow_passcode_in_background(bool passcode_set);

/// Takes the settings "avatars", "photos" and "linkpreview" into use.
void gui_apply_picture_settings();

/// Without a notification.
void gui_set_menu_check(mui::Menuitem* item, bool checked);
