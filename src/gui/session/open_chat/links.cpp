/*
 * Decides what a link does once it is clicked. The view's clicked-link attribute raises
 * RID_CHATVIEW_LINK, whose handler reads the address and the shown text back from the view and
 * passes them to gui_follow_link. That function picks a row of the list, a worker command, a
 * search or a bot command by how the link begins, and leaves the rest to gui_open_address.
 */
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/external.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/parts.h"
#include "gui/session/open_hooks.h"
#include "gui/session/shell/main_window_access.h"
#include "worker/protocol/dialogs.h"

namespace {

constexpr std::string_view add_contact_link_prefix = "tg://add?id=";

void follow_clicked_link() {
    ChatView& view = *main_window().chat_view;
    gui_follow_link(std::string(view.get(MUIA_ChatView_ClickedLink)),
                    std::string(view.get(MUIA_ChatView_ClickedLinkText)));
}

} // namespace

void register_links(Registry& app) {
    app.on_build(Rank::main_window_parts,
                 [] { main_window().chat_view->on(MUIA_ChatView_ClickedLink, raises(RID_CHATVIEW_LINK)); });
    app.on_id(RID_CHATVIEW_LINK, follow_clicked_link);
}

void gui_follow_link(std::string_view link, std::string_view shown) {
    const bool chat_is_open = gui_current_chat() != no_dialog;
    // The first match wins. A link that belongs to a row selects it without asking the worker;
    // otherwise "@name" is resolved as "name". Tags and commands need an open chat to search or to
    // send to.
    if (link.starts_with(add_contact_link_prefix))
        gui_send_cmd(WCMD_OPEN_USER, OpenUserMode::names, 0, link.substr(add_contact_link_prefix.size()));
    else if (const ChatListRow* row = gui_find_row_by_link(link))
        gui_select_chat(row->id);
    else if (link.starts_with('@'))
        gui_send_cmd1(WCMD_RESOLVE_USERNAME, 0, link.substr(1));
    else if (link.starts_with(user_link_prefix))
        gui_send_cmd(WCMD_OPEN_USER, OpenUserMode::chat, 0, link.substr(user_link_prefix.size()));
    else if (chat_is_open && (link.starts_with('#') || link.starts_with('$')))
        open_chat_search(link);
    else if (chat_is_open && link.starts_with('/'))
        gui_send_cmd_text(WCMD_SEND_MESSAGE, gui_current_chat(), 0, link);
    else
        gui_open_address(link, shown);
}

void gui_open_address(std::string_view address, std::string_view shown) {
    // The hook goes first, so a link that a feature has dealt with neither raises a question nor
    // reaches the desktop.
    if (address.empty() || service_link_opener(address))
        return;
    if (gui_link_opens_unasked(address, shown))
        open_url(address);
    else
        gui_offer_link(main_window().win_main, address);
}
