// The worker's answers about a chat: its profile, members, description and counts.

#include "base/ascii.h"
#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/chat/list/chat_list.h"
#include "gui/features/info_panel/parts.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "texts/chats.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/message_lists.h"
#include "worker/protocol/records/chat_info.h"

namespace {

constexpr int32_t unknown_count = -1;

struct {
    // The chat that the counts below belong to. The worker's answer sets it whether or not the
    // panel shows that chat, so it is compared with the panel's chat before the counts are shown.
    DialogIndex counted_chat = no_dialog;
    MediaCounts media_counts{};
    // A sub-chat list is on its way. While this is set, gui_saved_dialogs_request sends nothing
    // and only marks the list stale.
    bool subchats_pending = false;
    bool subchats_stale = false; ///< They have changed again since they were asked for.
    // Cleared when another profile is put up and set by take_profile; while it is false, a
    // connection that returns makes the panel load again.
    bool profile_heard = false;  ///< The panel shows the worker's profile of its chat, not only the chat's row.
} state;

ChatList& list() {
    return *info_parts().list;
}

bool is_info_chat(DialogIndex chat) {
    return chat != no_dialog && chat == gui_info_chat();
}

/// Null unless the panel shows this chat.
ChatListRow* profile_of(DialogIndex chat) {
    ChatListRow* profile = list().call(MUIM_ChatList_GetProfile);
    return profile && profile->id == chat ? profile : nullptr;
}

/// Saved Messages with sub-chats, whose number the sub-chat list brings.
bool counts_subchats(const ChatListRow& profile) {
    return profile.has(RowFlag::saved_messages) && !profile.has(RowFlag::self)
           && profile.member_count != without_subchats;
}

void take_profile(ChatInfo& answer) {
    const DialogIndex chat = answer.chat;
    std::unique_ptr<ChatListRow> profile = std::move(answer.profile);
    if (!profile)
        return;
    // This comes before chat_profile_arrived, so that those who listen there also get the unknown
    // number and not the one the worker sent.
    if (counts_subchats(*profile)) {
        // The sub-chats follow the profile: until they have come their number is unknown, not none.
        profile->member_count = unknown_count;
        state.subchats_pending = true;
    }
    chat_profile_arrived(chat, *profile);
    // Everything above concerns whoever wants the profile; from here on it is only for the panel,
    // which may have moved to another chat since it asked.
    if (!is_info_chat(chat))
        return;
    state.profile_heard = true;
    list().set(MUIA_ChatList_EmptyText, "");
    if (gui_is_current_chat(chat) && !profile->has(RowFlag::self) && !gui_list_is_active(chat))
        info_parts().chat_header->call(MUIM_ChatList_SetProfile, std::make_unique<ChatListRow>(*profile));
    // The header has its own copy by now. The list takes the profile itself in the next call, so
    // nothing may read it after that.
    info_mark_join_waiting(*profile);
    list().call(MUIM_ChatList_SetProfile, std::move(profile));
}

// Adds a row, or overwrites the one with the same id in place, so a row that is sent again does
// not appear twice.
void store_list_row(std::unique_ptr<ChatListRow> row) {
    ChatListRow* known = list().call(MUIM_ChatList_FindById, row->id);
    if (!known) {
        list().call(MUIM_ChatList_AddChats, std::move(row));
        return;
    }
    *known = *row;
    list().call(MUIM_ChatList_UpdateChat, known->id);
}

// Sub-chat rows have consecutive ids from saved_subchat_row_base, so the surplus is removed by
// counting up to the first id that is not found. With five rows and position 3, base + 3 and base
// + 4 go and the search ends at base + 5. A gap in the ids would end it early.
void remove_subchats_from(int32_t position) {
    for (int32_t id = saved_subchat_row_base + position; list().call(MUIM_ChatList_FindById, id); ++id)
        list().call(MUIM_ChatList_RemoveRow, id);
}

// The text that stands in the list when no rows came. An empty section stays without a text here,
// and a problem with no case of its own shows the worker's error in brackets.
std::string problem_text(ListProblem problem, std::string_view error) {
    switch (problem) {
    case ListProblem::admin_required:
        return cat_format(Text::members_admins_only);
    case ListProblem::private_channel:
        return cat_format(Text::members_private_channel);
    case ListProblem::no_member_list:
        return cat_format(Text::members_no_access);
    case ListProblem::empty:
        return info_shows_section() ? "" : cat_format(Text::members_none);
    default:
        return format_text("(%s)", error);
    }
}

// One event brings either a row or a reason why there is none. The row is looked at first, so a
// problem sent along with a row is not shown.
void gui_info_members_event(ProfileListRow& answer) {
    const ListProblem problem = answer.problem;
    if (!is_info_chat(answer.chat))
        return;
    if (answer.row)
        store_list_row(std::move(answer.row));
    else if (problem == ListProblem::subchats_end)
        remove_subchats_from(answer.position);
    else if (problem != ListProblem::none)
        list().set(MUIA_ChatList_EmptyText, problem_text(problem, answer.error));
}

/// The sub-chats did not come for want of an answer: the worker loads them once the service speaks, and the panel
/// says meanwhile that they load.
void wait_for_subchats(DialogIndex chat) {
    if (ChatListRow* profile = profile_of(chat); profile && counts_subchats(*profile)) {
        profile->member_count = unknown_count;
        list().call(MUIM_ChatList_UpdateChat, chat);
    }
}

// Ends a list that the worker has sent. The panel and the chat header are served separately, since
// the panel may show a profile other than the open chat's.
void finish_list(ProfileListDone& done) {
    const int32_t total = done.total;
    // A transport error means that nobody answered, so the number goes back to unknown and the
    // negative total is not passed to the list.
    const bool subchats_unanswered = total < 0 && done.rc == API_ERR_TRANSPORT;
    if (is_info_chat(done.chat) && subchats_unanswered)
        wait_for_subchats(done.chat);
    else if (is_info_chat(done.chat))
        list().call(MUIM_ChatList_SetProfileValue, total);
    if (gui_is_current_chat(done.chat) && total > 0)
        info_parts().chat_header->call(MUIM_ChatList_SetProfileValue, total);
    // A negative total ends the wait for sub-chats, whichever chat it names; a total of zero or
    // more leaves it as it is. If the sub-chats changed during the wait, they are asked for once
    // more, however many changes there were. The pending mark must be cleared first, or that
    // request would only mark them stale again.
    if (total < 0) {
        state.subchats_pending = false;
        if (std::exchange(state.subchats_stale, false))
            gui_saved_dialogs_request();
    }
    gui_log(format_text("Members fertig (rc=%ld)", done.rc));
}

// Hands the counts to the list as one text with blanks between the numbers, the form that
// parse_media_counts reads; an unknown count appears as -1. A section in place of the profile gets
// no counts.
void gui_chatlist_set_counts() {
    if (!is_info_chat(state.counted_chat) || info_shows_section())
        return;
    std::string text;
    for (const int32_t count : state.media_counts)
        text += format_text(text.empty() ? "%ld" : " %ld", count);
    list().set(MUIA_ChatList_MediaCounts, text);
}

void take_media_counts(ChatMediaCounts& answer) {
    state.counted_chat = answer.chat;
    state.media_counts = answer.counts;
    gui_chatlist_set_counts();
}

// Keeps the counts right between two answers of the worker. A message that turns from a photo into
// a video has one flag removed and another added, so one count falls and the other rises; equal
// sets change nothing.
void gui_update_media_counts(DialogIndex chat, Flags<SharedMediaFlag> added, Flags<SharedMediaFlag> removed) {
    if (chat != state.counted_chat || added == removed)
        return;
    for (size_t tab = 0; tab < media_tab_count; ++tab) {
        // Tab 0 stands for flag 1, tab 3 for flag 8: the order of the counts must stay that of the
        // flag bits.
        const auto flag = static_cast<SharedMediaFlag>(1 << tab);
        // An unknown count stays unknown, as one more or less than -1 would pass for a real
        // number. A known one stops at zero: 3 with a removal gives 2, 0 with a removal stays 0.
        if (int32_t& count = state.media_counts[tab]; count != unknown_count)
            count = std::max(count + added.has(flag) - removed.has(flag), 0);
    }
    gui_chatlist_set_counts();
}

void take_about(ChatAbout& answer) {
    chat_about_arrived(answer.chat, answer.about);
    if (is_info_chat(answer.chat))
        list().set(MUIA_ChatList_About, answer.about);
}

void take_common_chats(CommonChats& answer) {
    const bool blocked = answer.blocked;
    // The hook is raised only when the flag really changes. It also runs follow_row, which may
    // reload the panel.
    if (ChatListRow* row = gui_chat_row(answer.chat); row && row->has(RowFlag::blocked) != blocked) {
        row->flags.set(RowFlag::blocked, blocked);
        chat_row_updated(answer.chat);
    }
    // Looked up after the hook and not before, because a reload there empties the list and a
    // pointer taken earlier could be stale.
    if (ChatListRow* profile = profile_of(answer.chat)) {
        profile->flags.set(RowFlag::blocked, blocked);
        profile->common_chat_count = answer.count.value_or(unknown_count);
        list().call(MUIM_ChatList_UpdateChat, answer.chat);
    }
}

/// A bot's rows in the panel (its invitation, help, settings and privacy policy) follow what it offers.
void take_bot_info(DialogIndex chat, const BotInfo& info) {
    if (is_info_chat(chat))
        list().set(MUIA_ChatList_BotInfo, &info);
}

void take_online_count(OnlineCount& answer) {
    if (is_info_chat(answer.chat))
        list().call(MUIM_ChatList_SetOnlineCount, answer.online);
    if (gui_is_current_chat(answer.chat))
        info_parts().chat_header->call(MUIM_ChatList_SetOnlineCount, answer.online);
}

/// The buttons follow the chat's row: its muting, and whether the account is a member (Join, or Mute and Leave), as
/// a join whose answer came late changes only the row.
void follow_row(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    ChatListRow* profile = profile_of(chat);
    if (!row || !profile)
        return;
    // A change of membership alters more than the buttons, so the whole profile is loaded again; a
    // change of muting is copied over below.
    if (row->kind == PeerKind::channel && row->has(RowFlag::left) != profile->has(RowFlag::left))
        return gui_info_reload();
    profile->mute_until = row->mute_until;
    list().call(MUIM_ChatList_UpdateChat, chat);
}

} // namespace

