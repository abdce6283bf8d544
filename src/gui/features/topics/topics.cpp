/*
 * Swaps the main window's chat list for a panel listing the topics of one forum, and carries out
 * what is chosen there. Showing a forum replaces the shared state, clears the list and asks the
 * worker for a first page; rows and page ends come back as records and are dropped when their
 * forum is no longer the shown one. Widget clicks travel as ids from connect_panel to the handlers
 * set in register_topics. Topic actions only send a request. The widget pointers have to be filled
 * by connect_panel before any code touches the list.
 */
#include "gui/features/topics/topics.h"

#include "gui/features/topics/parts.h"
#include "gui/widgets/popups/popup_menu.h"

#include "base/ascii.h"
#include "core/service_results.h"
#include "core/text_encoding.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/list/chat_list.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/info_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/session/topic_search.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/kit.h"
#include "texts/people.h"
#include "worker/protocol/records/chat_info.h"
#include "worker/protocol/records/topics.h"

#include <algorithm>
#include <optional>

namespace {

// Replaced whole when a forum is shown after another or after hiding, so paging flags and the
// member count do not carry over. Hiding resets the forum alone.
struct {
    // no_dialog while the panel is hidden.
    DialogIndex forum = no_dialog;
    // Set by request_page, cleared by take_page_end; holds back a second request meanwhile.
    bool loading = false;
    // False until a page's end says otherwise, so scrolling cannot ask for a next page before the
    // first has ended.
    bool more = false;
    /// As the forum's profile last told it: its row in the chat list seldom counts its members.
    int32_t members = 0;
} state;

/// The main window's parts that the panel works on, from when it is built; none before.
struct {
    ChatList* chat_list = nullptr;
    mui::Group* chats_group = nullptr;
    mui::Group* panel = nullptr;
    // Also a ChatList, used for the forum's name, its member line and the back and menu clicks.
    ChatList* header = nullptr;
    // May be null; the header menu then offers no search.
    mui::Group* search_row = nullptr;
    ChatList* list = nullptr;
} parts;

// Valid only after connect_panel has run, as the pointer is not checked.
ChatList& list() {
    return *parts.list;
}

/// The one that comes is shown before the other goes: with the column empty for a moment, the window would shrink.
void show_panel(bool shown) {
    mui::Group* coming = shown ? parts.panel : parts.chats_group;
    mui::Group* going = shown ? parts.chats_group : parts.panel;
    show_object(coming, true);
    show_object(going, false);
}

/// The forum's name, and under it how many are in it. A row that does not count them keeps the count known so far,
/// so that the header, laid out again from the chat list's row, does not lose its second line.
void show_header(const ChatListRow& forum) {
    // After a profile told 250, a row with 0 leaves 250 standing.
    if (forum.member_count > 0)
        state.members = forum.member_count;
    const int32_t members = state.members;
    // A count of 0 means not known yet and gives an empty second line; 1 has its own wording, and
    // 250 goes through the plural format.
    const std::string counted = members <= 0   ? std::string()
                                : members == 1 ? std::string(cat_text(Text::one_member))
                                               : cat_format(Text::n_members, members);
    parts.header->set(MUIA_ChatList_Title(forum.title.view()), MUIA_ChatList_Subtitle(counted));
}

// Asks for the first page, or with next for the following one. The flag takes the result of the
// send, so a request that could not be sent does not block a later try.
void request_page(bool next) {
    if (state.forum == no_dialog || state.loading || (next && !state.more))
        return;
    state.loading = session.send(TopicsWanted{.forum = state.forum, .next = next});
}

// Runs on a change of the highlighted row; a value of 0 or less is turned away by
// gui_topics_open_topic.
void choose_topic() {
    gui_topics_open_topic(list().get(MUIA_ChatList_ActiveChat));
}

// Merges one topic into the list. The cause tells which fields of a known row are overwritten, so
// that a message or a read mark does not undo the rest.
void take_row(TopicRow& answer) {
    // Ownership leaves the answer here: the row ends up in the list or is freed on return.
    std::unique_ptr<ChatListRow> row = std::move(answer.row);
    if (!row || answer.forum != state.forum)
        return;
    // In this list a row's id is the topic's number, not a dialog index; the searches, the
    // highlight and the menu all rely on that.
    row->id = row->topic_id;
    ChatListRow* known = list().call(MUIM_ChatList_FindById, row->id);
    const TopicRowCause cause = answer.cause;
    if (!known) {
        // A topic not in the list yet is added when a page lists it or something happens in it. A
        // read mark or a changed setting alone does not bring it in.
        if (cause == TopicRowCause::listed || cause == TopicRowCause::activity)
            list().call(MUIM_ChatList_AddChats, std::move(row));
        return;
    }
    if (cause == TopicRowCause::listed) {
        *known = *row;
    } else if (cause == TopicRowCause::activity) {
        // New activity touches the counts and the last message; pin, mute and closed state stay as
        // they are.
        known->unread_count = row->unread_count;
        known->unread_mentions = row->unread_mentions;
        known->top_message_id = row->top_message_id;
        known->top_date = row->top_date;
        known->preview = row->preview;
        known->sender = row->sender;
    } else if (cause == TopicRowCause::read) {
        known->unread_count = row->unread_count;
        known->unread_mentions = row->unread_mentions;
    } else {
        // Any other cause is a change of settings, which leaves the preview and the last message
        // alone.
        known->flags2.set(RowFlag2::topic_closed, row->has(RowFlag2::topic_closed));
        known->flags2.set(RowFlag2::topic_pinned, row->has(RowFlag2::topic_pinned));
        known->mute_until = row->mute_until;
        known->unread_count = row->unread_count;
        known->unread_mentions = row->unread_mentions;
        // The pin goes through the list's own method instead of a plain write to the flag, and
        // only when it differs.
        if (known->has(RowFlag::pinned) != row->has(RowFlag::pinned))
            list().call(MUIM_ChatList_SetPinned, known->id, row->has(RowFlag::pinned));
    }
    list().call(MUIM_ChatList_UpdateChat, known->id);
}

// An end that belongs to another forum must not clear the flag, or a second request could start
// while this forum's page is still under way.
void take_page_end(TopicsPageEnd& end) {
    if (end.forum != state.forum)
        return;
    state.loading = false;
    state.more = end.more;
}

// Takes the forum from the state, so callers check first that one is shown.
void send_action(int32_t topic, TopicAction action) {
    session.send(ActOnTopic{.forum = state.forum, .topic = topic, .action = action});
}

/// The row changes once the service has taken the change, when the worker sends the topic again; a failure is told.
void act_on_topic() {
    const TopicMenuChoice choice = list().get(MUIA_ChatList_TopicAction);
    const int32_t topic = list().get(MUIA_ChatList_MenuChat);
    // Put back without a notification, which would raise this same handler again.
    list().set_quietly(MUIA_ChatList_TopicAction, TopicMenuChoice::none);
    const ChatListRow* row = list().call(MUIM_ChatList_FindById, topic);
    if (!row || state.forum == no_dialog || !gui_has_worker())
        return;
    switch (choice) {
    case TopicMenuChoice::toggle_pin:
        // Each toggle is decided by the row as the list holds it now: a pinned topic sends unpin,
        // any other sends pin.
        return send_action(topic, row->has(RowFlag::pinned) ? TopicAction::unpin : TopicAction::pin);
    case TopicMenuChoice::toggle_mute:
        return send_action(topic, row->is_muted(time_now()) ? TopicAction::unmute : TopicAction::mute);
    case TopicMenuChoice::mark_read:
        return send_action(topic, TopicAction::mark_read);
    case TopicMenuChoice::toggle_closed:
        return send_action(topic, row->has(RowFlag2::topic_closed) ? TopicAction::reopen : TopicAction::close);
    case TopicMenuChoice::delete_topic:
        // Only the answer 1 goes on to delete; with any other, nothing is sent.
        if (Requester_Message(gui_main_window(), {}, txt_to_plain(row->title.view()),
                              cat_text(Text::buttons_delete_cancel), "%s", cat_text(Text::ask_delete_topic))
            != 1)
            return;
        return send_action(topic, TopicAction::erase);
    case TopicMenuChoice::none:
        return;
    }
}

// An action without an entry here fails without a message, since tell_failure returns when it
// finds none.
constexpr std::pair<TopicAction, TextId> refusal_texts[] = {
    {TopicAction::mark_read, Text::topic_not_read},  {TopicAction::close, Text::topic_not_closed},
    {TopicAction::reopen, Text::topic_not_reopened}, {TopicAction::pin, Text::topic_not_pinned},
    {TopicAction::unpin, Text::topic_not_unpinned},  {TopicAction::mute, Text::topic_not_muted},
    {TopicAction::unmute, Text::topic_not_unmuted},  {TopicAction::erase, Text::topic_not_deleted},
};

/// Over the main window, named by the topic when the list still shows it.
void tell_failure(TopicActionFailed& failure) {
    const auto refused = std::ranges::find(refusal_texts, failure.action, &std::pair<TopicAction, TextId>::first);
    if (refused == std::end(refusal_texts))
        return;
    // The forum is compared before the number is looked up: a failure for topic 5 of a forum left
    // meanwhile could otherwise carry the title of topic 5 in this one.
    const ChatListRow* row =
        failure.forum == state.forum ? list().call(MUIM_ChatList_FindById, failure.topic) : nullptr;
    const std::string title = row ? txt_to_plain(row->title.view()) : std::string(cat_text(Text::program_name));
    // An empty error text is taken as no answer from the service, any other as its refusal.
    const int32_t rc = failure.error.empty() ? API_ERR_TRANSPORT : API_ERR_RPC;
    gui_tell_refusal(gui_main_window(), title, rc, failure.error, cat_text(refused->second),
                     cat_text(Text::topic_change_unanswered));
}

// Values start at 1, so a menu result of 0 matches no entry and header_menu does nothing.
enum class HeaderChoice : int32_t {
    group_info = 1,
    manage = 2,
    add_members = 3,
    report = 4,
    leave = 5,
    create_topic = 6,
    as_messages = 7,
    search = 8,
    join = 9,
};

/// What the info panel does for these, as if they were chosen there.
constexpr std::pair<HeaderChoice, MemberAction> panel_actions[] = {
    {HeaderChoice::manage, MemberAction::manage}, {HeaderChoice::add_members, MemberAction::add_members},
    {HeaderChoice::report, MemberAction::report}, {HeaderChoice::leave, MemberAction::leave},
    {HeaderChoice::join, MemberAction::join},
};

// Combines one bit for each color among the loaded topics; two topics of the same color set the
// same bit. Topics on pages not yet fetched do not count.
uint32_t used_colors() {
    uint32_t colors = 0;
    for (int32_t index = 0; const ChatListRow* row = list().call(MUIM_ChatList_GetByIndex, index); ++index)
        colors |= topicwin_color_bit(row->topic_icon_color);
    return colors;
}

void header_menu() {
    const ChatListRow* forum = gui_chat_row(state.forum);
    if (!forum || !gui_has_worker())
        return;
    std::vector<PopupMenuItem> menu;
    // A ban on managing topics hides the entry only from someone who is neither the creator nor
    // allowed to manage topics.
    if (forum->has(RowFlag2::can_manage_topics) || forum->has(RowFlag::creator)
        || !forum->own_banned_rights.has(BannedRight::manage_topics))
        menu.push_back(menu_item(cat_text(Text::create_topic), Icon::discussion, HeaderChoice::create_topic));
    // A line below "Create topic", when it is there.
    menu.push_back(
        menu_item(cat_text(Text::topics_view_group_info), Icon::info, HeaderChoice::group_info, PMF_SEPARATOR));
    // Index 1 is the second row, so search is offered from two loaded topics on.
    if (parts.search_row && list().call(MUIM_ChatList_GetByIndex, 1))
        menu.push_back(menu_item(cat_text(Text::search_placeholder), Icon::search_menu, HeaderChoice::search));
    menu.push_back(menu_item(cat_text(Text::view_as_messages), Icon::view_as_messages, HeaderChoice::as_messages));
    if (forum->has(RowFlag::admin))
        menu.push_back(menu_item(cat_text(Text::manage_group), Icon::manage, HeaderChoice::manage));
    if (forum->has(RowFlag::can_invite))
        menu.push_back(menu_item(cat_text(Text::add_members), Icon::add_member, HeaderChoice::add_members));
    if (!forum->has(RowFlag::creator))
        menu.push_back(menu_item(cat_text(Text::info_report), Icon::report, HeaderChoice::report));
    if (forum->has(RowFlag::left))
        menu.push_back(menu_item(cat_text(Text::bar_join_group), Icon::button_join, HeaderChoice::join, PMF_SEPARATOR));
    else
        menu.push_back(
            menu_item(cat_text(Text::leave_group), Icon::leave, HeaderChoice::leave, PMF_SEPARATOR | PMF_DANGER));
    // The menu may outlast the row: the chat list can change while it is open.
    const ChatListRow kept = *forum;
    const auto choice = static_cast<HeaderChoice>(PopupMenu_Open(*parts.header, menu));
    const auto panel_action = std::ranges::find(panel_actions, choice, &std::pair<HeaderChoice, MemberAction>::first);
    if (panel_action != std::end(panel_actions)) {
        run_info_action(panel_action->second, kept);
    } else if (choice == HeaderChoice::group_info) {
        open_profile(kept.id, ProfileKind::chat);
    } else if (choice == HeaderChoice::create_topic) {
        topicwin_open(state.forum, used_colors());
    } else if (choice == HeaderChoice::search) {
        gui_topics_search_start();
    } else if (choice == HeaderChoice::as_messages) {
        // Copied first, because hiding the panel sets state.forum to no_dialog.
        const DialogIndex shown = state.forum;
        gui_set_forum_view_mode(shown, ForumView::messages);
        gui_topics_panel_hide();
        gui_select_chat_directly(shown);
    }
}

// Leads from a thread or direct messages back to the parent chat, provided that chat still has a
// row. The set is not a quiet one, so it notifies like a choice in the list.
void back_from_sub_chat() {
    const ChatListRow* row = gui_current_row();
    if (!row || !row->flags.has_any({RowFlag::thread_view, RowFlag::direct_messages}) || row->parent_dialog < 0)
        return;
    if (gui_chat_row(row->parent_dialog))
        parts.chat_list->set(MUIA_ChatList_ActiveChat, row->parent_dialog);
}

/// The highlighted topic of a forum's row opens that topic at once.
void open_topic_box() {
    const DialogIndex forum = parts.chat_list->get(MUIA_ChatList_TopicsChat);
    const ChatListRow* row = gui_chat_row(forum);
    if (!row || row->topic_previews.empty() || !gui_has_worker())
        return;
    // The first character is skipped and the digits after it are the topic's number: from "x42
    // abc" the cut leaves "42" and gives 42. Without digits the result is 0 and nothing opens. The
    // check for empty previews above matters here, as substr(1) throws on an empty view.
    const std::string_view previews = row->topic_previews.view().substr(1);
    const int32_t first = parse_integer(previews.substr(0, previews.find_first_not_of("0123456789"))).value_or(0);
    if (first == 0)
        return;
    // The panel comes first, since it sets the forum that gui_topics_open_topic needs and may
    // clear the list. The highlight is then set quietly, or choose_topic would open the topic a
    // second time.
    gui_topics_panel_show(forum);
    list().set_quietly(MUIA_ChatList_ActiveChat, first);
    gui_topics_open_topic(first);
}

void connect_panel(const MainWindow& window) {
    // Filled before the notifications below, which are attached through list().
    parts = {.chat_list = window.chat_list,
             .chats_group = window.chats_group,
             .panel = window.topic_panel,
             .header = window.topic_header,
             .search_row = window.topic_search_row,
             .list = window.topic_list};
    list().on(MUIA_ChatList_ActiveChat, raises(RID_TOPIC_CHOSEN));
    // Raised only when the attribute turns true, not when it is reset.
    list().on(MUIA_ChatList_NeedMore, true, raises(RID_TOPICS_MORE));
    list().on(MUIA_ChatList_TopicAction, raises(RID_TOPIC_MENU_ACTION));
    window.topic_header->on(MUIA_ChatList_BackClicked, raises(RID_TOPICS_BACK));
    window.topic_header->on(MUIA_ChatList_MenuClicked, raises(RID_TOPICS_MENU));
    window.chat_header->on(MUIA_ChatList_BackClicked, raises(RID_CHAT_HEADER_BACK));
    window.chat_list->on(MUIA_ChatList_ShowTopics, raises(RID_FORUM_TOPIC_BOX));
}

/// The forum's row of the chat list shows its newest topics and how many of them have unread messages.
void take_topic_previews(TopicPreviews& answer) {
    ChatListRow* row = gui_chat_row(answer.forum);
    if (!row || !row->has(RowFlag2::forum))
        return;
    row->topic_previews = answer.previews; // cut to what the row holds
    // For a forum this counts topics, not messages: 3 topics with 40 unread messages between them
    // show 3.
    row->unread_count = answer.unread_topics;
    gui_row_changed(*row);
}

/// Another device chose how the forum opens: as one list of messages, or as its topics.
void take_forum_view(ForumViewChanged& answer) {
    ChatListRow* row = gui_chat_row(answer.forum);
    if (!row || !row->has(RowFlag2::forum))
        return;
    // Only the flag and the row change; a panel already showing stays as it is.
    row->flags2.set(RowFlag2::forum_as_messages, answer.as_messages);
    gui_row_changed(*row);
}

/// A group whose topics were shown opens as a plain chat once it has none; an open group that becomes a forum shows
/// its topics beside it.
void follow_forum_change(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    if (!row)
        return;
    if (!row->has(RowFlag2::forum) && chat == state.forum) {
        gui_topics_panel_hide();
        // Set quietly, with the id raised by hand on the next line, so the selection is handled
        // once and after the panel has gone.
        parts.chat_list->set_quietly(MUIA_ChatList_ActiveChat, chat);
        app_return_id(RID_CHAT_SELECTED);
    } else if (row->has(RowFlag2::forum) && gui_is_current_chat(chat)) {
        gui_topics_panel_show(chat);
    }
}

} // namespace

