// "Too Many Public Links": the account's public chats, one of which may give up its link.

#include "base/ascii.h"
#include "core/service_settings.h"
#include "gui/features/group_settings/group_settings.h"
#include "gui/features/group_settings/group_type/parts.h"
#include "gui/kit/refusals.h"
#include "gui/session/account/account.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/group_settings.h"

#include <algorithm>

namespace grouptype_parts {

namespace {

// Lists the account's public chats and gives up the link of one, so that another chat may have a
// public link. open_public_links shows the window in its loading state and asks for the chats;
// take_usernames stores the answer and fills the list. revoke_clicked confirms and sends, and that
// answer also ends in take_usernames, which on success closes the window and turns "Group type"
// public if it is open for the same chat and not read-only. take_usernames serves the username
// answers of "Group type" too.
void build_links_window() {
    state.links_window =
        add_dialog({.title = Text::too_many_public_links,
                    .id = "CVPX",
                    .width = 25,
                    .height = 50,
                    .close_id = RID_PUBLICLINKS_CLOSE},
                   list_row(state.links_list, mui::when(MUIA_ListPanel_EventCount, raises(RID_PUBLICLINKS_ENTRY))),
                   button_row(state.links_buttons, {Text::button_close}, RID_PUBLICLINKS_CLOSE));
}

void gui_public_links_fill() {
    const ListRefill refill = state.link_rows.refill(*state.links_list);
    const UsernameList* list = state.public_chats.get();
    // Until a list with positive limits has come, 10 and 20 stand in. With those, a premium
    // account reads 20 and is told to revoke, while another reads 10, with 20 as the higher limit.
    const int32_t limit = list && list->public_limit > 0 ? list->public_limit : 10;
    const int32_t premium_limit = list && list->premium_public_limit > 0 ? list->premium_public_limit : 20;
    // A premium account has the higher limit already: it can only give up a link.
    const ChatListRow* own = gui_own_row();
    const bool premium = own && own->has(RowFlag::premium);
    const std::string text = premium ? cat_format(Text::reserved_public_links, premium_limit) + " "
                                           + std::string(cat_text(Text::revoke_older_link))
                                     : cat_format(Text::reserved_public_links, limit) + " "
                                           + cat_format(Text::revoke_or_subscribe, premium_limit);
    state.link_rows.add(note_row(text, NoteFlag::plain));
    state.link_rows.add(header_row(cat_text(Text::your_public_communities), HeaderFlag::no_line));
    state.links_list->set(MUIA_ListPanel_EmptyText, list ? "" : cat_text(Text::log_loading));
    if (!list)
        return;
    for (size_t index = 0; index < list->channels.size(); ++index) {
        const UsernameList::Channel& channel = list->channels[index];
        const std::string link =
            format_text("%s/%s\t%s", service_settings().link_host(), channel.username, cat_text(Text::revoke));
        // The row carries its index into list->channels, so the rows hold good for this list only
        // and are filled again when another one replaces it.
        state.link_rows.add({.kind = ListKind::person,
                             .data = channel.peer_key,
                             .flags = PersonFlag::link,
                             .text = channel.title.view(),
                             .text2 = link},
                            index);
    }
}

} // namespace

void open_public_links(DialogIndex chat) {
    if (!state.links_window)
        build_links_window();
    state.links_chat = chat;
    // Dropped before the fill, so that the loading text shows instead of the chats from an earlier
    // opening.
    state.public_chats.reset();
    state.revoking = false;
    gui_public_links_fill();
    open_dialog(state.links_window);
    ask_for_public_chats();
}

void revoke_clicked() {
    const auto index = state.link_rows.clicked();
    // Only the row's button counts, not another kind of click. The index is checked against the
    // list held now, and a revoke still unanswered blocks a second one.
    if (state.links_list->get(MUIA_ListPanel_EventKind) != ListEvent::button || !index || !state.public_chats
        || state.revoking || *index >= state.public_chats->channels.size())
        return;
    const UsernameList::Channel& channel = state.public_chats->channels[*index];
    const std::string link = format_text("%s/%s", service_settings().link_host(), channel.username);
    const TextId question = channel.supergroup ? Text::ask_revoke_group_link : Text::ask_revoke_channel_link;
    if (Requester_Message(state.links_window, {}, app_title(), cat_text(Text::buttons_revoke_cancel),
                          cat_text(question), link, channel.title)
        != 1)
        return;
    // Takes the result of the send: the window sleeps only if the request went out, and
    // take_usernames wakes it when the answer comes.
    state.revoking =
        session.send(RevokePublicLink{.chat = state.links_chat, .channel = std::string(channel.id_text.view())});
    if (state.revoking)
        state.links_window->set(MUIA_Window_Sleep, true);
}

void take_usernames(UsernamesAnswer& answer) {
    if (answer.operation == UsernameOp::revoke) {
        // Undone before the result is looked at, so that after a refusal the window is awake for
        // another try.
        state.revoking = false;
        if (state.links_window)
            state.links_window->set(MUIA_Window_Sleep, false);
        if (!answer.ok()) {
            return gui_tell_refusal(is_open(state.links_window) ? state.links_window : nullptr,
                                    cat_text(Text::too_many_public_links), answer.rc, answer.error.substr(0, 200),
                                    cat_text(Text::public_link_revoke_refused),
                                    cat_text(Text::public_link_revoke_unanswered));
        }
        if (state.links_chat == state.chat.id)
            state.may_go_public = true;
        close_dialog(state.links_window);
        public_link_freed(state.links_chat);
        // The link that had no room can be the chat's now.
        if (state.links_chat == state.chat.id && is_open(state.group_type.window) && !state.read_only) {
            state.is_public = true;
            // The fill has to come first: with is_public set it shows the link field, hidden for a
            // private chat, which is then made active and its link checked.
            gui_grouptype_page_fill();
            gui_set_link_check_status({}, false);
            state.group_type.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(state.link_field));
            gui_grouptype_link_check();
        }
        return;
    }
    if (answer.operation == UsernameOp::list) {
        // Read and cleared in one step. A list may arrive with no toggle waiting, and only a
        // failed toggle is reported.
        const bool toggled = std::exchange(state.username_op, false);
        std::unique_ptr<UsernameList> list = std::move(answer.list);
        if (toggled && !answer.ok() && list && list->dialog == state.chat.id)
            username_refused(answer.rc, answer.error, *list);
        if (list && list->dialog == state.chat.id && is_open(state.group_type.window) && !state.read_only) {
            // Taken after a refused toggle too, so the rows follow the list that came with the
            // answer.
            state.usernames = list->usernames;
            gui_grouptype_page_fill();
        }
        return;
    }
    if (answer.operation != UsernameOp::public_channels)
        return;
    if (auto list = std::move(answer.list)) {
        state.public_chats = std::move(list);
        if (is_open(state.links_window))
            gui_public_links_fill();
    }
}

} // namespace grouptype_parts
