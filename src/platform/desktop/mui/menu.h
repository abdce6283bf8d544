#pragma once

#include "platform/desktop/mui/object.h"

namespace host {
struct MenuEntry;
}

inline constexpr mui::Attribute<bool> MUIA_Menustrip_Enabled{0x8000'0801};
inline constexpr mui::Attribute<std::string_view> MUIA_Menu_Title{0x8000'0802};
/// An item without a title is a bar.
inline constexpr mui::Attribute<std::string_view> MUIA_Menuitem_Title{0x8000'0803};
/// One character, which chooses the item together with the Amiga key.
inline constexpr mui::Attribute<std::string_view> MUIA_Menuitem_Shortcut{0x8000'0804};
/// Choosing the item checks it; with `MUIA_Menuitem_Toggle`, choosing it again unchecks it.
inline constexpr mui::Attribute<bool> MUIA_Menuitem_Checkit{0x8000'0805};
inline constexpr mui::Attribute<bool> MUIA_Menuitem_Toggle{0x8000'0806};
inline constexpr mui::Attribute<bool> MUIA_Menuitem_Checked{0x8000'0807};
/// The positions in the menu, bars included, that checking this item unchecks: bit n for item n.
inline constexpr mui::Attribute<uint32_t> MUIA_Menuitem_Exclude{0x8000'0808};
/// Announced, as true, when the user has chosen the item.
inline constexpr mui::Attribute<bool> MUIA_Menuitem_Trigger{0x8000'0809};
inline constexpr mui::Attribute<bool> MUIA_Menuitem_Enabled{0x8000'080A};
namespace mui {
/// What Ctrl does with an item's shortcut.
enum class ControlKey : uint8_t {
    none,     ///< Nothing for the item: the menu shows the Amiga key.
    shown,    ///< The menu shows Ctrl, which another part of the program answers with what the item does.
    answered, ///< The item answers Ctrl too, ahead of the window's objects; for a key that means nothing else.
};
} // namespace mui

inline constexpr mui::Attribute<mui::ControlKey> MUIA_Menuitem_ControlKey{0x8000'080B};

namespace mui {

class Menu;
class Menustrip;
class Window;

class Menuitem : public Object {
public:
    void dispatch(Request& request) override;

private:
    friend class Menu;
    friend class Menustrip;

    void choose();
    void check_changed();
    void changed();

    Menu* m_menu = nullptr;
    std::string m_title;
    std::string m_shortcut;
    uint32_t m_exclude = 0;
    bool m_checkit = false;
    bool m_toggle = false;
    bool m_checked = false;
    bool m_enabled = true;
    ControlKey m_control_key = ControlKey::none;
};

class Menu : public Object {
public:
    Menuitem* add(std::unique_ptr<Menuitem> item);
    const std::vector<std::unique_ptr<Menuitem>>& items() const { return m_items; }
    void dispatch(Request& request) override;

private:
    friend class Menuitem;
    friend class Menustrip;

    void changed();

    Menustrip* m_strip = nullptr;
    std::string m_title;
    std::vector<std::unique_ptr<Menuitem>> m_items;
};

/// A window's menu bar; it is given to the window as a child.
class Menustrip : public Object {
public:
    Menu* add(std::unique_ptr<Menu> menu);
    const std::vector<std::unique_ptr<Menu>>& menus() const { return m_menus; }
    void dispatch(Request& request) override;

private:
    friend class Menu;
    friend class Window;
    friend class WindowInput;

    std::vector<host::MenuEntry> entries(bool window_is_awake) const;
    /// In the order of their ids.
    std::vector<Menuitem*> all_items() const;
    void choose_by_id(size_t id);
    void choose_by_shortcut(std::string_view typed);
    /// Whether an item took the character that a key typed together with Ctrl.
    bool choose_by_control_key(std::string_view typed, bool with_shift);
    void changed();

    Window* m_window = nullptr;
    bool m_enabled = true;
    std::vector<std::unique_ptr<Menu>> m_menus;
};

} // namespace mui
