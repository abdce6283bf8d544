/*
 * Builds the program out of its features: register_features hands one registry to each
 * registration function in turn, and the handlers that these leave in it run later, when their
 * hook or action is raised. It also joins parts that meet here: settings actions open the security
 * window, a changed security state refreshes the settings, and the checkout and gift windows get
 * callbacks for telling the user something and for opening pages. The payment windows are
 * registered last, through a helper that also hooks them to the program's lock.
 */
#include "gui/features/features.h"

#include "gui/app/registry.h"
#include "gui/features/about/about.h"
#include "gui/features/admin_log/admin_log.h"
#include "gui/features/blocked/blocked.h"
#include "gui/features/calendar/calendar_window.h"
#include "gui/features/calls/calls.h"
#include "gui/features/chat_search/chat_search.h"
#include "gui/features/compose/compose.h"
#include "gui/features/contacts/contacts.h"
#include "gui/features/create_chat/create_chat.h"
#include "gui/features/emoji_picker/emoji_picker.h"
#include "gui/features/files/files.h"
#include "gui/features/folders/folders.h"
#include "gui/features/group_settings/group_settings.h"
#include "gui/features/help/help.h"
#include "gui/features/info_panel/info_panel.h"
#include "gui/features/invite_links/invite_links.h"
#include "gui/features/join/join.h"
#include "gui/features/links/service_links.h"
#include "gui/features/location/location.h"
#include "gui/features/media/media.h"
#include "gui/features/members/members.h"
#include "gui/features/message_actions/message_actions.h"
#include "gui/features/notifications/notifications.h"
#include "gui/features/notifications/voice_playback.h"
#include "gui/features/pinned/pinned.h"
#include "gui/features/poll/poll.h"
#include "gui/features/profile/profile.h"
#include "gui/features/program_log/program_log.h"
#include "gui/features/reactions/reactions.h"
#include "gui/features/scheduling/scheduling.h"
#include "gui/features/scripting/scripting.h"
#include "gui/features/settings/settings.h"
#include "gui/features/shared_media/shared_media.h"
#include "gui/features/shortcuts/shortcuts.h"
#include "gui/features/side_menu/side_menu.h"
#include "gui/features/storage/storage.h"
#include "gui/features/topics/topics.h"
#include "gui/features/translation/translation.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/external.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/shell.h"
#include "gui/windows/checkout/checkout.h"
#include "gui/windows/gifts/gift_window.h"
#include "gui/windows/security/security_window.h"
#include "platform/system/locale.h"

namespace {

/// Paying and gifts tell the user in the chat view, and open pages in the browser.
void register_payment_windows(Registry& app) {
    // Captures nothing, so it can be copied into the checkout's callback below and still work
    // after this function has returned. The text goes straight to the chat view.
    const auto notice = [](std::string_view text) { gui_chatview_show_notice({.text = text}); };
    // A Stars purchase for a gift tells its refusals over the gift's windows, where they are seen.
    register_checkout(app, {.notice =
                                [notice](std::string_view text) {
                                    // A false answer means that no gift window took the text, and
                                    // it then goes to the chat view. The user sees it in one of
                                    // the two places, not in both.
                                    if (!giftwin_tell(text))
                                        notice(text);
                                },
                            .open_url = open_url});
    // The gift window gets the plain notice, without the detour through giftwin_tell that the
    // checkout's callback takes.
    register_gift_window(app, {.notice = notice, .open_url = open_url, .locale = &OpenLocale()});
    // Runs when the lock is announced, before it takes hold, so that gift windows do not stay open
    // over a locked program. The payment window has its own call for this.
    app.on(about_to_lock, [] {
        giftwin_close_all();
        paywin_lock();
    });
}

} // namespace

void register_features(Registry& app) {
    register_shell(app);
    register_program_log(app);
    register_about(app);
    register_help(app);
    register_session(app);
    register_side_menu(app);
    register_chats(app);
    register_folders(app);
    register_open_chat(app);
    register_messages(app);
    register_compose(app);
    register_message_actions(app);
    register_info_panel(app);
    register_pinned(app);
    register_chat_search(app);
    register_chat_picker(app);
    register_shortcuts(app);
    register_media(app);
    register_storage(app);
    register_shared_media(app);
    register_contacts(app);
    register_calls(app);
    register_join(app);
    register_calendar(app);
    register_topics(app);
    register_files(app);
    register_service_links(app);
    register_reactions(app);
    register_emoji_picker(app);
    register_notifications(app);
    register_scripting(app);
    register_voice_playback(app);
    register_admin_log(app);
    register_group_settings(app);
    register_members(app);
    register_invite_links(app);
    register_create_chat(app);
    register_poll_window(app);
    register_scheduling(app);
    register_location(app);
    register_settings(app);
    register_blocked(app);
    register_security_window(app);
    // The settings only report which action was chosen; what opens is decided here. An action
    // without such a line has no handler from this function.
    on_settings_action(app, SettingsAction::two_step, secwin_open);
    // The lambda asks for the settings window when the action is chosen. Asked for during
    // registration, it would be fixed before the user has opened any settings.
    on_settings_action(app, SettingsAction::login_email, [] { secwin_login_email(gui_settings_window()); });
    // This is the way back: a change made in the security window shows in settings that are open
    // at that moment.
    app.on(security_state_changed, gui_settings_refresh_if_open);
    register_profile(app);
    register_translation(app);
    register_payment_windows(app);
}
