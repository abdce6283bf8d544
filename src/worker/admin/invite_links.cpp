/*
 * Answers two commands about a chat's invite links: one carries out a link operation and then
 * reads the links back, the other lists the people who joined or asked to join. For the first,
 * manage_links turns the text into a LinkCommand, lets perform make the service call, and fills
 * one InviteLinkList through load_links and, where they apply, load_recent_joiners and
 * load_admins. load_links has to run before load_recent_joiners, which asks by the permanent link
 * found there. The list leaves in a last event, after those that carry result codes. For the
 * second, list_importers posts a row for each known user and closes with a done event.
 */
#include "api/invite_links.h"

#include "api/call.h"
#include "base/ascii.h"
#include "worker/admin/admin.h"
#include "worker/admin/managed_chat.h"
#include "worker/info/member_rows.h"
#include "worker/peers/names.h"
#include "worker/peers/records.h"

namespace {

constexpr size_t title_size = 112;
constexpr size_t search_size = 200;
constexpr int32_t joiners_asked_for = 10;
constexpr int32_t most_importers = 200;

// The parsed text of a link command. `link` is a view into that text, so the text must outlive
// this object, while `title` owns its converted copy. Some operations read a field for another
// purpose than its name, see perform.
struct LinkCommand {
    uint64_t admin_id = 0;
    bool list_admins = false;
    int32_t expire_date = 0;
    int32_t usage_limit = 0;
    bool request_needed = false;
    bool title_only = false;
    std::string_view link;
    std::string title;