void register_info_contents(Registry& app) {
    app.owns(state);
    app.on<ChatInfo>(take_profile);
    app.on<ProfileListRow>(gui_info_members_event);
    app.on<ProfileListDone>(finish_list);
    app.on<ChatMediaCounts>(take_media_counts);
    app.on<ChatAbout>(take_about);
    app.on<ChatTitle>([](ChatTitle& answer) { chat_title_arrived(answer.chat, answer.title); });
    app.on<CommonChats>(take_common_chats);
    app.on<OnlineCount>(take_online_count);
    app.on<SubchatsChanged>([](SubchatsChanged&) { gui_saved_dialogs_request(); });
    app.on(shared_media_changed, gui_update_media_counts);
    app.on(chat_row_updated, follow_row);
    app.on(bot_info_arrived, take_bot_info);
}

// Fills the panel from the chat's row until the worker's profile arrives. Both marks are reset
// even without a row, since they belong to the profile shown before.
void info_show_known_profile(const ChatListRow* row) {
    state.profile_heard = false;
    state.subchats_pending = false;
    if (!row)
        return;
    // A copy, because the list takes ownership of what it gets and the chat's row must stay as it
    // is.
    auto profile = std::make_unique<ChatListRow>(*row);
    if (counts_subchats(*profile))
        profile->member_count = unknown_count;
    info_mark_join_waiting(*profile);
    list().call(MUIM_ChatList_SetProfile, std::move(profile));
    list().set(MUIA_ChatList_EmptyText, cat_text(Text::loading));
}

bool info_profile_heard() {
    return state.profile_heard;
}

// At most one request is under way. A call during the wait is remembered in subchats_stale, and
// finish_list makes up for it.
void gui_saved_dialogs_request() {
    const ChatListRow* profile = profile_of(gui_info_chat());
    if (!profile || !counts_subchats(*profile))
        return;
    if (state.subchats_pending)
        state.subchats_stale = true;
    else
        state.subchats_pending = session.send(SubchatsWanted{.chat = profile->id});
}