void register_topics(Registry& app) {
    app.owns(state);
    app.owns(parts);
    on_main_window(app, connect_panel);
    app.on(forum_selected, gui_topics_panel_show);
    // Gives no value while the panel is hidden, so that no_dialog does not pass for a forum.
    app.on(topics_forum_shown, [] { return state.forum != no_dialog ? std::optional(state.forum) : std::nullopt; });
    app.on(draft_changed, gui_topics_set_draft);
    // Takes the count from the profile that gui_topics_panel_show asks for. It is put into a copy
    // of the row, leaving the chat list's own row untouched; a profile without a count changes
    // nothing.
    app.on(chat_profile_arrived, [](DialogIndex chat, const ChatListRow& profile) {
        const ChatListRow* row = chat == state.forum ? gui_chat_row(chat) : nullptr;
        if (row && profile.member_count > 0) {
            ChatListRow counted = *row;
            counted.member_count = profile.member_count;
            show_header(counted);
        }
    });
    app.on_id(RID_TOPIC_CHOSEN, choose_topic);
    app.on_id(RID_TOPICS_BACK, gui_topics_panel_hide);
    app.on_id(RID_TOPICS_MENU, header_menu);
    app.on_id(RID_TOPICS_MORE, [] { request_page(true); });
    app.on_id(RID_TOPIC_MENU_ACTION, act_on_topic);
    app.on_id(RID_CHAT_HEADER_BACK, back_from_sub_chat);
    app.on_id(RID_FORUM_TOPIC_BOX, open_topic_box);
    app.on<TopicRow>(take_row);
    register_new_topic(app);
    register_topic_search(app);
    app.on<TopicPreviews>(take_topic_previews);
    app.on<TopicsPageEnd>(take_page_end);
    app.on<ForumViewChanged>(take_forum_view);
    app.on<TopicActionFailed>(tell_failure);
    app.on<TopicDeleted>([](TopicDeleted& answer) {
        if (answer.forum == state.forum)
            list().call(MUIM_ChatList_RemoveRow, answer.topic);
    });
    app.on(chat_removed, [](DialogIndex chat) {
        if (chat == state.forum)
            gui_topics_panel_hide();
    });
    app.on(chat_forum_changed, follow_forum_change);
    // A topic opened from elsewhere, as by a link, is the one marked in the list.
    app.on(thread_opened, [](const ChatListRow& thread) {
        // Quiet, because the thread is already open and a notification would ask for it again.
        if (thread.has(RowFlag2::topic) && thread.topic_id > 0 && thread.parent_dialog == state.forum)
            list().set_quietly(MUIA_ChatList_ActiveChat, thread.topic_id);
    });
}

