#pragma once

#include "platform/desktop/mui/menu.h"

/// The labels of the two fixed menus.
enum class MenuLabel {
    project,
    about,
    about_mui,
    check_for_updates,
    auto_update,
    help,
    iconify,
    quit,
    settings,
    program_settings, ///< A format: "%s" stands for the program's name.
    mui_settings,
};

struct MenuStripSpec {
    std::string_view program_name;
    bool show_update_items = false;
    bool auto_update_checked = false;
    /// They go between "Project" and "Settings".
    std::vector<std::unique_ptr<mui::Menu>> menus;
    /// Whether `settings_items` stand in place of the program's settings item, rather than after it.
    bool replace_settings_item = false;
    std::vector<std::unique_ptr<mui::Menuitem>> settings_items;
    /// No callback, or an empty answer, selects the default label.
    std::function<std::string_view(MenuLabel)> label;
};

/// An item that was not built is null.
struct MenuStripItems {
    mui::Menustrip* strip = nullptr;
    mui::Menu* project_menu = nullptr;
    mui::Menu* settings_menu = nullptr;
    mui::Menuitem* about = nullptr;
    mui::Menuitem* about_mui = nullptr;
    mui::Menuitem* check_for_updates = nullptr;
    mui::Menuitem* auto_update = nullptr;
    mui::Menuitem* help = nullptr;
    mui::Menuitem* iconify = nullptr;
    mui::Menuitem* quit = nullptr;
    mui::Menuitem* program_settings = nullptr;
    mui::Menuitem* mui_settings = nullptr;
};

/// Builds "Project", the program's own menus and "Settings", and fills `items` with what it made.
std::unique_ptr<mui::Menustrip> menu_build_strip(MenuStripSpec spec, MenuStripItems& items);

/// Null without a title.
std::unique_ptr<mui::Menuitem> menu_new_item(std::string_view title, std::string_view shortcut = {});
mui::Menuitem* menu_add_bar(mui::Menu& menu);
/// Empty for a number that is no label.
std::string_view menu_default_label(MenuLabel label);