    // An admin id of 0 stands for the account itself. Another user may give an input peer that is
    // not valid, which manage_links tests before it calls the service.
    RawInputPeer admin() const { return admin_id != 0 ? wk_peer_input_user(admin_id) : RawInputPeer::self(); }
    InviteTerms terms() const { return {title, expire_date, usage_limit, request_needed}; }
};

// The text is six numbers, a tab, the link, a tab and the title. For example "0 1 0 5 0
// 0<TAB><TAB>Friends" means the account's own links, with the admins listed, no expiry date, a
// usage limit of 5, no approval needed, not title-only, an empty link and the title "Friends".
LinkCommand parse_link_command(std::string_view text) {
    auto [numbers, texts] = split_once(text, '\t');
    const auto [link, title] = split_once(texts, '\t');
    // Each read takes its number off the front of `numbers`. An initializer in braces is evaluated
    // from left to right, so the order of these members is the order of the numbers in the text
    // and must not be changed alone.
    return {.admin_id = next_id(numbers),
            .list_admins = next_number(numbers) != 0,
            .expire_date = next_number(numbers),
            .usage_limit = next_number(numbers),
            .request_needed = next_number(numbers) != 0,
            .title_only = next_number(numbers) != 0,
            .link = link,
            .title = txt_to_utf8(title, title_size)};
}

// Keeps the new link in `list.created` besides returning the status. load_links fills other fields
// of the same list, so the created link is still there when the list is posted.
ApiStatus create_link(const RawInputPeer& chat, const InviteTerms& terms, InviteLinkList& list) {
    const auto created = api_messages_export_chat_invite(main_connection(), chat, InviteExport::additional, terms);
    if (created.ok())
        list.created = wk_chat_copy_set_row(created.value.invite);
    return created;
}

// Makes the one service call that an operation stands for. Listing makes none, since manage_links
// loads the links after every operation anyway. A value outside the enumeration matches no case
// and ends as a bad argument.
ApiStatus perform(InviteLinkOp operation, const RawInputPeer& chat, const LinkCommand& request, InviteLinkList& list) {
    MtpConnection& connection = main_connection();
    switch (operation) {
    case InviteLinkOp::list:
        return API_OK;
    case InviteLinkOp::create:
        return create_link(chat, request.terms(), list);
    case InviteLinkOp::edit:
        return api_messages_edit_exported_chat_invite(connection, chat, request.link,
                                                      request.title_only ? InviteEdit::title_only : InviteEdit::terms,
                                                      request.terms());
    case InviteLinkOp::revoke:
        // Here the expiry number is a switch and not a date: when it is not 0 and no link is
        // given, the permanent link is replaced by exporting a new one. Otherwise the given link
        // itself is revoked.
        if (request.expire_date != 0 && request.link.empty())
            return api_messages_export_chat_invite(connection, chat, InviteExport::replace_permanent);
        return api_messages_edit_exported_chat_invite(connection, chat, request.link, InviteEdit::revoke);
    case InviteLinkOp::delete_revoked:
        return api_messages_delete_exported_chat_invite(connection, chat, request.link);
    case InviteLinkOp::delete_all_revoked:
        return api_messages_delete_revoked_chat_invites(connection, chat, request.admin());
    case InviteLinkOp::approve_request:
    case InviteLinkOp::decline_request:
        // For join requests the title field carries the user's id in decimal, so "0 0 0 0 0
        // 0<TAB><TAB>42" answers the request of user 42. The link is not looked at.
        return api_messages_hide_chat_join_request(connection, chat, wk_peer_input_user(worker_scan_i64(request.title)),
                                                   operation == InviteLinkOp::approve_request);
    }
    return API_ERR_BAD_ARG;
}

// Turns a failed load into an empty page, so a caller cannot tell it from a chat without such
// links. load_links uses it for the revoked links alone and checks the active ones itself.
InviteLinkPage links_of(const RawInputPeer& chat, const RawInputPeer& admin, InviteState state, size_t capacity) {
    auto page = api_messages_get_exported_chat_invites_page(main_connection(), chat, admin, state, capacity);
    return page.ok() ? std::move(page.value) : InviteLinkPage{};
}

/// The active links and the revoked ones; fails when the active ones do not come.
ApiStatus load_links(const RawInputPeer& chat, const RawInputPeer& admin, InviteLinkList& list) {
    // One more than the list holds is asked for, because the permanent link goes into a field of
    // its own and would otherwise cost an ordinary link its place.
    auto page = api_messages_get_exported_chat_invites_page(main_connection(), chat, admin, InviteState::active,
                                                            InviteLinkList::most_links + 1);
    if (!page.ok())
        return page;
    const InviteLinkPage& active = page.value;
    list.active_total = active.total;
    for (const InviteRecord& invite : active.links) {
        const InviteLinkRow row = wk_chat_copy_set_row(invite);
        using enum InviteLinkRow::Flag;
        // The first permanent link that is not revoked becomes `list.permanent`. Later permanent
        // ones find that field filled and go among the ordinary links. Once these are full,
        // further rows are dropped, while `active_total` still tells the service's count.
        if (list.permanent.link.empty() && row.flags.has(permanent) && !row.flags.has(revoked))
            list.permanent = row;
        else if (list.links.size() < InviteLinkList::most_links)
            list.links.push_back(row);
    }

    // A failure here leaves the revoked part empty and does not fail the whole list.
    const InviteLinkPage revoked = links_of(chat, admin, InviteState::revoked, InviteLinkList::most_links);
    list.revoked_total = revoked.total;
    for (const InviteRecord& invite : revoked.links)
        list.revoked.push_back(wk_chat_copy_set_row(invite));
    return API_OK;
}

// Needs `list.permanent` from load_links. The service is asked for ten joiners, and no more than
// `most_joiners` of them are kept.
void load_recent_joiners(const RawInputPeer& chat, InviteLinkList& list) {
    const auto page = api_messages_get_chat_invite_importers(main_connection(), chat,
                                                             {.link = list.permanent.link, .limit = joiners_asked_for});
    list.joined_total = page.value.total;
    for (const InviteImporter& joiner : first_of<InviteImporter>(page.value.importers, InviteLinkList::most_joiners))
        list.recent_joiners.push_back(worker_note_peer(user_ref(joiner.user_id)));
}

void load_admins(const RawInputPeer& chat, InviteLinkList& list) {
    // One extra is asked for because the account itself may be among the admins, and the loop
    // leaves it out.
    const auto admins = api_messages_get_admins_with_invites(main_connection(), chat, InviteLinkList::most_admins + 1);
    for (const AdminWithInvites& admin : admins.value) {
        const TlUser* user = wk_peer_find_user(admin.admin_id);
        // Users without a record have no name to show and are passed over. The account's own links
        // are the ones this list already holds, as manage_links calls this only when the admin is
        // the account itself.
        if (!user || user->is_self || list.admins.size() == InviteLinkList::most_admins)
            continue;
        list.admins.push_back({.id_text = worker_i64_to_dec(user->id),
                               .peer_key = worker_note_peer(user_ref(user->id)),
                               .name = wk_peer_user_name(user->id),
                               .link_count = admin.invites_count,
                               .is_bot = user->is_bot});
    }
}

void manage_links(WorkerMsg& command) {
    const auto chat = request_peer(command.a);
    if (!chat)
        return worker_post_event(WEVT_CHAT_SETTINGS, {.a = command.a, .rc = API_ERR_BAD_ARG});
    const LinkCommand request = parse_link_command(command_text(command));
    InviteLinkList list;
    list.dialog = command.a;
    // When the admin cannot be addressed, no call is made and the event at the end goes out with
    // the dialog alone.
    if (const RawInputPeer admin = request.admin(); admin.valid()) {
        list.admin_id_text = request.admin_id != 0 ? worker_i64_to_dec(request.admin_id) : "";
        // A change is answered before the list that follows it; a list that did not come is answered as failed.
        const bool listing = InviteLinkOp{command.b} == InviteLinkOp::list;
        const ApiStatus status = perform(InviteLinkOp{command.b}, *chat, request, list);
        if (!listing) {
            worker_post_event(WEVT_CHAT_SETTINGS,
                              {.a = command.a, .b = command.b, .rc = status.rc, .text = error_or_code(status)});
        }
        // The links are read again also after a change that failed, so the list shows what the
        // service has now.
        const ApiStatus loaded = load_links(*chat, admin, list);
        // The list that follows a change is answered as failed too, not as a chat without links.
        if (listing || !loaded.ok()) {
            worker_post_event(WEVT_CHAT_SETTINGS, {.a = command.a,
                                                   .b = static_cast<int32_t>(InviteLinkOp::list),
                                                   .rc = loaded.rc,
                                                   .text = error_or_code(loaded)});
            if (!loaded.ok())
                return;
        }
        // An unused permanent link has no joiners, which spares a call.
        if (list.permanent.usage > 0)
            load_recent_joiners(*chat, list);
        if (request.list_admins && admin.is_self())
            load_admins(*chat, list);
    }
    // Listing thus gives a status event and then this one with the data. A change gives its own
    // status and then the data, or two status events and no data when the reload failed.
    worker_post_event(WEVT_CHAT_SETTINGS, {.a = command.a, .data = attach(std::move(list))});
}

/// "requests offset-date offset-user page-size<TAB>link<TAB>search"
ApiValue<ImporterPage> load_importers(const RawInputPeer& chat, std::string_view text) {
    // Without a tab the numbers could not be told from the link, so the text is refused before any
    // call. In "1 0 0 50<TAB><TAB>ann" the requests are wanted from the start, 50 to a page, with
    // an empty link and the search "ann".
    if (!contains(text, "\t"))
        return API_ERR_BAD_ARG;
    auto [numbers, texts] = split_once(text, '\t');
    const auto [link, typed] = split_once(texts, '\t');
    const std::string search = txt_to_utf8(typed, search_size);
    ImporterQuery query{
        .link = link, .search = search, .requested = next_number(numbers) != 0, .offset_date = next_number(numbers)};
    // The offset user goes with the offset date to mark where the next page starts. An id of 0
    // leaves it unset, as on a first page.
    if (const uint64_t user_id = next_id(numbers); user_id != 0)
        query.offset_user = RawInputPeer::user(user_id, wk_peer_input_user(user_id).access_hash());
    query.limit = limit_or_max(next_number(numbers), most_importers);
    return api_messages_get_chat_invite_importers(main_connection(), chat, query);
}

// Posts the rows first and the done event last. The done event comes also when the chat is unknown
// or the call failed, then with the error code and no rows before it.
void list_importers(WorkerMsg& command) {
    const auto chat = request_peer(command.a);
    const auto loaded = chat ? load_importers(*chat, command_text(command)) : API_ERR_BAD_ARG;
    const ImporterPage page = loaded.ok() ? loaded.value : ImporterPage{};
    int32_t position = 0;
    for (const InviteImporter& importer : page.importers) {
        if (const TlUser* user = wk_peer_find_user(importer.user_id)) {
            auto row = wk_chat_listed_user_row(*user, position);
            row->member_date = static_cast<UnixTime>(importer.date);
            row->joined_via_folder = importer.via_chatlist;
            worker_post_event(WEVT_MEMBER_ROW, {.a = command.a, .b = command.b, .data = std::move(row)});
        }
        // Counts importers without a known user too, so the done event tells how many entries the
        // service sent and not how many rows were posted.
        ++position;
    }
    worker_post_event(
        WEVT_MEMBERS_DONE,
        {.a = command.a, .b = command.b, .rc = loaded.rc, .text = format_text("%lu %ld", position, page.total)});
}

} // namespace

void register_invite_links(WorkerRegistry& registry) {
    registry.on_command(WCMD_CHAT_SETTINGS, manage_links);
    registry.on_command(WCMD_MEMBER_INFO, list_importers);
}
