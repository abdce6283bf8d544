// The worker's answers about a chat: its profile, members, description and counts.

#include "base/ascii.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/features/info_panel/media_counts.h"
#include "gui/features/info_panel/parts.h"
#include "gui/features/message_actions/message_actions.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/main_window.h"
#include "gui/session/shell/shell.h"
#include "texts/chats.h"
#include "worker/protocol/chat_info.h"
#include "worker/protocol/message_lists.h"

namespace {

constexpr int32_t unknown_count = -1;

struct {
    DialogIndex counted_chat = no_dialog;
    MediaCounts media_counts{};
    bool subchats_pending = false;
    bool subchats_stale = false; ///< They have changed again since they were asked for.
} state;

ChatList& list() {
    return *main_window().info_list;
}

bool is_info_chat(DialogIndex chat) {
    return chat != no_dialog && chat == gui_info_chat();
}

/// Null unless the panel shows this chat.
ChatListRow* profile_of(DialogIndex chat) {
    ChatListRow* profile = list().call(MUIM_ChatList_GetProfile);
    return profile && profile->id == chat ? profile : nullptr;
}

void take_profile(WorkerMsg& event) {
    const DialogIndex chat = event.a;
    std::unique_ptr<ChatListRow> profile = event.data.take<ChatListRow>();
    if (!profile)
        return;
    chat_profile_arrived(chat, *profile);
    if (!is_info_chat(chat))
        return;
    if (gui_is_current_chat(chat) && !profile->has(RowFlag::self) && !gui_list_is_active(chat))
        main_window().chat_header->call(MUIM_ChatList_SetProfile, std::make_unique<ChatListRow>(*profile));
    list().call(MUIM_ChatList_SetProfile, std::move(profile));
}

void store_list_row(std::unique_ptr<ChatListRow> row) {
    ChatListRow* known = list().call(MUIM_ChatList_FindById, row->id);
    if (!known) {
        list().call(MUIM_ChatList_AddChats, std::move(row));
        return;
    }
    *known = *row;
    list().call(MUIM_ChatList_UpdateChat, known->id);
}

void remove_subchats_from(int32_t position) {
    for (int32_t id = saved_subchat_row_base + position; list().call(MUIM_ChatList_FindById, id); ++id)
        list().call(MUIM_ChatList_RemoveRow, id);
}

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

void gui_info_members_event(WorkerMsg& event) {
    const auto problem = static_cast<ListProblem>(event.b);
    if (!is_info_chat(event.a))
        return;
    if (event.data)
        store_list_row(event.data.take<ChatListRow>());
    else if (problem == ListProblem::subchats_end)
        remove_subchats_from(event.rc);
    else if (problem != ListProblem::none)
        list().set(MUIA_ChatList_EmptyText, problem_text(problem, event.text));
}

void finish_list(WorkerMsg& event) {
    const int32_t total = event.b;
    if (is_info_chat(event.a))
        list().call(MUIM_ChatList_SetProfileValue, total);
    if (gui_is_current_chat(event.a) && total > 0)
        main_window().chat_header->call(MUIM_ChatList_SetProfileValue, total);
    if (total < 0) {
        state.subchats_pending = false;
        if (std::exchange(state.subchats_stale, false))
            gui_saved_dialogs_request();
    }
    gui_log(format_text("Members fertig (rc=%ld)", event.rc));
}

void gui_chatlist_set_counts() {
    if (!is_info_chat(state.counted_chat) || info_shows_section())
        return;
    std::string text;
    for (const int32_t count : state.media_counts)
        text += format_text(text.empty() ? "%ld" : " %ld", count);
    list().set(MUIA_ChatList_MediaCounts, text);
}

void take_media_counts(WorkerMsg& event) {
    state.counted_chat = event.a;
    state.media_counts = parse_media_counts(event.text);
    gui_chatlist_set_counts();
}

void gui_update_media_counts(DialogIndex chat, Flags<SharedMediaFlag> added, Flags<SharedMediaFlag> removed) {
    if (chat != state.counted_chat || added == removed)
        return;
    for (size_t tab = 0; tab < media_tab_count; ++tab) {
        const auto flag = static_cast<SharedMediaFlag>(1 << tab);
        if (int32_t& count = state.media_counts[tab]; count != unknown_count)
            count = std::max(count + added.has(flag) - removed.has(flag), 0);
    }
    gui_chatlist_set_counts();
}

void take_about(WorkerMsg& event) {
    chat_about_arrived(event.a, event.text);
    if (is_info_chat(event.a))
        list().set(MUIA_ChatList_About, event.text);
}

void take_common_chats(WorkerMsg& event) {
    const bool blocked = event.b & 1;
    if (ChatListRow* row = gui_chat_row(event.a); row && row->has(RowFlag::blocked) != blocked) {
        row->flags.set(RowFlag::blocked, blocked);
        chat_row_updated(event.a);
    }
    if (ChatListRow* profile = profile_of(event.a)) {
        profile->flags.set(RowFlag::blocked, blocked);
        profile->common_chat_count = parse_integer(event.text).value_or(unknown_count);
        list().call(MUIM_ChatList_UpdateChat, event.a);
    }
}

/// A bot's rows in the panel (its invitation, help, settings and privacy policy) follow what it offers.
void take_bot_info(DialogIndex chat, const BotInfo& info) {
    if (is_info_chat(chat))
        list().set(MUIA_ChatList_BotInfo, &info);
}

void take_online_count(WorkerMsg& event) {
    if (is_info_chat(event.a))
        list().call(MUIM_ChatList_SetOnlineCount, event.b);
    if (gui_is_current_chat(event.a))
        main_window().chat_header->call(MUIM_ChatList_SetOnlineCount, event.b);
}

void follow_muting(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    ChatListRow* profile = profile_of(chat);
    if (!row || !profile)
        return;
    profile->mute_until = row->mute_until;
    list().call(MUIM_ChatList_UpdateChat, chat);
}

} // namespace

void register_info_contents(Registry& app) {
    app.owns(state);
    app.on_event(WEVT_CHAT_INFO, take_profile);
    app.on_event(WEVT_LIST_ROW, gui_info_members_event);
    app.on_event(WEVT_LIST_DONE, finish_list);
    app.on_event(WEVT_CHAT_INFO_MEDIA_COUNTS, take_media_counts);
    app.on_event(WEVT_CHAT_INFO_ABOUT, take_about);
    app.on_event(WEVT_CHAT_INFO_TITLE, [](WorkerMsg& event) { chat_title_arrived(event.a, event.text); });
    app.on_event(WEVT_CHAT_INFO_COMMON_CHATS, take_common_chats);
    app.on_event(WEVT_ANSWER_ONLINE_COUNT, take_online_count);
    app.on_event(WEVT_SAVED_DIALOGS_CHANGED, [](WorkerMsg&) { gui_saved_dialogs_request(); });
    app.on(shared_media_changed, gui_update_media_counts);
    app.on(chat_row_updated, follow_muting);
    app.on(bot_info_arrived, take_bot_info);
}

void gui_saved_dialogs_request() {
    const ChatListRow* profile = profile_of(gui_info_chat());
    if (!profile || !profile->has(RowFlag::saved_messages) || profile->has(RowFlag::self)
        || profile->member_count == without_subchats)
        return;
    if (state.subchats_pending)
        state.subchats_stale = true;
    else
        state.subchats_pending = gui_send_cmd1(WCMD_SAVED_DIALOGS, profile->id);
}
