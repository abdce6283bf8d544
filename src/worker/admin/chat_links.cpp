// The ways to a channel: its public usernames, and its discussion group.

#include "api/chat_lists.h"
#include "api/config.h"
#include "api/peer_info.h"
#include "api/usernames.h"
#include "base/ascii.h"
#include "worker/admin/admin.h"
#include "worker/admin/managed_chat.h"
#include "worker/dialogs/opening.h"
#include "worker/dialogs/rows.h"

#include <algorithm>

namespace {

// Bits of the number that starts each listed line: 3 is a username that is active and can be
// edited, 2 one that is active only.
constexpr int32_t username_editable = 1;
constexpr int32_t username_active = 2;

/// As last listed. Only these can have their usernames revoked.
thread_local std::vector<TlChat> public_channels;

// Each line of the answer holds flags, a tab and a name. Lines without a name are passed over, and
// names beyond most_usernames are dropped. The return keeps just the status of the answer.
ApiStatus list_usernames(const RawInputPeer& channel, UsernameList& list) {
    const ApiValue<std::string> lines = api_channels_get_channels(main_connection(), channel);
    for (const std::string_view line : split(lines.value, '\n')) {
        const auto [flags, name] = split_once(line, '\t');
        const int32_t bits = leading_integer(flags);
        if (!name.empty() && list.usernames.size() < UsernameList::most_usernames)
            list.usernames.push_back({name, (bits & username_editable) != 0, (bits & username_active) != 0});
    }
    return lines;
}

// The text has three fields: the new state, the username to switch and the whole order.
ApiStatus toggle_username(const RawInputPeer& channel, std::string_view text, UsernameList& list) {
    const std::vector<std::string_view> fields = split(text, '\t');
    if (fields.size() < 3)
        return API_ERR_BAD_ARG;
    api_channels_reorder_usernames(main_connection(), channel, fields[2]);
    // Without a username only the order changes.
    const ApiStatus toggled = fields[1].empty() ? API_OK
                                                : api_channels_toggle_username(main_connection(), channel, fields[1],
                                                                               leading_integer(fields[0]) != 0);
    // Listed again even after a refusal, so the caller gets the usernames as the service now has
    // them.
    const ApiStatus listed = list_usernames(channel, list);
    // An unchanged username or a bad argument does not count as a refusal; the result of the
    // listing is given then. Any other error wins over a successful listing, though the list is
    // still filled.
    const bool is_refused =
        !toggled.ok() && toggled.rc != API_ERR_BAD_ARG && !contains(toggled.error, "USERNAME_NOT_MODIFIED");
    return is_refused ? toggled : listed;
}

// Also fills the store that revoke_usernames searches, so a listing has to come before a
// revocation.
ApiStatus list_public_channels(UsernameList& list) {
    const PublicChannelLimits limits = api_config_channels_public_limit(main_connection()).value;
    list.public_limit = limits.ordinary;
    list.premium_public_limit = limits.premium;
    const auto channels = api_channels_get_admined_public_channels(main_connection(), 0, UsernameList::most_channels);
    public_channels = channels.value;
    for (const TlChat& channel : public_channels) {
        // A channel without a username here is not shown, but it stays in public_channels.
        if (!channel.username.empty())
            list.channels.push_back({.id_text = worker_i64_to_dec(channel.id),
                                     .peer_key = worker_note_peer(peer_of(channel)),
                                     .title = wk_text_one_line(channel.title),
                                     .username = txt_from_utf8(channel.username),
                                     .supergroup = !channel.is_broadcast});
    }
    return channels;
}

ApiStatus revoke_usernames(uint64_t id, UsernameList& list) {
    // The request needs the access hash from the listing, so an id that was not in the last one is
    // refused without asking the service.
    const auto channel = std::ranges::find(public_channels, id, &TlChat::id);
    if (channel == public_channels.end())
        return API_ERR_BAD_ARG;
    const ApiStatus status =
        api_channels_deactivate_all_usernames(main_connection(), RawInputPeer::channel(id, channel->access_hash));
    if (!status.ok())
        return status;
    wk_chat_change_record(channel_ref(id), [](TlChat& record) { record.username.clear(); });
    // A channel with no dialog has no row to post. Otherwise the list's dialog becomes that of the
    // revoked channel, in place of the one the command came with.
    if (const DialogIndex dialog = worker_dialog_index(channel_ref(id)); dialog != no_dialog) {
        list.dialog = dialog;
        wk_dlg_post_row(dialog);
    }
    return API_OK;
}

ApiStatus perform(UsernameOp operation, std::string_view text, UsernameList& list) {
    // A valid dialog is required for all four operations, even for the two that don't use its
    // peer.
    if (!worker_connected() || !worker_dialog(list.dialog))
        return API_ERR_BAD_ARG;
    const RawInputPeer channel = wk_peer_input_peer(list.dialog).peer;
    switch (operation) {
    case UsernameOp::list:
        return list_usernames(channel, list);
    case UsernameOp::toggle:
        return toggle_username(channel, text, list);
    case UsernameOp::public_channels:
        return list_public_channels(list);
    case UsernameOp::revoke:
        return revoke_usernames(next_id(text), list);
    }
    // Reached when the command's number matches no operation, since the cast from it accepts such
    // values.
    return API_ERR_BAD_ARG;
}

void manage_usernames(WorkerMsg& command) {
    const UsernameOp operation{command.b};
    UsernameList list;
    list.dialog = command.a;
    const ApiStatus status = perform(operation, command_text(command), list);
    // A toggle is answered as a list, because it brings the fresh list along and the receiver can
    // treat both alike.
    worker_post_event(WEVT_USERNAMES, {.a = command.a,
                                       .b = operation == UsernameOp::toggle ? UsernameOp::list : operation,
                                       .rc = status.rc,
                                       .text = error_or_code(status),
                                       .data = attach(std::move(list))});
}

ApiStatus list_candidates(ChatPickList& list) {
    const auto groups = api_channels_get_groups_for_discussion(main_connection(), ChatPickList::most_entries);
    for (const TlChat& group : groups.value) {
        // A group the account has left, or one already replaced by a supergroup, can't serve as a
        // discussion group.
        if (group.is_left || group.is_migrated)
            continue;
        // Groups that get no dialog are left out, as a pick is handed back by its dialog index.
        if (const ChatPickEntry entry = wk_dlg_search_row(group); entry.dialog != no_dialog)
            list.entries.push_back(entry);
    }
    return groups;
}

ApiStatus add_only_entry(const ManagedChat& group, ChatPickList& list) {
    const TlChat record = group.record();
    // An id of 0 means that no record is known for the group.
    if (record.id == 0)
        return API_ERR_UNEXPECTED;
    list.forum = record.is_forum;
    list.entries.push_back(wk_dlg_search_row(record));
    return API_OK;
}

// Asks for the full info because hidden_prehistory comes with it: a group with hidden history must
// have it uncovered before it can be linked. On failure the flag stays false and no entry is
// added.
ApiStatus describe_group(const ManagedChat& group, ChatPickList& list) {
    const ApiValue<PeerFullInfo> info = api_peer_get_full_info(main_connection(), group.peer);
    list.history_hidden = info.ok() && info.value.chat_full.hidden_prehistory;
    return info.ok() ? add_only_entry(group, list) : ApiStatus(info);
}

// The dialog index stays the same through the migration. Joined with the new peer it describes the
// supergroup, whose record then becomes the entry.
ApiStatus convert_group(DialogIndex dialog, ChatPickList& list) {
    const ApiValue<RawInputPeer> supergroup = wk_chat_migrate(dialog, AfterMigration::stay);
    return supergroup.ok() ? add_only_entry({dialog, supergroup.value}, list) : ApiStatus(supergroup);
}

ApiStatus perform(DiscussionOp operation, std::string_view text, ChatPickList& list) {
    // Candidates concern no particular group, so this comes before the text is read as a dialog
    // index. Without a connection the operation matches nothing below and ends as a bad argument.
    if (worker_connected() && operation == DiscussionOp::candidates)
        return list_candidates(list);
    const auto group = ManagedChat::of(parse_integer(text).value_or(no_dialog));
    if (group && operation == DiscussionOp::describe)
        return describe_group(*group, list);
    // Only a basic group can be converted; for a supergroup the request is refused.
    if (group && operation == DiscussionOp::convert && group->peer.is_chat())
        return convert_group(group->dialog, list);
    return API_ERR_BAD_ARG;
}

void manage_discussion_groups(WorkerMsg& command) {
    ChatPickList list;
    const ApiStatus status = perform(DiscussionOp{command.b}, command_text(command), list);
    // The numbers of the command go back unchanged, so the receiver can match the answer to its
    // request, also after a failure.
    worker_post_event(WEVT_DISCUSSION_GROUPS, {.a = command.a,
                                               .b = command.b,
                                               .rc = status.rc,
                                               .text = error_or_code(status),
                                               .data = attach(std::move(list))});
}

} // namespace

void register_chat_links(WorkerRegistry& registry) {
    registry.on_command(WCMD_USERNAMES, manage_usernames);
    registry.on_command(WCMD_DISCUSSION_GROUPS, manage_discussion_groups);
    // Access hashes are valid only for the account that got them, so the listing must not live on
    // into the next login.
    registry.on_logged_out.add([] { public_channels.clear(); });
}
