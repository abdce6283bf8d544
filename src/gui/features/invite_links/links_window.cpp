// "Invite links": the primary link of a group or channel, the account's other links, those of the other
// administrators, and the revoked ones; the menu of a link, and its QR code.

#include "core/service_results.h"
#include "core/service_settings.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/draw/qr_view.h"
#include "gui/features/invite_links/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/info_hooks.h"
#include "gui/session/share_hooks.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/chat_picker.h"
#include "texts/invite_links.h"
#include "worker/protocol/records/opening.h"

namespace {

// The most characters the joiner keys may take together, tabs included. Three keys of twelve
// hexadecimal digits need 38 and fit.
constexpr size_t most_joiner_keys = 39;
constexpr size_t longest_qr_link = 79;
constexpr size_t longest_qr_name = 95;

// The numbers travel through the popup menu as item values and come back as its result; 0 stands
// for no choice.
enum class MenuChoice : int32_t { none = 0, copy = 1, share = 2, qr = 3, edit = 4, revoke = 5, remove = 6 };

// What the links window and the QR window work on. Other sources reach the links part through
// links_state(), so there is one current chat for the window, the editor and the hooks below.
struct {
    InviteLinksState links;
    mui::Window* qr_window = nullptr;
    QrView* qr_view = nullptr;
    PanelButton* qr_buttons = nullptr;
    // The text behind the code on show; the Copy and Share buttons of the QR window act on it.
    std::string qr_link;
    DialogIndex qr_chat = no_dialog; ///< Whose link the QR code is.
} state;

// The close gadget raises the same id as "Done", so both go through press_done() and leave an
// administrator's links first, before the window itself.
void build_window() {
    InviteLinksState& links = state.links;
    if (links.window)
        return;
    links.window = add_dialog(
        {.title = Text::invite_links_title, .id = "CVIL", .width = 28, .height = 60, .close_id = RID_INVITE_LINKS_DONE},
        list_row(links.list, MUIA_ListPanel_ContextRequests(true),
                 mui::when(MUIA_ListPanel_EventCount, raises(RID_INVITE_LINKS_ENTRY))),
        button_row(links.buttons, {Text::button_done}, RID_INVITE_LINKS_DONE));
}

void build_qr_window() {
    if (state.qr_window)
        return;
    state.qr_window = add_dialog(
        {.title = Text::qr_code_title, .id = "CVQR"}, mui::make<QrView>(mui::keep(state.qr_view)),
        button_row(state.qr_buttons, {Text::qr_copy, Text::link_menu_share, Text::button_close}, RID_QR_BUTTONS));
}

// Adds a row and notes what a click on it means. The index is a position in the vector the row
// came from, so it holds just as long as that list does; click_link_row() checks it against the
// current one.
void add_row(const ListRow& row, LinksRow kind, size_t index = 0) {
    InviteLinksState& links = state.links;
    const int32_t entry = links.list->call(MUIM_ListPanel_AddEntry, row);
    if (entry >= 0 && static_cast<size_t>(entry) < InviteLinksState::most_rows) {
        links.roles.resize(std::max(links.roles.size(), static_cast<size_t>(entry) + 1));
        links.roles[static_cast<size_t>(entry)] = {kind, static_cast<uint16_t>(index)};
    }
}

// The vector passed here has to be the one that click_link_row() looks up for the same kind, or a
// click would reach a different link.
void gui_invite_link_row_add(const std::vector<InviteLinkRow>& rows, LinksRow kind, UnixTime now) {
    for (size_t index = 0; index < rows.size(); ++index) {
        const LinkRowLook look = invite_link_row_look(rows[index], now);
        add_row({.kind = ListKind::progress, .flags = look.flags, .text = look.title, .text2 = look.status}, kind,
                index);
    }
}

// For showing a link. Copying and sharing use the full text with its scheme.
std::string without_scheme(std::string_view link) {
    if (link.starts_with("https://"))
        link.remove_prefix(8);
    return std::string(link);
}

// Null means that no list has come yet. A loaded list without a primary link gives a row whose
// link is empty, so callers have to test both.
const InviteLinkRow* primary_link() {
    const InviteLinkList* loaded = state.links.links.get();
    return loaded ? &loaded->permanent : nullptr;
}

/// A chat without a primary link yet, such as a new group, gets one from the service when somebody who may invite
/// opens a window that shows it ("Invite link", a private type): a link without any terms is the primary one while
/// there is none. It is asked for once per chat, so that an answer without a primary link is not followed by asking
/// again and again.
void ask_for_missing_primary() {
    InviteLinksState& links = state.links;
    const ChatListRow& chat = links.chat;
    // An administrator's list is left out because its missing primary link says nothing about the
    // user's own.
    if (!links.shows_primary || links.shows_admin() || !links.links || !links.links->permanent.link.empty()
        || links.asked_primary == chat.id)
        return;
    if (!chat.has(RowFlag::creator) && !chat.admin_rights.has(AdminRight::invite_users))
        return;
    // Noted before the request is sent, so a failed attempt counts as asked too.
    links.asked_primary = chat.id;
    // Remembers whether the request went out, so that take_links() keeps its answer from the link
    // editor.
    links.primary_pending = gui_invitelink_save(CreateInviteLink{});
}

/// A revoke or deletion that the service refused, as it names the reason, over the window in front. Without an
/// answer it may have been done: the list that follows shows what the service holds.
void report_refusal(int32_t rc, std::string_view error) {
    // The details window, if open, is the one in front.
    mui::Window* over = is_open(gui_link_details_window()) ? gui_link_details_window() : state.links.window;
    gui_tell_refusal(over, cat_text(Text::invite_links_title), rc, error, "%s", cat_text(Text::link_change_unanswered));
}

// Every answer about invite links arrives here. One with a list replaces the links on show; one
// without a list is a failed load or the outcome of a change, and is handed to the parts that may
// be waiting for it.
void take_links(InviteLinksAnswer& answer) {
    InviteLinksState& links = state.links;
    // A change made for a chat that is no longer the current one: this window has nothing to
    // update, but whoever asked through the hook still hears of it.
    if (answer.chat != links.chat.id && !answer.links) {
        invite_link_answered(answer);
        return;
    }
    if (answer.chat != links.chat.id)
        return;
    std::unique_ptr<InviteLinkList> list = std::move(answer.links);
    if (!list) {
        const InviteLinkOp operation = answer.operation;
        // Whoever waits for the user's own links is told of a failed load as well, so the wait
        // ends.
        if (operation == InviteLinkOp::list && !answer.ok() && !links.shows_admin())
            invite_links_arrived(links.chat.id);
        // Links that did not come are not a chat without links; a refusal names the service's reason. Links shown
        // before stay, as they were.
        if (operation == InviteLinkOp::list && !answer.ok() && is_open(links.window) && links.links) {
            Requester_Message(
                links.window, {}, cat_text(Text::invite_links_title), cat_text(Text::ok_button), "%s",
                cat_text(answer.rc == API_ERR_TRANSPORT ? Text::list_not_updated_unanswered : Text::list_not_updated));
        } else if (operation == InviteLinkOp::list && !answer.ok() && is_open(links.window)) {
            gui_tell_refusal(links.window, cat_text(Text::invite_links_title), answer.rc, answer.error,
                             answer.error.empty() ? cat_text(Text::invite_links_load_refused)
                                                  : cat_text(Text::invite_links_load_refused_named),
                             cat_text(Text::invite_links_load_unanswered));
        }
        // The primary link asked for above is no answer to the editor; the reload that follows shows it.
        const bool was_primary = operation == InviteLinkOp::create && std::exchange(links.primary_pending, false);
        // The flag for the primary link is taken back by a create answer alone, since the
        // operation is tested before the exchange. Edits and other creations go to the editor.
        if (!was_primary && (operation == InviteLinkOp::create || operation == InviteLinkOp::edit))
            gui_invitelink_editor_answered(answer.rc, answer.error);
        if (!answer.ok() && (operation == InviteLinkOp::revoke || operation == InviteLinkOp::delete_revoked))
            report_refusal(answer.rc, answer.error);
        // Passed on whatever the operation and result were; the receivers sort out what concerns
        // them.
        gui_link_details_answered(answer);
        invite_link_answered(answer);
        return;
    }
    // A list that belongs to somebody other than the one on show is dropped. This happens when the
    // user enters or leaves an administrator's links while a request is under way.
    if (list->admin_id_text.view() != links.shown_admin.id_text.view())
        return;
    // The list held until now is freed here, and pointers to its rows end with it. The editor
    // works on its own copy of a row.
    links.links = std::move(list);
    if (links.window && is_open(links.window))
        gui_invitelinks_list_fill();
    if (!links.shows_admin())
        invite_links_arrived(links.chat.id);
    // Comes last because it judges by the list that was just stored.
    ask_for_missing_primary();
}

/// The recent joiners as the avatar pill takes them.
std::string joiner_keys(const InviteLinkList& loaded) {
    std::string keys;
    for (const PeerKey key : loaded.recent_joiners) {
        // The separating tab is part of the item, so the length test below counts it. The first
        // key that does not fit ends the text; later ones are not tried, which keeps the order of
        // the joiners.
        const std::string item = format_text(keys.empty() ? "%lx" : "\t%lx", key);
        if (keys.size() + item.size() > most_joiner_keys)
            break;
        keys += item;
    }
    return keys;
}

// Asks first and sends the command for the answer 1, the OK button. A different answer leaves
// things as they are.
template <typename Command>
void ask_and_save(mui::Window* over, TextId question, const Command& command) {
    const int answer = Requester_Message(over, {}, cat_text(Text::invite_links_title),
                                         cat_text(Text::buttons_ok_cancel), "%s", cat_text(question));
    if (answer == 1)
        gui_invitelink_save(command);
}

// Switches the window to another administrator's links. The user's own list is set aside rather
// than dropped, so the way back needs no new request.
void show_admin(const InviteLinkList::Admin& admin) {
    InviteLinksState& links = state.links;
    gui_close_link_details();
    gui_invite_links_clear();
    links.shown_admin = admin;
    // The admin passed in may be an element of this very list. Moving the pointer keeps the list
    // alive in own_links_aside, so the reference still holds for the line below.
    links.own_links_aside = std::move(links.links);
    links.read_only = admin.is_bot;
    // No list is held at this moment, so the window shows the administrator's heading and an empty
    // primary link until the answer comes.
    gui_invitelinks_list_fill();
    links.list->set(MUIA_ListPanel_Scroll, 0);
    // By now shown_admin is set, and gui_invitelinks_owner() names that administrator instead of
    // the user.
    gui_invitelink_save(InviteLinksWanted{});
}

// The reverse of show_admin(): the list set aside comes back at once. If the user's own links had
// not been loaded by then, there is still no list to show.
void show_own_links() {
    InviteLinksState& links = state.links;
    gui_close_link_details();
    gui_invite_links_clear();
    links.links = std::move(links.own_links_aside);
    links.shown_admin = {};
    links.read_only = false;
    gui_invitelinks_list_fill();
    links.list->set(MUIA_ListPanel_Scroll, 0);
}

// Finds the role of the row and acts on the list held now. The list may have changed since the
// rows were built, so indexes are tested before use.
void click_link_row() {
    InviteLinksState& links = state.links;
    if (!links.window)
        return;
    const int32_t entry = links.list->get(MUIA_ListPanel_EventEntry);
    const ListEvent kind = links.list->get(MUIA_ListPanel_EventKind);
    if (entry < 0 || static_cast<size_t>(entry) >= links.roles.size())
        return;
    // A right click and the button at the end of a row both ask for the menu; other events count
    // as a plain click.
    const bool is_menu = kind == ListEvent::context || kind == ListEvent::button;
    const LinksRowRole role = links.roles[static_cast<size_t>(entry)];
    const InviteLinkList* loaded = links.links.get();
    switch (role.kind) {
    case LinksRow::primary:
        return gui_invite_primary_click(links.window, *links.list, PrimaryLinkPart::link);
    case LinksRow::primary_buttons:
        return gui_invite_primary_click(links.window, *links.list, PrimaryLinkPart::buttons);
    case LinksRow::joiners:
        return gui_invite_primary_click(links.window, *links.list, PrimaryLinkPart::joiners);
    case LinksRow::create:
        return gui_invitelink_editor_open(nullptr);
    case LinksRow::link:
    case LinksRow::revoked: {
        const std::vector<InviteLinkRow>* rows =
            loaded ? (role.kind == LinksRow::link ? &loaded->links : &loaded->revoked) : nullptr;
        // Covers a list that has not come as well as an index past its end.
        if (!rows || role.index >= rows->size())
            return;
        const InviteLinkRow& link = (*rows)[role.index];
        if (is_menu)
            return gui_invitelink_menu(links.window, *links.list, link, false, false);
        if (!link.link.empty())
            gui_invitelink_details_open(link);
        return;
    }
    case LinksRow::revoked_heading:
        return ask_and_save(links.window, Text::ask_delete_all_revoked, DeleteRevokedLinks{});
    case LinksRow::admin:
        // Administrators are entered from the user's own view alone, so own_links_aside never has
        // to hold more than one list.
        if (kind == ListEvent::context || !loaded || links.shows_admin() || role.index >= loaded->admins.size())
            return;
        return show_admin(loaded->admins[role.index]);
    case LinksRow::admin_heading:
        // The heading names the administrator whose links are shown; a click on it opens that
        // user's profile.
        if (kind != ListEvent::context && links.shows_admin())
            session.send(
                OpenUser{.mode = OpenUserMode::profile, .user = std::string(links.shown_admin.id_text.view())});
        return;
    case LinksRow::none:
        return;
    }
}

// Works in two steps: from an administrator's links it goes back to the user's own, and from there
// it closes the window.
void press_done() {
    InviteLinksState& links = state.links;
    if (!links.window)
        return;
    if (links.shows_admin())
        return show_own_links();
    gui_close_link_details();
    gui_invite_links_clear();
    close_dialog(links.window);
}

void press_qr_button() {
    if (!state.qr_window)
        return;
    switch (state.qr_buttons->get(MUIA_PanelButton_Value)) {
    case 0:
        // The status line reports a copy after it has succeeded.
        if (copy_qr_picture(state.qr_link))
            state.qr_view->set(MUIA_QrView_Status, cat_text(Text::qr_copied));
        return;
    case 1:
        return share_link_to_chats(ShareSource::qr_link, state.qr_link);
    // "Close" is the third button; other values the gadget may report close the window too.
    default:
        return close_dialog(state.qr_window);
    }
}

// Starts over for the given chat. The list is filled while empty, before the window opens, so the
// links of the chat shown last do not appear under the new one.
void open_links(const ChatListRow& chat) {
    build_window();
    InviteLinksState& links = state.links;
    gui_close_link_details();
    gui_invite_links_clear();
    links.chat = chat;
    links.links.reset();
    links.own_links_aside.reset();
    links.shown_admin = {};
    links.read_only = false;
    // With this off, ask_for_missing_primary() does nothing, so opening this window does not
    // create a link.
    links.shows_primary = false;
    gui_invitelinks_list_fill();
    open_dialog(links.window, links.list);
    gui_invitelink_save(InviteLinksWanted{});
}

} // namespace

