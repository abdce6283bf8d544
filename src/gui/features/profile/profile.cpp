#include "gui/features/profile/profile.h"

#include "gui/app/registry.h"
#include "gui/features/group_settings/group_settings.h"
#include "gui/features/open_chat/open_chat.h"
#include "gui/features/session/session.h"
#include "gui/features/settings/settings.h"
#include "gui/features/side_menu/side_menu.h"
#include "gui/windows/colors/color_window.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/picker/picker.h"
#include "gui/windows/profile/profile_window.h"
#include "worker/protocol/account.h"
#include "worker/protocol/message.h"

namespace {

/// The profile window's way into the colour window, for the own account.
void gui_open_colour_window() {
    colorwin_open(gui_own_row());
}

void take_photo_set(WorkerMsg& event) {
    if (event.b == to_underlying(PhotoTarget::profile))
        profilewin_set_photo_busy(false);
}

} // namespace

void register_profile(Registry& app) {
    register_photo_window(app);
    register_profile_window(app);
    register_color_window(app, {.notice = [](std::string_view text) { gui_chatview_show_notice({.text = text}); },
                                .emoji_pack = [](int32_t chat) { gui_group_set_window_open(chat, true); },
                                .boosts = gui_boost_chat_open,
                                .pick_from_list = gui_pick_from_list});
    profilewin_set_name_color_action(gui_open_colour_window);
    gui_settings_on_action(SettingsAction::my_account, [] { profilewin_open(gui_own_row()); });
    // Chat Settings' "Your Name Color", once the account is known.
    gui_settings_on_action(SettingsAction::name_color, [] {
        if (gui_own_row())
            gui_open_colour_window();
    });
    app.on(side_menu_my_profile, [] { profilewin_open(gui_own_row()); });
    app.on(own_row_changed, [] {
        if (const ChatListRow* row = gui_own_row()) {
            profilewin_set_self(*row);
            colorwin_set_peer(row);
        }
    });
    app.on_event(WEVT_PHOTO_SET, take_photo_set);
    app.on_pictures(Rank::window_pictures, [](const PictureRefresh&) { profilewin_refresh(); });
}
