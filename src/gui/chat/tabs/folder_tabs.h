#pragma once

#include "artwork/icon_names.h"
#include "base/fixed_text.h"
#include "gui/draw/themed.h"

#include <span>

class TabLayout;

struct FolderTab {
    FixedText<48> name;
    Icon icon = Icon::none;
};

inline constexpr size_t most_folder_tabs = 32;
inline constexpr int32_t no_folder_tab = -1;

/// The selected tab, or `no_folder_tab`. Reported when the user picks another; a new one scrolls into view.
inline constexpr mui::Attribute<int32_t> MUIA_FolderTabs_Tabs{0xC3560501};

// Given at creation. Without the first two, the tabs are a strip of names.

/// A narrow column of icons above names.
inline constexpr mui::Attribute<bool> MUIA_FolderTabs_Vertical{0xC3560502};
/// A grid of icons with this many in a row.
inline constexpr mui::Attribute<int32_t> MUIA_FolderTabs_Columns{0xC3560505};
/// The label of an entry after the column's last tab.
inline constexpr mui::Attribute<std::string_view> MUIA_FolderTabs_EditText{0xC3560503};
/// The label of an entry at the column's bottom.
inline constexpr mui::Attribute<std::string_view> MUIA_FolderTabs_SettingsText{0xC3560506};
/// A menu button at the column's top.
inline constexpr mui::Attribute<bool> MUIA_FolderTabs_MenuButton{0xC3560508};

// Counters, raised by one at each click.

inline constexpr mui::Attribute<int32_t> MUIA_FolderTabs_EditClicked{0xC3560504};
inline constexpr mui::Attribute<int32_t> MUIA_FolderTabs_SettingsClicked{0xC3560507};
inline constexpr mui::Attribute<int32_t> MUIA_FolderTabs_MenuClicked{0xC3560509};
/// A right click on the tab `MUIA_FolderTabs_MenuTab`. The menu is the application's to open.
inline constexpr mui::Attribute<int32_t> MUIA_FolderTabs_MenuChoice{0xC356050A};
inline constexpr mui::Attribute<int32_t> MUIA_FolderTabs_MenuTab{0xC356050B};

/// Replaces all tabs, and clears their badges.
inline constexpr mui::Method<void(std::span<const FolderTab> tabs)> MUIM_FolderTabs_SetTabs{0xC3560581};
/// A count below 1 shows no badge.
inline constexpr mui::Method<void(int32_t index, int32_t count, bool muted)> MUIM_FolderTabs_SetBadge{0xC3560582};

/// The chat folders with their unread badges, as a strip, a column or a grid of icons.
class FolderTabs : public ThemedArea {
public:
    FolderTabs();
    ~FolderTabs() override;

    void dispatch(mui::Request& request) override;

protected:
    void setup() override;
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void hide() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void go_active() override;
    void go_inactive() override;
    void context_menu_build(Point mouse) override;

private:
    struct State;

    TabLayout tab_layout() const;
    void set_tabs(std::span<const FolderTab> tabs);
    void set_badge(int32_t index, int32_t count, bool muted);
    void reveal_selection();
    void scroll_to(int offset);
    void press(Point mouse);
    bool release(Point mouse, bool is_inside);
    mui::EventResult drag_thumb(const IntuiMessage& message);
    void end_drag();
    /// A grid is one stop of Tab: the cursor keys move a ring from tab to tab, and Return or Space picks that one.
    bool handle_key(const IntuiMessage& message);

    std::unique_ptr<State> m_state;
};
