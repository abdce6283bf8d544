#pragma once

#include "gui/widgets/popups/popup_menu.h"

struct SideMenuHeader {
    std::string name = {};
    std::string detail = {};
    PeerKey peer_id = 0;
    std::string footer_title = {};
    std::string footer_text = {};
    std::string footer_link = {};
};

inline constexpr int32_t side_menu_footer_link = 0xFFFF;

/// Lays a menu of the first 16 entries over the screen from `at` downwards, and blocks until the user has decided. A
/// right click opens an entry's submenu. Rows that do not fit scroll with the wheel, the keys (up and down, the page
/// keys, Home and End move the focus, which stays in sight, and Return chooses) and the thumb of the scroll bar, which
/// the pointer drags. Returns the chosen id, `side_menu_footer_link`, or 0.
/// The header is drawn again whenever `pictures` says that a picture has come, as the account's own may.
int32_t SideMenu_Open(mui::Area& owner, Point at, int height, const SideMenuHeader& header, PopupMenuItems entries,
                      const PopupMenuCallback& pictures = {});
