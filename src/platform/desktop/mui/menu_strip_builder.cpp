/*
 * Builds a menu strip from a spec: a project menu, the caller's own menus, then a settings menu.
 * Titles come from the spec's callback or, failing that, from a table that also gives the
 * shortcuts. The returned strip owns what was built, while the caller's struct receives plain
 * pointers into it, so these must not be used after the strip is destroyed.
 */
#include "platform/desktop/mui/menu_strip_builder.h"

namespace {

// The shortcut comes from here even when the callback supplies another label, so a renamed "Quit"
// keeps Q.
struct FixedEntry {
    std::string_view label;
    std::string_view shortcut;
};

/// In the order of `MenuLabel`.
constexpr FixedEntry fixed_entries[] = {
    {"Project", ""},     {"About...", "?"},       {"About MUI...", ""},    {"Check for Updates...", ""},
    {"Auto Update", ""}, {"Help!", "H"},          {"Iconify", "I"},        {"Quit", "Q"},
    {"Settings", ""},    {"%s Settings...", "P"}, {"MUI Settings...", ""},
};

constexpr size_t longest_settings_title = 127;

// Returns a string of its own, so the callback's view need last only until the copy. Just the
// program's settings label is formatted and cut: for a program named Foo, "%s Settings..." becomes
// "Foo Settings...". A label without the placeholder keeps its wording, and only the first
// placeholder is replaced.
std::string label_text(const MenuStripSpec& spec, MenuLabel label) {
    const std::string_view given = spec.label ? spec.label(label) : std::string_view();
    std::string text(given.empty() ? menu_default_label(label) : given);
    if (label != MenuLabel::program_settings)
        return text;
    constexpr std::string_view placeholder = "%s";
    if (const size_t place = text.find(placeholder); place != std::string::npos)
        text.replace(place, placeholder.size(), spec.program_name);
    return text.substr(0, longest_settings_title);
}

mui::Menu* add_menu(mui::Menustrip& strip, const MenuStripSpec& spec, MenuLabel label) {
    return strip.add(mui::make<mui::Menu>(MUIA_Menu_Title(label_text(spec, label))));
}

mui::Menuitem* add_item(mui::Menu& menu, const MenuStripSpec& spec, MenuLabel label) {
    return menu.add(
        mui::make<mui::Menuitem>(MUIA_Menuitem_Title(label_text(spec, label)),
                                 MUIA_Menuitem_Shortcut(fixed_entries[static_cast<size_t>(label)].shortcut)));
}

void fill_project_menu(mui::Menu& menu, const MenuStripSpec& spec, MenuStripItems& items) {
    items.about = add_item(menu, spec, MenuLabel::about);
    items.about_mui = add_item(menu, spec, MenuLabel::about_mui);
    if (spec.show_update_items) {
        menu_add_bar(menu);
        items.check_for_updates = add_item(menu, spec, MenuLabel::check_for_updates);
        items.auto_update = add_item(menu, spec, MenuLabel::auto_update);
        items.auto_update->set(MUIA_Menuitem_Checkit(true), MUIA_Menuitem_Toggle(true),
                               MUIA_Menuitem_Checked(spec.auto_update_checked));
    }
    menu_add_bar(menu);
    items.help = add_item(menu, spec, MenuLabel::help);
    menu_add_bar(menu);
    items.iconify = add_item(menu, spec, MenuLabel::iconify);
    items.quit = add_item(menu, spec, MenuLabel::quit);
}

void fill_settings_menu(mui::Menu& menu, MenuStripSpec& spec, MenuStripItems& items) {
    if (!spec.replace_settings_item)
        items.program_settings = add_item(menu, spec, MenuLabel::program_settings);
    for (auto& item : spec.settings_items)
        menu.add(std::move(item));
    // The menu is still empty when the program's item is replaced by an empty list; a bar would
    // then be its first entry.
    if (!menu.items().empty())
        menu_add_bar(menu);
    items.mui_settings = add_item(menu, spec, MenuLabel::mui_settings);
}

} // namespace

std::unique_ptr<mui::Menustrip> menu_build_strip(MenuStripSpec spec, MenuStripItems& items) {
    // Cleared first, so that items skipped by this spec read as null even if the struct was filled
    // before.
    items = {};
    auto strip = mui::make<mui::Menustrip>(mui::keep(items.strip));
    items.project_menu = add_menu(*strip, spec, MenuLabel::project);
    fill_project_menu(*items.project_menu, spec, items);
    for (auto& menu : spec.menus)
        strip->add(std::move(menu));
    items.settings_menu = add_menu(*strip, spec, MenuLabel::settings);
    fill_settings_menu(*items.settings_menu, spec, items);
    return strip;
}

// Refuses an empty title, since such an item would come out as a bar.
std::unique_ptr<mui::Menuitem> menu_new_item(std::string_view title, std::string_view shortcut) {
    if (title.empty())
        return nullptr;
    return mui::make<mui::Menuitem>(MUIA_Menuitem_Title(title), MUIA_Menuitem_Shortcut(shortcut));
}

mui::Menuitem* menu_add_bar(mui::Menu& menu) {
    return menu.add(mui::make<mui::Menuitem>());
}

std::string_view menu_default_label(MenuLabel label) {
    // A negative number becomes a huge index, so the one comparison rejects it too.
    const auto index = static_cast<size_t>(label);
    return index < std::size(fixed_entries) ? fixed_entries[index].label : std::string_view();
}
