#pragma once

// The program's own settings ("Corvalen settings") and the account's Settings window.

#include "gui/app/preferences.h"
#include "gui/session/settings_rows.h"
#include "gui/widgets/list_panel/entry.h"
#include "platform/system/files.h"

#include <array>
#include <string>

class Registry;
struct ChatListRow;
namespace mui {
class Window;
}

void register_settings(Registry& app);

/// What the program settings window edits, until "Save" or "Use" takes it into use.
struct ProgramSettingsCopy {
    int16_t folders_on_left = 1;
    int16_t show_avatars = 1;
    int16_t show_photos = 1;
    int16_t show_link_previews = 1;
    int16_t show_notification = 1;
    int16_t play_sound = 1;
    int16_t photo_hd = 0;
    int32_t theme = 0;
    int32_t background_mode = 1; ///< 0 none, 1 the built-in picture, 2 the user's own
    int32_t sound_output = 0;    ///< 0 AHI, 1 audio.device
    int32_t cache_megabytes = 8; ///< 0 for no limit
    std::string background_picture;
    std::string download_folder;
    std::string custom_sound;           ///< Empty for the built-in sound.
    std::array<std::string, 5> scripts; ///< At start, quit, connect, disconnect and a new message.
};

/// Fills the copy from the settings in use.
void gui_settings_snapshot();
const ProgramSettingsCopy& gui_settings_copy();
ListFlags gui_settings_row_flags(int32_t row);
std::string gui_settings_row_value(int32_t row);
void gui_settings_row_refresh(int32_t row);
/// Stores the copy in the settings in use, and with `keep` beyond a restart too, and takes it into use.
/// Returns why the settings could not be written, or `IoError::none`; they are in use either way.
IoError gui_settings_apply(PrefsScope scope);

// The Settings window

/// Opens on the main page.
void gui_settings_open();
void gui_settings_privacy_open();
/// Refills the list, keeping its place, when the window is open.
void gui_settings_refresh_if_open();
/// Draws the list again while it shows "Chat Settings", whose name colour follows the account's colours.
void gui_settings_chat_page_redraw();
/// Null before it is first opened.
mui::Window* gui_settings_window();

/// The account's default auto-delete period in seconds; -1 until the service has said it.
int32_t gui_default_ttl();
/// The Auto-Delete Messages window, which asks the service for the current default.
void gui_ttl_window_open();
/// The per-chat question of the auto-delete period.
void gui_chat_ttl_dialog(mui::Window* over, const ChatListRow& chat);

/// "Connected websites": the count for the privacy page.
int32_t gui_website_count();
void gui_websites_window_open();
/// Asks the service for the list, unless a request is under way.
void gui_websites_request();