// Hands out the shared state itself, not a copy: changes made through it show here.
InviteLinksState& links_state() {
    return state.links;
}

// Whose links a request is about. An empty admin stands for the user, and the other administrators
// are asked for along with them if the user created the chat.
LinkOwner gui_invitelinks_owner() {
    const InviteLinksState& links = state.links;
    if (links.shows_admin())
        return {.admin = std::string(links.shown_admin.id_text.view())};
    return {.lists_admins = links.chat.has(RowFlag::creator)};
}

// Rebuilds the rows from whatever is held: nothing yet, the user's own list, or an
// administrator's. It sends no requests and can be called as often as the state changes.
void gui_invitelinks_list_fill() {
    InviteLinksState& links = state.links;
    // Links can be loaded through gui_invite_links_load() before this window was ever built.
    if (!links.window)
        return;
    const InviteLinkList* loaded = links.links.get();
    const UnixTime now = time_now();
    ListPanel& list = *links.list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    // Roles are looked up by entry number, so they have to go together with the rows.
    links.roles.clear();

    if (links.shows_admin()) {
        const std::string count = format_count_text(links.shown_admin.link_count, Text::n_link, Text::n_links);
        add_row({.kind = ListKind::person,
                 .data = links.shown_admin.peer_key,
                 .text = links.shown_admin.name.view(),
                 .text2 = count},
                LinksRow::admin_heading);
    }
    // A chat without a permanent link has no primary link to show, copy or share.
    const std::string primary = loaded ? without_scheme(loaded->permanent.link.view()) : std::string();
    // Until the list comes, the section is shown with an empty link to hold its place. Once a list
    // without a primary link has come, the section is left out.
    if (!loaded || !primary.empty()) {
        add_row(header_row(cat_text(Text::primary_link)), LinksRow::none);
        add_row({.kind = ListKind::link_box, .flags = LinkBoxFlag::more_button, .text = primary}, LinksRow::primary);
        // One row holds both buttons, with a tab between their labels. Copy is item 0 and Share
        // item 1, the number that gui_invite_primary_click() tests, so their order matters.
        const std::string buttons = format_text("%s\t%s", cat_text(Text::copy_link), cat_text(Text::share_link));
        add_row({.kind = ListKind::buttons, .value = Icon::copy, .text = buttons}, LinksRow::primary_buttons);
        std::string joined, keys;
        if (loaded && loaded->joined_total > 0) {
            joined = format_count_text(loaded->joined_total, Text::n_joined_one, Text::n_joined);
            keys = joiner_keys(*loaded);
        }
        // Added even when nobody has joined; the row then has no text and no pictures.
        add_row({.kind = ListKind::avatar_pill, .text = joined, .text2 = keys}, LinksRow::joiners);
        add_row(spacer_row(), LinksRow::none);
    }

    const bool has_links = loaded && !loaded->links.empty();
    if (links.shows_admin()) {
        // An administrator's view offers no row for a new link, and without links it shows no
        // explanation either.
        if (has_links) {
            add_row(header_row(cat_text(Text::links_of_this_admin)), LinksRow::none);
            gui_invite_link_row_add(loaded->links, LinksRow::link, now);
        }
    } else {
        add_row({.kind = ListKind::action,
                 .value = Icon::plus,
                 .flags = ActionFlag::icon_on_disc,
                 .text = cat_text(Text::create_new_link)},
                LinksRow::create);
        // The note on what links are for takes the place of the links while there are none, or
        // while they are still loading.
        if (has_links)
            gui_invite_link_row_add(loaded->links, LinksRow::link, now);
        else
            add_row(note_row(cat_text(Text::links_explained)), LinksRow::none);
    }
    // The index stored with each row is the position in loaded->admins, from which
    // click_link_row() takes the administrator to show.
    if (!links.shows_admin() && loaded && !loaded->admins.empty()) {
        add_row(spacer_row(), LinksRow::none);
        add_row(header_row(cat_text(Text::links_of_other_admins)), LinksRow::none);
        for (size_t index = 0; index < loaded->admins.size(); ++index) {
            const InviteLinkList::Admin& admin = loaded->admins[index];
            const std::string count = format_count_text(admin.link_count, Text::n_invite_link, Text::n_invite_links);
            add_row({.kind = ListKind::person, .data = admin.peer_key, .text = admin.name.view(), .text2 = count},
                    LinksRow::admin, index);
        }
    }
    if (loaded && !loaded->revoked.empty()) {
        // The space sets the revoked links off from the rows above when there are active ones.
        if (has_links)
            add_row(spacer_row(), LinksRow::none);
        add_row({.kind = ListKind::header,
                 .flags = HeaderFlag::link | HeaderFlag::danger | HeaderFlag::no_line,
                 .text = cat_text(Text::revoked_links),
                 .text2 = cat_text(Text::delete_all)},
                LinksRow::revoked_heading);
        gui_invite_link_row_add(loaded->revoked, LinksRow::revoked, now);
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

// The note that the link was copied appears over the list the click came from, which need not be
// the one in this window.
void gui_copy_invite_link(std::string_view link, ListPanel& over) {
    if (link.empty())
        return;
    TextEdit_ClipWriteText(link);
    over.set(MUIA_ListPanel_InfoText, cat_text(Text::share_invite_link_copied));
}

// Offers what fits the state of the link and carries out the choice. A revoked link can just be
// deleted. The primary link cannot be edited, and no_revoke takes away both editing and revoking.
void gui_invitelink_menu(mui::Window* over, ListPanel& list, const InviteLinkRow& link, bool primary, bool no_revoke) {
    std::vector<PopupMenuItem> items;
    const bool revoked = link.flags.has(InviteLinkRow::Flag::revoked);
    if (revoked) {
        items.push_back(menu_item(cat_text(Text::link_menu_delete), Icon::trash, MenuChoice::remove, PMF_DANGER));
    } else {
        items.push_back(menu_item(cat_text(Text::link_menu_copy), Icon::copy, MenuChoice::copy));
        items.push_back(menu_item(cat_text(Text::link_menu_share), Icon::share, MenuChoice::share));
        items.push_back(menu_item(cat_text(Text::link_menu_qr), Icon::qr_code, MenuChoice::qr));
        if (!primary && !no_revoke)
            items.push_back(menu_item(cat_text(Text::link_menu_edit), Icon::edit, MenuChoice::edit));
        if (!no_revoke)
            items.push_back(menu_item(cat_text(Text::link_menu_revoke), Icon::remove, MenuChoice::revoke, PMF_DANGER));
    }
    // Copied before the menu opens; the commands below carry this text, not a view into the row.
    const std::string text(link.link.view());
    switch (static_cast<MenuChoice>(PopupMenu_Open(list, items))) {
    case MenuChoice::copy:
        return gui_copy_invite_link(text, list);
    case MenuChoice::share:
        if (!text.empty()) {
            share_link_to_chats(ShareSource::invite_link, text);
        }
        return;
    case MenuChoice::qr:
        return gui_invite_qr_open(text);
    case MenuChoice::edit:
        return gui_invitelink_editor_open(&link);
    case MenuChoice::revoke:
        // The primary link has its own question, and the command tells the service which kind it
        // is.
        return ask_and_save(over, primary ? Text::ask_revoke_primary : Text::ask_revoke_link,
                            RevokeInviteLink{.link = text, .primary = primary});
    case MenuChoice::remove:
        return ask_and_save(over, Text::ask_delete_revoked, DeleteRevokedLink{.link = text});
    case MenuChoice::none:
        return;
    }
}

/// `name` goes on the card under the code, `caption` below the card.
void show_qr(std::string_view link, TextId title, std::string_view name, std::string_view caption) {
    build_qr_window();
    // Cut to 79 characters. The code, the copied picture and the shared text come from this one
    // string, so they agree.
    state.qr_link = std::string(link.substr(0, longest_qr_link));
    // A QR window that is already open is closed while its contents change and opened again at the
    // end.
    close_dialog(state.qr_window);
    state.qr_window->set(MUIA_Window_Title, cat_text(title));
    state.qr_view->set(MUIA_QrView_Text, state.qr_link);
    state.qr_view->set(MUIA_QrView_Title, name);
    state.qr_view->set(MUIA_QrView_Caption, caption);
    open_dialog(state.qr_window);
}

/// The public link of a username, with the name on the card.
void show_username_qr(const ChatListRow& chat) {
    if (chat.username.empty())
        return;
    const std::string link = format_text("https://%s/%s", service_settings().link_host(), chat.username);
    std::string name = format_text("@%s", chat.username);
    // Shortens a long name to 95 characters; taking the smaller length keeps a short one from
    // being padded.
    name.resize(std::min(name.size(), longest_qr_name));
    show_qr(link, Text::qr_code_title, name, {});
    // Ties the QR window to this chat, which need not be the one whose invite links are loaded.
    state.qr_chat = chat.id;
}

/// The window that a share began in says that it went.
void show_share_done(ShareSource source) {
    // The gadgets are tested because a share can begin elsewhere, before either window was built.
    if (source == ShareSource::qr_link && state.qr_view)
        state.qr_view->set(MUIA_QrView_Status, cat_text(Text::share_done));
    else if (source == ShareSource::invite_link && state.links.list)
        state.links.list->set(MUIA_ListPanel_InfoText, cat_text(Text::share_done));
}

void register_invite_links(Registry& app) {
    app.owns(state);
    // These hooks let other parts of the program open, load and show invite links without calling
    // this code directly.
    app.on(open_invite_links, open_links);
    app.on(load_invite_links, gui_invite_links_load);
    app.on(invite_links_total, gui_invite_links_total);
    app.on(own_active_invite_links, gui_invite_links_own_active);
    app.on(open_invite_qr, gui_invite_qr_open);
    app.on(primary_link_look, gui_invite_primary_look);
    app.on(primary_invite_link, gui_invite_primary_link);
    app.on(primary_link_clicked, gui_invite_primary_click);
    app.on(info_show_qr_code, show_username_qr);
    app.on(share_sent, show_share_done);
    app.on_id(RID_INVITE_LINKS_ENTRY, click_link_row);
    app.on_id(RID_INVITE_LINKS_DONE, press_done);
    app.on_id(RID_QR_BUTTONS, press_qr_button);
    app.on<InviteLinksAnswer>(take_links);
    // The links of a chat that was deleted, or that the user was removed from, lead nowhere.
    close_with_chat(app, state.qr_window, [] { return state.qr_chat; });
    // The chat is looked up when it is needed, since one window serves chat after chat.
    close_with_chat(app, state.links.window, [] { return state.links.chat.id; });
    // The editor and the details window work on the state above and are registered along with it.
    register_link_editor(app);
    register_link_details(app);
}

// Loads the links for a caller that shows them outside this window. The result tells whether the
// request went out; the links themselves arrive later in take_links().
bool gui_invite_links_load(const ChatListRow& chat, bool shows_primary) {
    InviteLinksState& links = state.links;
    // For another chat, everything held for the last one is dropped first, so the hooks below
    // cannot give out its links as the new chat's.
    if (links.chat.id != chat.id) {
        gui_close_link_details();
        gui_invite_links_clear();
        links.links.reset();
        links.own_links_aside.reset();
        links.shown_admin = {};
        links.read_only = false;
        close_dialog(links.window); // it showed another chat
    } else if (links.shows_admin()) {
        // The caller wants the user's own links, so an administrator's view ends here. Otherwise
        // take_links() would drop the answer as belonging to somebody else.
        links.links = std::move(links.own_links_aside);
        links.shown_admin = {};
        links.read_only = false;
    }
    links.chat = chat;
    // Lets take_links() ask for a primary link if the list comes without one.
    links.shows_primary = shows_primary;
    return gui_invitelink_save(InviteLinksWanted{});
}

void gui_invite_qr_open(std::string_view link) {
    if (link.empty())
        return;
    show_qr(link, Text::invite_by_qr, {}, cat_text(Text::qr_caption));
    // An invite link belongs to the chat whose links are loaded, so its QR code goes with that
    // chat.
    state.qr_chat = state.links.chat.id;
}

// No value means that nothing is known yet for this chat: another chat is loaded, an
// administrator's links are on show, or the list has not come. A value with an empty link means
// that the chat has no primary link.
std::optional<PrimaryLinkLook> gui_invite_primary_look(DialogIndex chat) {
    const InviteLinksState& links = state.links;
    if (links.chat.id != chat || links.shows_admin() || !links.links)
        return std::nullopt;
    const InviteLinkList& loaded = *links.links;
    PrimaryLinkLook look{.link = without_scheme(loaded.permanent.link.view())};
    if (loaded.joined_total > 0) {
        look.joined = format_count_text(loaded.joined_total, Text::n_joined_one, Text::n_joined);
        look.keys = joiner_keys(loaded);
    }
    return look;
}

// The full link, scheme included. Here an empty text covers both a list that has not come and a
// chat without a primary link.
std::string gui_invite_primary_link(DialogIndex chat) {
    const InviteLinksState& links = state.links;
    if (links.chat.id != chat || links.shows_admin() || !links.links)
        return {};
    return std::string(links.links->permanent.link.view());
}

// Serves the primary link rows in this window as well as in other lists, which is why the window
// and the list are passed in.
void gui_invite_primary_click(mui::Window* over, ListPanel& list, PrimaryLinkPart part) {
    // While an administrator's links are on show, the user's own primary link is set aside, and
    // clicks on its rows do nothing.
    const InviteLinkRow* primary = state.links.shows_admin() ? nullptr : primary_link();
    if (!primary || primary->link.empty())
        return;
    const ListEvent kind = list.get(MUIA_ListPanel_EventKind);
    switch (part) {
    case PrimaryLinkPart::link:
        if (kind == ListEvent::context || kind == ListEvent::button)
            return gui_invitelink_menu(over, list, *primary, true, state.links.read_only);
        return gui_copy_invite_link(primary->link.view(), list);
    case PrimaryLinkPart::buttons:
        // Item 1 is Share; a click elsewhere on the row copies the link.
        if (kind == list_item_event(1)) {
            return share_link_to_chats(ShareSource::invite_link, primary->link.view());
        }
        return gui_copy_invite_link(primary->link.view(), list);
    case PrimaryLinkPart::joiners:
        return gui_invitelink_details_open(*primary);
    }
}

// The service's own count of active links, which gui_invite_links_total() does not use.
std::optional<int32_t> gui_invite_links_own_active(DialogIndex chat) {
    const InviteLinksState& links = state.links;
    if (links.chat.id != chat || links.shows_admin() || !links.links)
        return std::nullopt;
    return links.links->active_total;
}

// Adds up the user's links, the primary one if there is one, and what each other administrator
// has. Three links, a primary link and administrators with 2 and 5 make 11. Revoked links are not
// counted.
std::optional<int32_t> gui_invite_links_total(DialogIndex chat) {
    const InviteLinksState& links = state.links;
    if (links.chat.id != chat || links.shows_admin() || !links.links)
        return std::nullopt;
    const InviteLinkList& loaded = *links.links;
    auto total = static_cast<int32_t>(loaded.links.size());
    if (!loaded.permanent.link.empty())
        ++total;
    for (const InviteLinkList::Admin& admin : loaded.admins)
        total += admin.link_count;
    return total;
}
