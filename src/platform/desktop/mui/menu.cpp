/*
 * Keeps a tree of menus and items, turns it into entries for the host and carries choices back to
 * the items. A change climbs from item to menu to strip to window through back pointers that `add`
 * sets, and stops quietly where a part is not attached yet. A choice comes down by id, shortcut or
 * control key and ends in `Menuitem::choose`, which sets the check mark and then announces the
 * trigger.
 */
#include "platform/desktop/mui/menu.h"

#include "base/ascii.h"
#include "platform/desktop/mui/window.h"
#include "platform/host/host.h"
#include "platform/system/charset.h"

namespace mui {

void Menuitem::dispatch(Request& request) {
    const auto show_change = [this] { changed(); };
    request.watched(MUIA_Menuitem_Title, m_title, show_change);
    request.watched(MUIA_Menuitem_Shortcut, m_shortcut, show_change);
    request.watched(MUIA_Menuitem_Checkit, m_checkit, show_change);
    request.watched(MUIA_Menuitem_Enabled, m_enabled, show_change);
    request.watched(MUIA_Menuitem_ControlKey, m_control_key, show_change);
    request.field(MUIA_Menuitem_Toggle, m_toggle);
    request.field(MUIA_Menuitem_Exclude, m_exclude);
    request.watched(MUIA_Menuitem_Checked, m_checked, [this] { check_changed(); });
}

void Menuitem::choose() {
    if (!m_enabled)
        return;
    // Setting the check mark can run handlers that delete this item, so the trigger is announced
    // only if it is still there.
    const Weak<Menuitem> self(this);
    // A toggling item flips, while any other checkable item ends up checked even if it was so
    // before.
    if (m_checkit)
        set(MUIA_Menuitem_Checked, !m_toggle || !m_checked);
    if (self)
        announce(MUIA_Menuitem_Trigger, true);
}

void Menuitem::check_changed() {
    if (m_checked && m_menu) {
        // Bit n stands for item n of the same menu: a value of 6 unchecks items 1 and 2. The
        // item's own bit is passed over, and items from the 33rd on cannot be named.
        uint32_t positions = m_exclude;
        for (const auto& sibling : m_menu->items()) {
            if ((positions & 1) && sibling.get() != this)
                sibling->m_checked = false;
            positions >>= 1;
        }
    }
    changed();
}

void Menuitem::changed() {
    if (m_menu)
        m_menu->changed();
}

Menuitem* Menu::add(std::unique_ptr<Menuitem> item) {
    Menuitem* added = m_items.emplace_back(std::move(item)).get();
    // The menu owns the item, and the pointer handed back stays good as the list grows, because
    // the items themselves do not move.
    added->m_menu = this;
    changed();
    return added;
}

void Menu::dispatch(Request& request) {
    request.watched(MUIA_Menu_Title, m_title, [this] { changed(); });
}

void Menu::changed() {
    if (m_strip)
        m_strip->changed();
}

Menu* Menustrip::add(std::unique_ptr<Menu> menu) {
    Menu* added = m_menus.emplace_back(std::move(menu)).get();
    added->m_strip = this;
    changed();
    return added;
}

void Menustrip::dispatch(Request& request) {
    request.watched(MUIA_Menustrip_Enabled, m_enabled, [this] { changed(); });
}

std::vector<host::MenuEntry> Menustrip::entries(bool window_is_awake) const {
    std::vector<host::MenuEntry> entries;
    // Ids run on across the menus, disabled items included: after a menu of 3 items the next one
    // starts at 3. They are positions in `all_items()`, so both loops must go in the same order.
    int id = 0;
    for (const auto& menu : m_menus) {
        entries.push_back({.label = utf8_from_latin1(menu->m_title), .enabled = m_enabled && window_is_awake});
        for (const auto& item : menu->items()) {
            entries.back().items.push_back({
                .label = utf8_from_latin1(item->m_title),
                .shortcut = item->m_shortcut.empty() ? ""
                                                     : (item->m_control_key != ControlKey::none ? "Ctrl+" : "Super+")
                                                           + utf8_from_latin1(item->m_shortcut),
                .id = id++,
                .enabled = item->m_enabled,
                .checkable = item->m_checkit,
                .exclusive = item->m_exclude != 0,
                .checked = item->m_checked,
            });
        }
    }
    return entries;
}

std::vector<Menuitem*> Menustrip::all_items() const {
    std::vector<Menuitem*> items;
    for (const auto& menu : m_menus) {
        for (const auto& item : menu->items())
            items.push_back(item.get());
    }
    return items;
}

void Menustrip::choose_by_id(size_t id) {
    // The menus may have changed since the host got its entries, so an id past the end is ignored.
    if (const std::vector<Menuitem*> items = all_items(); m_enabled && id < items.size())
        items[id]->choose();
}

void Menustrip::choose_by_shortcut(std::string_view typed) {
    // An empty text would match the first item without a shortcut.
    if (!m_enabled || typed.empty())
        return;
    for (Menuitem* item : all_items()) {
        if (equals_ignoring_case(item->m_shortcut, typed))
            return item->choose();
    }
}

bool Menustrip::choose_by_control_key(std::string_view typed, bool with_shift) {
    if (!m_enabled || typed.size() != 1)
        return false;
    // Shift with a letter is another key, while a sign such as "?" may need Shift to be typed at all.
    const bool is_letter = to_lower(typed[0]) != to_upper(typed[0]);
    if (is_letter && with_shift)
        return false;
    for (Menuitem* item : all_items()) {
        // Unlike `choose_by_shortcut`, this passes over disabled items, so a later item with the
        // same key can answer. If none does, the result is false and the key remains for the
        // caller to use.
        if (item->m_control_key == ControlKey::answered && item->m_enabled
            && equals_ignoring_case(item->m_shortcut, typed)) {
            // A handler may delete the item or change the menus, so nothing here looks at them
            // afterwards.
            item->choose();
            return true;
        }
    }
    return false;
}

void Menustrip::changed() {
    if (m_window)
        m_window->update_menus();
}

} // namespace mui
