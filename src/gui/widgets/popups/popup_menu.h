#pragma once

// The program's context menus. Each call shows the menu in the font of `owner`, which is set up, and blocks until the
// user has decided. It returns the chosen entry's `id` or `side_id`, else 0. Points are screen coordinates, and a menu
// shows its first 64 entries.

#include "gui/widgets/popups/menu_item.h"
#include "platform/desktop/geometry.h"
#include "platform/system/task.h"

#include <functional>
#include <optional>
#include <span>

namespace mui {
class Area;
}

using PopupMenuItems = std::span<const PopupMenuItem>;

/// Lets the caller change the entries of an open menu.
struct PopupMenuCallback {
    SignalMask signals = 0;
    /// Runs once at the start and whenever one of the signals arrives, or the program has done its work beside the
    /// menu (`popup_menu_set_beside`). It may rewrite the entries, their submenus
    /// included, but not move them or change their number, and returns whether it did.
    std::function<bool()> poll;
};

/// The corner of the menu that lies at a given point.
enum class MenuCorner { top_left, top_right, bottom_left, bottom_right };

/// Opens at the pointer when there is no point.
int32_t PopupMenu_Run(mui::Area& owner, PopupMenuItems entries, std::optional<Point> at, MenuCorner corner,
                      const PopupMenuCallback& callback = {});

inline int32_t PopupMenu_Open(mui::Area& owner, PopupMenuItems entries) {
    return PopupMenu_Run(owner, entries, std::nullopt, MenuCorner::top_left);
}
inline int32_t PopupMenu_OpenAbove(mui::Area& owner, PopupMenuItems entries, Point at) {
    return PopupMenu_Run(owner, entries, at, MenuCorner::bottom_left);
}
inline int32_t PopupMenu_OpenAtPoint(mui::Area& owner, PopupMenuItems entries, Point at) {
    return PopupMenu_Run(owner, entries, at, MenuCorner::top_right);
}
inline int32_t PopupMenu_OpenAbovePoint(mui::Area& owner, PopupMenuItems entries, Point at) {
    return PopupMenu_Run(owner, entries, at, MenuCorner::bottom_right);
}
inline int32_t PopupMenu_OpenWithCallback(mui::Area& owner, PopupMenuItems entries, const PopupMenuCallback& callback) {
    return PopupMenu_Run(owner, entries, std::nullopt, MenuCorner::top_left, callback);
}

/// The qualifiers that were held when a menu last returned an entry's `id`.
uint16_t popup_last_qualifier();

// The program beside an open menu

/// Asked on every pass of a menu's loop, with the moment of the last input that the menu itself took: does the
/// program's work that has come meanwhile, and returns what to wait for beside the menu's own messages, or nothing when
/// the menu must close as if it had been dismissed, as when the program locks. A menu passes again at the latest after
/// `popup_beside_period`, so that a lock that has come due closes it.
using PopupBeside = std::function<std::optional<SignalMask>(Duration last_input)>;
inline constexpr Duration popup_beside_period = std::chrono::seconds(2);

/// Makes the work beside each menu as it opens, for its owner; an empty function ends it. Without any, a menu holds
/// the program until it closes. A box that opens beside a menu closes the menu first.
void popup_menu_set_beside(std::function<PopupBeside(const mui::Area& owner)> make);
