#pragma once

#include "artwork/icon_names.h"
#include "base/flags.h"
#include "worker/protocol/keys.h"

#include <optional>
#include <string>
#include <vector>

/// Bits of `PopupMenuItem::flags`, combined with `|`.
using PopupMenuFlags = uint32_t;
/// A line above the entry, unless it is the first.
inline constexpr PopupMenuFlags PMF_SEPARATOR = 0x001;
inline constexpr PopupMenuFlags PMF_DANGER = 0x002;
/// Gives the menu a column for ticks; in the side menu, gives the entry a switch.
inline constexpr PopupMenuFlags PMF_CHECKABLE = 0x004;
/// Shows only together with `PMF_CHECKABLE`.
inline constexpr PopupMenuFlags PMF_CHECKED = 0x008;
inline constexpr PopupMenuFlags PMF_DISABLED = 0x010;
inline constexpr PopupMenuFlags PMF_HIDDEN = 0x020;
/// An entry with a submenu can itself be chosen.
inline constexpr PopupMenuFlags PMF_PICKABLE_PARENT = 0x040;
/// The text has several lines, and `menu_bold_toggle` and `menu_link_toggle` in them. Nothing else is drawn.
inline constexpr PopupMenuFlags PMF_RICHTEXT = 0x080;
/// The entry stands in a panel of its own below the menu.
inline constexpr PopupMenuFlags PMF_PANEL = 0x100;

inline constexpr char menu_bold_toggle = '\x01';
inline constexpr char menu_link_toggle = '\x02';

struct PopupMenuAvatar {
    PeerKey peer = 0;
    std::string name = {}; ///< For the initials.
};

/// What a row can show besides an icon and a title. Everything is optional.
struct PopupMenuRichItem {
    PeerKey peer_id = 0; ///< An avatar in place of the icon, in a taller row.
    std::string peer_name = {};
    std::string subtitle = {};
    Icon subtitle_icon = Icon::none; ///< Only beside an avatar.
    std::string right_text = {};
    std::vector<PopupMenuAvatar> avatars = {}; ///< At the right; the first three are drawn.
    int avatar_reserve = 0;                    ///< Keeps room for this many of them.
    std::string width_text = {};               ///< Not drawn; keeps room for a title this wide.
    std::string pill_text = {};                ///< Follows the title. Such a row is never highlighted.
    int32_t side_id = 0;                       ///< What the cross at the end of the highlighted row returns.
    std::string icon_text = {};                ///< An emoji in place of the icon.
    std::string right_note = {};               ///< Grey, left of `right_text`.
};

/// An entry of a popup menu or of the side menu.
struct PopupMenuItem {
    std::string text = {};
    Icon icon = Icon::none;
    PopupMenuFlags flags = 0;
    int32_t id = 0; ///< What choosing the entry returns; with 0 it cannot be chosen.
    std::vector<PopupMenuItem> submenu = {};
    std::optional<PopupMenuRichItem> rich = {};

    bool has(PopupMenuFlags any) const { return (flags & any) != 0; }
    bool is_enabled() const { return !has(PMF_DISABLED | PMF_HIDDEN); }
};

/// A plain entry. `id` is a number or an enumerator.
template <typename Id>
PopupMenuItem menu_item(std::string_view text, Icon icon, Id id, PopupMenuFlags flags = 0) {
    return {.text = std::string(text), .icon = icon, .flags = flags, .id = static_cast<int32_t>(id)};
}
