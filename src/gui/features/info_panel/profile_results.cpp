// The answers to the panel's actions: blocking, contacts, reports and joining, and what failed.

#include "base/ascii.h"
#include "core/service_results.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/features/info_panel/parts.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/refusals.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/people.h"
#include "texts/recent_actions.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/blocking.h"
#include "worker/protocol/records/profile_actions.h"
#include "worker/protocol/records/sending.h"

namespace {

/// The chat whose join was asked for, from the panel's button or the chat's bar, until its answer.
DialogIndex join_waits = no_dialog;

ChatList& list() {
    return *info_parts().list;
}

/// Null unless the panel shows this chat.
ChatListRow* profile_of(DialogIndex chat) {
    ChatListRow* profile = list().call(MUIM_ChatList_GetProfile);
    return profile && profile->id == chat ? profile : nullptr;
}

void set_blocked(DialogIndex chat, bool blocked) {
    if (ChatListRow* row = gui_chat_row(chat); row && row->has(RowFlag::blocked) != blocked) {
        row->flags.set(RowFlag::blocked, blocked);
        gui_row_changed(*row);
        chat_row_updated(chat);
    }
    if (ChatListRow* profile = profile_of(chat); profile && profile->has(RowFlag::blocked) != blocked) {
        profile->flags.set(RowFlag::blocked, blocked);
        list().call(MUIM_ChatList_UpdateChat, chat);
    }
}

void follow_block_change(PeerBlockChanged& change) {
    set_blocked(change.chat, change.blocked());
    blocked_peer_changed(change);
}

void take_new_name(DialogIndex chat) {
    const auto [first_name, last_name] = gui_edit_contact_names(chat);
    // The fields hold emoji as shortcodes; the row shows them as emoji again.
    const std::string name = txt_from_utf8(txt_to_utf8(last_name.empty() ? first_name : first_name + " " + last_name));
    if (ChatListRow* row = gui_chat_row(chat); row && !name.empty()) {
        row->title = name;
        row->flags.set(RowFlag::contact);
        gui_row_changed(*row);
        if (gui_is_current_chat(chat))
            gui_profile_row_update(*info_parts().chat_header, chat);
    }
    if (ChatListRow* profile = profile_of(chat)) {
        if (!name.empty())
            profile->title = name;
        profile->flags.set(RowFlag::contact);
        list().call(MUIM_ChatList_UpdateChat, chat);
    }
}

void report_success(DialogIndex chat, ProfileAction action) {
    switch (action) {
    case ProfileAction::block:
    case ProfileAction::unblock:
        set_blocked(chat, action == ProfileAction::block);
        if (take_restarting_bot(chat) != no_dialog && action == ProfileAction::unblock)
            session.send(SendText{.chat = chat, .text = "/start"});
        break;
    case ProfileAction::delete_contact:
        if (ChatListRow* row = gui_chat_row(chat))
            row->flags.set(RowFlag::contact, false);
        if (ChatListRow* profile = profile_of(chat)) {
            profile->flags.set(RowFlag::contact, false);
            list().call(MUIM_ChatList_UpdateChat, chat);
        }
        break;
    case ProfileAction::edit_contact:
        take_new_name(chat);
        break;
    case ProfileAction::report:
        Requester_Message(gui_main_window(), {}, cat_text(Text::info_report), cat_text(Text::button_ok), "%s",
                          cat_text(Text::report_thanks));
        break;
    case ProfileAction::share_contact:
        gui_chatview_notice(cat_text(Text::share_contact_sent));
        break;
    case ProfileAction::add_members:
    case ProfileAction::remove_member:
    case ProfileAction::promote_member:
    case ProfileAction::restrict_member:
    case ProfileAction::set_rank:
    case ProfileAction::join:
    case ProfileAction::edit_chat: // its name, description and link are shown here
        if (profile_of(chat))
            gui_info_reload();
        break;
    default:
        if (profile_of(chat))
            list().call(MUIM_ChatList_UpdateChat, chat);
        break;
    }
}

bool is_broadcast(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    return !row || row->has(RowFlag::broadcast);
}

/// How a failed action is told: the box's title, and its text for a refusal ("%s" for the reason) and for a lost
/// answer.
struct FailureWords {
    ProfileAction action;
    TextId title;
    TextId refused;
    TextId unanswered;
};

/// The actions that no window of their own tells; they are told over the window that asked for them
/// (`profile_action_asked`). The others' windows say themselves what went wrong.
constexpr FailureWords failure_words[] = {
    {ProfileAction::block, Text::info_block_user, Text::block_refused, Text::block_unanswered},
    {ProfileAction::unblock, Text::info_unblock_user, Text::unblock_refused, Text::unblock_unanswered},
    {ProfileAction::delete_contact, Text::info_delete_contact, Text::contact_delete_refused,
     Text::contact_delete_unanswered},
    {ProfileAction::edit_contact, Text::info_edit_contact, Text::contact_save_refused, Text::contact_save_unanswered},
    {ProfileAction::share_contact, Text::info_share_contact, Text::contact_share_refused,
     Text::contact_share_unanswered},
    {ProfileAction::report, Text::info_report, Text::report_refused, Text::report_unanswered},
    {ProfileAction::remove_member, Text::remove_from_group, Text::member_remove_refused,
     Text::member_remove_unanswered},
    {ProfileAction::report_spam, Text::log_menu_ban_report, Text::report_refused, Text::report_unanswered},
    {ProfileAction::report_false_positive, Text::log_report_false_positive, Text::report_refused,
     Text::report_unanswered},
    {ProfileAction::join, Text::info_button_join, Text::join_refused, Text::join_unanswered},
};

const FailureWords* words_of(ProfileAction action) {
    const auto found = std::ranges::find(failure_words, action, &FailureWords::action);
    return found != std::end(failure_words) ? found : nullptr;
}

/// The refusals of a join that have words of their own; false for any other.
bool explain_failed_join(DialogIndex chat, std::string_view error) {
    const bool channel = is_broadcast(chat);
    if (contains(error, "CHANNELS_TOO_MUCH"))
        Requester_Message(gui_main_window(), {}, cat_text(Text::too_many_communities), cat_text(Text::button_ok), "%s",
                          cat_text(Text::leave_some_first));
    else if (contains(error, "INVITE_REQUEST_SENT"))
        gui_chatview_notice(cat_text(channel ? Text::request_sent_channel : Text::request_sent_group));
    else if (contains(error, "CHANNEL_PRIVATE") || contains(error, "CHANNEL_PUBLIC_GROUP_NA")
             || contains(error, "USER_BANNED_IN_CHANNEL"))
        gui_chatview_notice(cat_text(channel ? Text::channel_not_accessible : Text::group_not_accessible));
    else if (contains(error, "USERS_TOO_MUCH"))
        gui_chatview_notice(cat_text(Text::group_is_full));
    else
        return false;
    return true;
}

void report_failure(const ProfileActionDone& answer, mui::Window* over) {
    const DialogIndex chat = answer.chat;
    const ProfileAction action = answer.action;
    const int32_t rc = answer.rc;
    const std::string_view error = answer.error;
    // A bot that was not unblocked is not started again by a later unblock, of the blocked users' list say.
    if (action == ProfileAction::unblock)
        take_restarting_bot(chat);
    const FailureWords* words = words_of(action);
    if (!words)
        return;
    if (action == ProfileAction::join) {
        // The service may have taken the join before its answer was lost, as with a join by a link.
        if (rc == API_ERR_TRANSPORT)
            return gui_chatview_notice(cat_text(Text::join_unanswered));
        if (explain_failed_join(chat, error))
            return;
    }
    gui_tell_refusal(over, cat_text(words->title), rc, error, cat_text(words->refused), cat_text(words->unanswered));
}

void show_join_waiting(DialogIndex chat, bool waits) {
    if (ChatListRow* profile = profile_of(chat); profile && profile->has(RowFlag2::join_waits) != waits) {
        profile->flags2.set(RowFlag2::join_waits, waits);
        list().call(MUIM_ChatList_UpdateChat, chat);
    }
}

void take_answer(const ProfileActionDone& answer) {
    if (answer.action == ProfileAction::join && answer.chat == join_waits) {
        join_waits = no_dialog;
        show_join_waiting(answer.chat, false);
    }
    // The panel, the chat and the recent actions are in the main window; another window that asked says so.
    mui::Window* over = gui_main_window();
    profile_action_asked(answer, over);
    if (answer.ok())
        report_success(answer.chat, answer.action);
    else
        report_failure(answer, over);
    if (answer.action == ProfileAction::edit_contact && !answer.ok())
        gui_edit_contact_names(answer.chat);
}

} // namespace

void info_join(const ChatListRow& profile) {
    if (profile.id != join_waits && session.send(JoinChat{.chat = profile.id}))
        join_sent(profile.id);
}

void info_mark_join_waiting(ChatListRow& profile) {
    profile.flags2.set(RowFlag2::join_waits, profile.id == join_waits);
}

void register_profile_results(Registry& app) {
    app.owns(join_waits);
    app.on(join_sent, [](DialogIndex chat) {
        join_waits = chat;
        show_join_waiting(chat, true);
    });
    app.on(profile_action_done, take_answer);
    app.on<PeerBlockChanged>(follow_block_change);
}
