/*
 * Carries out the GUI's commands to list, search for, add and delete contacts, and answers a
 * script that asks for the contact list. A handler makes its API call on the main connection if it
 * can, turns the user ids it gets into dialog rows, and ends by posting an event with the result
 * code. The GUI's list and the script's start from the same loader and leave out the account
 * itself and users who are not known. The GUI's list also needs a dialog for each user, the
 * script's does not.
 */
#include "worker/contacts/contacts.h"

#include "api/call.h"
#include "api/contacts.h"
#include "api/peer_lookup.h"
#include "base/ascii.h"
#include "base/latin1.h"
#include "worker/dialogs/rows.h"
#include "worker/peers/names.h"
#include "worker/protocol/scripts.h"
#include "worker/request.h"

namespace {

constexpr size_t most_contacts = 4096;
constexpr size_t most_to_delete = 100;
constexpr int32_t search_limit = 5;
constexpr size_t most_found = 16;

// Offline the code is API_ERR_BAD_ARG, which does not say that the connection is missing. Both
// callers therefore ask worker_connected() again before they tell the reason.
ApiValue<std::vector<uint64_t>> load_contacts() {
    return worker_connected() ? api_contacts_get_contacts(main_connection(), most_contacts) : API_ERR_BAD_ARG;
}

/// Null for the account itself, as for a user who is not known.
const TlUser* find_other_user(uint64_t id) {
    const TlUser* user = wk_peer_find_user(id);
    return user && !user->is_self ? user : nullptr;
}

/// Null also for one who can have no dialog.
std::unique_ptr<ChatListRow> row_of_other_user(uint64_t id) {
    // The user is checked first, so that no dialog index is requested for the account itself or
    // for an unknown id.
    const DialogIndex dialog = find_other_user(id) ? wk_dlg_index_for_user(id) : no_dialog;
    return dialog != no_dialog ? wk_dlg_row(dialog) : nullptr;
}

// Posts one event for each row and a closing one. The command's tag goes back in b of them all, so
// that the receiver can match them to its request.
void wk_chat_contacts(WorkerMsg& command) {
    const int32_t tag = command.a;
    const auto contacts = load_contacts();
    for (const uint64_t id : contacts.value) {
        if (auto row = contacts.ok() ? row_of_other_user(id) : nullptr) {
            // A copy, because the row is given away in the same call and the title must outlive
            // that.
            const auto title = row->title;
            worker_post_event(WEVT_CONTACT_ROW, {.a = row->id, .b = tag, .text = title, .data = std::move(row)});
        }
    }
    // Offline the window says that no answer came, as it does when the service was silent.
    const ApiResult rc = worker_connected() ? contacts.rc : API_ERR_TRANSPORT;
    // Here a counts the ids that came, not the rows posted: of 10 contacts, one being the account
    // itself and two having no dialog, 7 rows are posted and a is 10.
    worker_post_event(WEVT_CONTACTS_DONE, {.a = contacts.value.size(), .b = tag, .rc = rc});
}

// Unlike the contact list, the result goes out as one event, even when nobody was found; rc tells
// an empty result from a failure. The searched text goes back with it, so that an answer can be
// matched to its search.
void search_people(WorkerMsg& command) {
    const auto found = worker_connected()
                           ? api_contacts_search(main_connection(), txt_to_utf8(command.text), search_limit, most_found)
                           : ApiValue<FoundPeers>(worker_unusable_result());
    PeerSearchList list;
    for (const PeerRef& peer : found.value.peers) {
        // The kind is tested before the lookup, since the id of a chat or channel would otherwise
        // be taken for a user's.
        if (const auto row = peer.kind == PeerKind::user ? row_of_other_user(peer.id) : nullptr)
            list.rows.push_back(*row);
    }
    worker_post_event(WEVT_PEER_LIST_SEARCH,
                      {.a = command.a, .rc = found.rc, .text = command.text, .data = attach(std::move(list))});
}

// The command's text holds phone, first name and last name with tabs between them:
// "123\tAnna\tBerg" is split into "123" and "Anna\tBerg", and the latter into "Anna" and "Berg".
void add_contact(WorkerMsg& command) {
    const std::string_view text = command.text;
    const auto [phone, names] = split_once(text, '\t');
    const auto [first_name, last_name] = split_once(names, '\t');
    const auto imported = worker_connected() ? api_contacts_import_contacts(
                              main_connection(), {txt_to_utf8(phone), txt_to_utf8(first_name), txt_to_utf8(last_name)})
                                             : worker_unusable_result();
    if (!imported.ok())
        worker_report("Kontakt hinzufügen: %s"_l1, error_or(imported, "Fehler"));

    // An import can succeed and still name no user; its value is then 0. The event below then
    // carries no_dialog with a good rc, which sets this case apart from a failed import.
    const DialogIndex dialog = imported.ok() && imported.value != 0 ? wk_dlg_index_for_user(imported.value) : no_dialog;
    if (dialog == no_dialog)
        return worker_post_event(WEVT_CONTACT_ADDED, {.a = no_dialog, .rc = imported.rc, .text = imported.error});
    wk_dlg_refresh(dialog);
    worker_post_event(WEVT_CONTACT_ADDED, {.a = dialog, .b = true, .data = wk_dlg_row(dialog)});
}

// The list is taken out of the command and handed back with the answer, after success and failure
// alike. It may be null, which counts as an empty list.
void wk_chat_delete_contacts(WorkerMsg& command) {
    auto list = command.data.take<DialogIndexList>();
    std::vector<RawInputPeer> users;
    for (const DialogIndex dialog :
         first_of<DialogIndex>(list ? list->dialogs : std::span<const DialogIndex>(), most_to_delete)) {
        if (const auto peer = request_peer(dialog); peer && peer->is_user())
            users.push_back(*peer);
    }

    // Nothing is sent without at least one user, so a missing list, or one with no usable user in
    // it, ends in the failure branch.
    const ApiStatus status =
        users.empty() ? worker_unusable_result() : api_contacts_delete_contacts(main_connection(), users);
    if (!status.ok()) {
        worker_report("Kontakte löschen: %s"_l1, error_or(status, "fehlgeschlagen"));
        return worker_post_event(WEVT_CONTACTS_DELETED,
                                 {.rc = status.rc, .text = error_or_unknown(status), .data = std::move(list)});
    }

    // The service has dropped the contacts, but the user records held here do not know it yet. The
    // flag is cleared in each copy before the row is posted, or the row could still be built from
    // a record that says contact.
    for (const RawInputPeer& user : users) {
        wk_peer_for_each_copy(user.id(), [](TlUser& copy) { copy.is_contact = false; });
        const DialogIndex dialog = worker_dialog_index(user.peer());
        if (const DialogEntry* row = worker_dialog(dialog); row && !row->hidden)
            wk_dlg_post_row(dialog);
    }
    worker_post_event(WEVT_CONTACTS_DELETED, {.data = std::move(list)});
}

std::string script_text(std::string_view utf8) {
    return txt_to_shortcodes(txt_from_utf8(utf8, TextFlag::multi_line), {TextFlag::multi_line, TextFlag::look_alikes})
        .text;
}

} // namespace

