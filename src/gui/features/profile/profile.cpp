#include "gui/features/profile/profile.h"

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/draw/image_cache.h"
#include "gui/kit/refusals.h"
#include "gui/session/account/account.h"
#include "gui/session/group_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/settings_rows.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/shell.h"
#include "gui/windows/colors/color_window.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/picker/picker.h"
#include "gui/windows/profile/profile_window.h"
#include "texts/photo.h"
#include "worker/protocol/account.h"
#include "worker/protocol/records/photos.h"

namespace {

/// The profile window's way into the colour window, for the own account.
void gui_open_colour_window() {
    colorwin_open(gui_own_row());
}

/// A photo was changed, here or elsewhere: the cached picture of its peer goes, so that the new one is fetched.
void take_photo_set(const PhotoSet& answer) {
    if (answer.peer != 0 && answer.rc == 0)
        img_forget(PictureKind::avatar, answer.peer);
    if (answer.is(PhotoTarget::profile))
        profilewin_set_photo_busy(false);
    if (answer.rc != 0 && !answer.is(PhotoTarget::changed_elsewhere)) {
        // Over the window that asked for the change; without an answer the service may have taken the photo.
        mui::Window* over = gui_main_window();
        photo_change_asked(answer, over);
        gui_tell_refusal(over, cat_text(Text::photo_title), answer.rc, answer.error.substr(0, 200),
                         cat_text(Text::photo_change_refused), cat_text(Text::photo_unanswered));
    }
    if (answer.target >= 0)
        chat_photo_answered(answer.target);
    app_pictures_arrived(PictureScope::all_views);
}

} // namespace

void register_profile(Registry& app) {
    register_photo_window(app);
    register_profile_window(app);
    register_color_window(app, {.notice = [](std::string_view text) { gui_chatview_show_notice({.text = text}); },
                                .emoji_pack = [](int32_t chat) { open_group_stickers(chat, true); },
                                .boosts = [](int32_t chat) { open_boosts(chat); },
                                .pick_from_list = gui_pick_from_list});
    profilewin_set_name_color_action(gui_open_colour_window);
    on_settings_action(app, SettingsAction::my_account, [] { profilewin_open(gui_own_row()); });
    // Chat Settings' "Your Name Color", once the account is known.
    on_settings_action(app, SettingsAction::name_color, [] {
        if (gui_own_row())
            gui_open_colour_window();
    });
    app.on(side_menu_my_profile, [] { profilewin_open(gui_own_row()); });
    app.on(connection_changed, [](bool connected) {
        if (connected)
            profilewin_reconnected();
    });
    app.on(own_row_changed, [] {
        if (const ChatListRow* row = gui_own_row()) {
            profilewin_set_self(*row);
            colorwin_set_peer(row);
        }
    });
    // The account's own photo is changed in its Info window, over which its failure is told while it is open.
    app.on(photo_change_asked, [](const PhotoSet& answer, mui::Window*& over) {
        if (!answer.is(PhotoTarget::profile))
            return;
        if (mui::Window* info = profilewin_window())
            over = info;
    });
    app.on<PhotoSet>(take_photo_set);
    app.on_pictures(Rank::window_pictures, [](const PictureRefresh&) { profilewin_refresh(); });
}