// Showing the same forum again keeps its rows and search, and only refreshes the header and asks
// for the first page anew.
void gui_topics_panel_show(DialogIndex forum) {
    const ChatListRow* row = gui_chat_row(forum);
    if (!row)
        return;
    if (forum != state.forum) {
        gui_topics_search_reset();
        // Also drops the loading flag, so a page still awaited for the previous forum does not
        // block the request below.
        state = {.forum = forum};
        list().call(MUIM_ChatList_Clear);
        // The header gets a row of its own, independent of later changes in the chat list.
        parts.header->call(MUIM_ChatList_SetProfile, std::make_unique<ChatListRow>(*row));
        // The forum's information and members, so that its row counts them as they are now.
        session.send(ChatInfoWanted{.chat = forum});
    }
    show_header(*row);
    request_page(false);
    show_panel(true);
}

void gui_topics_panel_hide() {
    // A topic of a forum that was left stays highlighted no longer, nor when the forum is opened again.
    list().set_quietly(MUIA_ChatList_ActiveChat, no_active_chat);
    // The chat list is brought back even when no forum was shown.
    if (state.forum == no_dialog)
        return show_panel(false);
    gui_topics_search_reset();
    // The rows stay in the hidden list until the next forum shown clears them.
    state.forum = no_dialog;
    show_panel(false);
}