// Replies with one event: on failure the reason as text, otherwise the number of users as text and
// the users as data.
void wk_chat_script_contacts(int32_t tag) {
    const auto contacts = load_contacts();
    if (!contacts.ok()) {
        const std::string error = worker_connected() ? format_text("server error %d", contacts.rc) : "not connected";
        return worker_post_event(WEVT_SCRIPT_REPLY, {.b = tag, .rc = contacts.rc, .text = error});
    }

    UserList list;
    for (const uint64_t id : contacts.value) {
        if (const TlUser* user = find_other_user(id)) {
            list.rows.push_back({.id = static_cast<int64_t>(id),
                                 .online = user->status_kind == UserStatusKind::online,
                                 .name = script_text(wk_text_display_name(user)),
                                 .username = script_text(user->username),
                                 .phone = user->phone});
        }
    }
    // Counts the users listed, not the ids that came, and is formed before the list is moved into
    // the event.
    const std::string count = format_text("%ld", list.rows.size());
    worker_post_event(WEVT_SCRIPT_REPLY, {.b = tag, .text = count, .data = attach(std::move(list))});
}

// The script's request is not among these commands; it comes in through wk_chat_script_contacts
// with its own tag.
void register_contacts(WorkerRegistry& registry) {
    registry.on_command(WCMD_CONTACTS, wk_chat_contacts);
    registry.on_command(WCMD_PEER_LIST_SEARCH, search_people);
    registry.on_command(WCMD_ADD_CONTACT, add_contact);
    registry.on_command(WCMD_DELETE_CONTACTS, wk_chat_delete_contacts);
}
