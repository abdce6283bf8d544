/*
 * Lists the communities that the account can see for a chat, and adds the chat to one, removes it
 * or creates a new one with it. Each command names a managed chat and is answered by one event, on
 * failure too. Listing and creating remember the communities as channels, which is where adding
 * and removing look them up by id. After a change the chat's record holds the community's id in
 * extra_id, and a later removal reads it from there.
 */
#include "api/chat_lists.h"
#include "api/config.h"
#include "base/ascii.h"
#include "worker/account/photos.h"
#include "worker/admin/admin.h"
#include "worker/admin/managed_chat.h"
#include "worker/dialogs/rows.h"

#include <algorithm>

namespace {

constexpr std::string_view too_many_error = "COMMUNITY_PEERS_TOO_MUCH";

PeerKey key_of(const TlChat& community) {
    return worker_note_peer(channel_ref(community.id));
}

ApiStatus list_communities(CommunityList& list) {
    const ChatListAnswer communities = api_get_chats_noargs(main_connection(), CommunityList::most_entries);
    for (const TlChat& community : communities.value) {
        wk_chat_remember_channel(community);
        // A creator can manage the community whether or not the right is set.
        const auto rights = Flags<AdminRight>::from_bits(community.admin_rights);
        list.entries.push_back({.peer_key = key_of(community),
                                .can_manage = community.is_creator || rights.has(AdminRight::manage_community),
                                .id_text = worker_i64_to_dec(community.id),
                                .title = wk_text_one_line(community.title)});
    }
    return communities;
}

// These give the community that the chat belongs to afterwards, which is empty when it has left one.

ApiValue<TlChat> set_link(const ManagedChat& chat, uint64_t community_id, CommunityLink link) {
    const TlChat* known = wk_chat_find_channel(community_id);
    if (!known)
        return API_ERR_UNEXPECTED;
    // A copy, so that the result does not depend on what happens to the stored record during the
    // request.
    const TlChat community = *known;
    // A removal gives an empty community, whose id of 0 then clears extra_id. The community is
    // filled in even when the request fails, so callers must look at the status first.
    return {api_community_channel_op(main_connection(), community, chat.peer, link),
            link == CommunityLink::removed ? TlChat{} : community};
}

// The text is a flag, a picture path and a title, parted by tabs. The title comes last and keeps
// any further tabs; an empty path means no picture.
ApiValue<TlChat> create_community(const ManagedChat& chat, std::string_view text) {
    if (std::ranges::count(text, '\t') < 2)
        return API_ERR_BAD_ARG;
    const auto [picture, title] = split_once(split_once(text, '\t').second, '\t');
    const auto created = api_community_create(main_connection(), txt_to_utf8(title), chat.peer, text.starts_with('1'));
    if (!created.ok())
        return created;
    wk_chat_remember_channel(created.value);
    const RawInputPeer community = RawInputPeer::channel(created.value.id, created.value.access_hash);
    // The community exists by now, so a failed picture is only reported and the creation still
    // counts as a success.
    if (!picture.empty())
        worker_report_failure("Community-Bild", wk_acct_change_photo(community, picture));
    return created;
}

ApiValue<TlChat> change_community(const ManagedChat& chat, CommunityOp operation, std::string_view text) {
    if (operation == CommunityOp::create)
        return create_community(chat, text);
    // The community to leave comes from the chat's record, not from the command's text.
    if (operation == CommunityOp::remove)
        return set_link(chat, chat.record().extra_id, CommunityLink::removed);
    if (operation != CommunityOp::add)
        return API_ERR_BAD_ARG;
    // Read in a statement of its own, because next_id moves the text on to the number that
    // next_number reads, and the order in which call arguments are evaluated is not fixed.
    const uint64_t community_id = next_id(text);
    return set_link(chat, community_id, next_number(text) != 0 ? CommunityLink::visible : CommunityLink::hidden);
}

void post_result(const WorkerMsg& command, const ApiStatus& status, std::string text, Attachment list = {}) {
    if (worker_report_failure(format_text("community op=%ld", command.b), status))
        text = status.error;
    // The limit goes behind the error for the message to the user: with a limit of 50 the text
    // ends in "COMMUNITY_PEERS_TOO_MUCH 50".
    if (status.error == too_many_error)
        text += format_text(" %d", api_config_community_peers_limit());
    worker_post_event(WEVT_COMMUNITY_DONE,
                      {.a = command.a, .b = command.b, .rc = status.rc, .text = text, .data = std::move(list)});
}

void community_operation(WorkerMsg& command) {
    const auto chat = ManagedChat::of(command.a);
    if (!chat)
        return post_result(command, API_ERR_BAD_ARG, {});
    const CommunityOp operation{command.b};
    // Handled apart, as it changes no record and is the one operation that sends an attachment.
    if (operation == CommunityOp::list) {
        CommunityList list;
        const ApiStatus status = list_communities(list);
        return post_result(command, status, {}, attach(std::move(list)));
    }

    const ApiValue<TlChat> changed = change_community(*chat, operation, command.text);
    const TlChat& community = changed.value;
    // Record and row change only after a success. Following a removal the id is 0, so extra_id is
    // cleared and the event's text stays empty.
    if (changed.ok()) {
        chat->change_record([&](TlChat& record) { record.extra_id = community.id; });
        wk_dlg_post_row(chat->dialog);
    }
    post_result(command, changed,
                community.id != 0 ? format_text("%lu %s", key_of(community), wk_text_one_line(community.title)) : "");
}

} // namespace

void register_communities(WorkerRegistry& registry) {
    registry.on_command(WCMD_COMMUNITY_OP, community_operation);
}