DialogIndex gui_topics_forum() {
    return state.forum;
}

// The thread is a dialog index; its row in the chat list gives the topic number by which this list
// finds its own row.
void gui_topics_set_draft(DialogIndex thread, std::string_view draft, UnixTime date) {
    const ChatListRow* opened = gui_chat_row(thread);
    // The last test covers a hidden panel, where a parent of no_dialog would equal state.forum.
    if (!opened || !opened->has(RowFlag2::topic) || opened->parent_dialog != state.forum || state.forum == no_dialog)
        return;
    ChatListRow* row = list().call(MUIM_ChatList_FindById, opened->topic_id);
    if (!row)
        return;
    row->draft = draft;
    // Without a draft the date goes to 0, so no old date outlives the text.
    row->draft_date = draft.empty() ? 0 : date;
    list().call(MUIM_ChatList_UpdateChat, row->id);
}

// Needs a shown forum, so callers from a chat list row show the panel first. The view mode is set
// to topics before the worker is asked to open the topic.
void gui_topics_open_topic(int32_t topic, int32_t message_id) {
    if (state.forum == no_dialog || topic <= 0)
        return;
    gui_set_forum_view_mode(state.forum, ForumView::topics);
    session.send(OpenTopic{.forum = state.forum, .topic = topic, .message = message_id});
}
