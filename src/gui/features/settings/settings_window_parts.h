#pragma once

// What the files of the Settings window share: its objects and state, and the steps that they call among themselves.

#include "core/catalog.h"
#include "gui/features/settings/settings_state.h"
#include "gui/kit/row_actions.h"

class KeyCapture;
class ListPanel;
class PanelButton;
struct AccountTtl;
struct SavedInfoCleared;

namespace settings_window_parts {

inline constexpr size_t most_recorded_rows = 128;
inline constexpr uint8_t new_binding = 254;
inline constexpr uint8_t no_binding = 255;

struct Recording {
    HotkeyAction action = HotkeyAction::none;
    uint8_t binding = 0;
};

struct SettingsWindowState {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    KeyCapture* keys = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<SettingsRowAction> rows;
    std::vector<std::string> labels; ///< Of each row, for the title of what is not available.
    SettingsPage page = SettingsPage::main;
    std::optional<Recording> recording;
    int32_t account_ttl_days = 0; ///< 0 until the service has said it.
    bool suggestions_off = false;
};

extern SettingsWindowState state;

// The window (settings_window.cpp)
void gui_settings_goto_page(SettingsPage page);

// Filling the pages (settings_pages.cpp)
void add(const ListRow& row, SettingsAction action, SettingsRowAction detail = {});
void add_icon_row(Icon icon, TextId text, SettingsAction action, const std::string& value = {});
void add_spacer();
bool is_premium();

// The keyboard shortcuts (settings_shortcuts.cpp)
bool is_recording(HotkeyAction action, uint8_t binding);
void fill_shortcuts_page();
void gui_save_shortcuts();
void stop_recording();
void start_recording(HotkeyAction action, uint8_t binding);
void shortcut_menu(const SettingsRowAction& row);
void take_recorded_key();

// What the rows do (settings_choices.cpp)
void click_row();
void take_account_ttl(AccountTtl& period);
void take_saved_info_cleared(SavedInfoCleared& answer);

} // namespace settings_window_parts
