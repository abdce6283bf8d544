#pragma once

// The program's context menus. Each call shows the menu in the font of `owner`, which is set up, and blocks until the
// user has decided. It returns the chosen entry's `id` or `side_id`, else 0. Points are screen coordinates, and a menu
// shows its first 64 entries.

#include "gui/widgets/popups/menu_item.h"
#include "platform/desktop/geometry.h"
#include "platform/system/task.h"

#include <functional>
#include <span>

namespace mui {
class Area;
}

using PopupMenuItems = std::span<const PopupMenuItem>;

/// Lets the caller change the entries of an open menu.
struct PopupMenuCallback {
    SignalMask signals = 0;
    /// Runs once at the start and whenever one of the signals arrives. It may rewrite the entries, their submenus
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
