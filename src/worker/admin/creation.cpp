/*
 * Creates groups and channels, sets up a channel's link and username, and invites members to
 * existing channels. A new chat first becomes a dialog, because the steps after it and the events
 * address it by its index. People who could not be added gather in the shared missing_invitees().
 * Creating and inviting clear that list before their request, and wk_chat_invite_restricted
 * empties it into events after the result has been posted.
 */
#include "api/call.h"
#include "api/chat_creation.h"
#include "api/membership.h"
#include "api/usernames.h"
#include "mtproto/answer_intake.h"
#include "worker/account/photos.h"
#include "worker/admin/admin.h"
#include "worker/admin/managed_chat.h"
#include "worker/dialogs/opening.h"
#include "worker/dialogs/rows.h"
#include "worker/info/member_rows.h"
#include "worker/updates/pump.h"

#include <utility>

namespace {

constexpr size_t longest_username = 63;

// Members without a usable peer are left out, so the result can be shorter than the request, or
// empty.
std::vector<RawInputPeer> member_peers(const CreateChatRequest& request) {
    std::vector<RawInputPeer> peers;
    for (const DialogIndex member : first_of<DialogIndex>(request.members, CreateChatRequest::most_members)) {
        if (const DialogPeer input = wk_peer_input_peer(member); input.ok())
            peers.push_back(input.peer);
    }
    return peers;
}

ApiValue<CreatedChat> create_at_service(const CreateChatRequest& request) {
    if (!worker_connected())
        return API_ERR_BAD_ARG;
    const std::string title = txt_to_utf8(request.title);
    // Only a basic group takes its members along at creation. Supergroups and channels start
    // without them, and inviting is a request of its own.
    if (request.kind == NewChatKind::basic_group)
        return api_messages_create_chat(main_connection(), member_peers(request), title, request.ttl);
    return api_channels_create_channel(main_connection(), {.title = title,
                                                           .about = txt_to_utf8(request.description),
                                                           .is_group = request.kind == NewChatKind::supergroup,
                                                           .ttl_period = request.ttl});
}

void post_first_link(DialogIndex dialog) {
    const RawInputPeer channel = wk_peer_input_peer(dialog).peer;
    auto link = api_messages_get_invite_link(main_connection(), channel, InviteLinkSource::existing);
    // A success with an empty link means that there is none yet. A failure does not lead here, so
    // no new link is made just because the existing one could not be read.
    if (link.ok() && link.value.empty())
        link = api_messages_get_invite_link(main_connection(), channel, InviteLinkSource::new_link);
    worker_report_failure("inviteLink", link);
    worker_post_event(
        WEVT_CHANNEL_SETUP,
        {.a = dialog, .b = ChannelSetupStep::primary_link, .rc = link.rc, .text = link.ok() ? link.value : link.error});
}

void wk_chat_create(WorkerMsg& command) {
    const auto request = command.data.take<CreateChatRequest>();
    if (!request)
        return;
    // Entries left from an earlier request would otherwise be reported for this chat.
    missing_invitees().clear();
    ApiValue<CreatedChat> created = create_at_service(*request);
    // The account is a member of what it has just created, so the chat must not enter the dialog
    // list as one that was left.
    created.value.chat.is_left = false;
    const DialogIndex dialog = created.ok() ? wk_dlg_add_chat(created.value.chat) : no_dialog;
    // A chat that got no dialog can't be addressed by the later steps, so this success is turned
    // into a failure.
    if (created.ok() && dialog == no_dialog)
        created.rc = API_ERR_UNEXPECTED;
    if (worker_report_failure(request->kind == NewChatKind::basic_group ? "createChat" : "createChannel", created)) {
        // The chat may have been made all the same: the difference brings it once the service speaks again.
        if (created.rc == API_ERR_TRANSPORT)
            worker_fetch_missed(no_dialog);
        return worker_post_event(WEVT_CHAT_CREATED, {.rc = created.rc, .text = created.error});
    }

    wk_chat_reload_row(dialog);
    // For a channel, the link's event goes out before the one about the creation.
    if (request->kind == NewChatKind::channel)
        post_first_link(dialog);
    worker_post_event(WEVT_CHAT_CREATED, {.a = dialog, .b = created.value.missing_count});
    if (request->kind != NewChatKind::supergroup)
        worker_post_event(WEVT_OPEN_DIALOG, {.a = dialog});
    // Comes after the creation event, so the receiver knows the dialog before it hears who is
    // missing from it.
    wk_chat_invite_restricted(dialog);
    // Last, because the creation has been announced by then and no longer depends on the photo.
    if (!request->photo_path.empty())
        wk_acct_set_photo(dialog, request->photo_path);
}

/// Gives the link, for the steps that are about one.
ApiValue<std::string> run_setup_step(const ManagedChat& chat, ChannelSetupStep step, const std::string& username) {
    if (step == ChannelSetupStep::new_link)
        return api_messages_get_invite_link(main_connection(), chat.peer, InviteLinkSource::new_link);
    if (step == ChannelSetupStep::primary_link)
        return api_messages_get_invite_link(main_connection(), chat.peer, InviteLinkSource::existing);
    // Whatever is neither a link step nor set_username only checks the name, so an unknown step
    // number changes nothing at the service.
    if (step != ChannelSetupStep::set_username)
        return api_channels_update_username(main_connection(), chat.peer, username, UsernameRequest::check);

    const ApiStatus status = api_channels_update_username(main_connection(), chat.peer, username, UsernameRequest::set);
    if (status.ok()) {
        chat.change_record([&](TlChat& record) { record.username = username; });
        wk_dlg_post_row(chat.dialog);
    }
    // The status becomes a result with an empty text, so a successful event carries no link.
    return status;
}

void wk_chat_channel_setup(WorkerMsg& command) {
    const auto chat = ManagedChat::of(command.a);
    const std::string username = txt_to_utf8(cut_text(command.text, longest_username));
    const auto done = chat ? run_setup_step(*chat, ChannelSetupStep{command.b}, username) : API_ERR_BAD_ARG;
    // Other failures, such as a lost connection, go only into the event.
    if (done.rc == API_ERR_RPC || done.rc == API_ERR_BAD_ARG)
        worker_report_result(format_text("chanSetup %lu", command.b), done);
    worker_post_event(WEVT_CHANNEL_SETUP,
                      {.a = command.a, .b = command.b, .rc = done.rc, .text = done.ok() ? done.value : done.error});
}

void wk_chat_invite_to_channel(WorkerMsg& command) {
    const auto request = command.data.take<CreateChatRequest>();
    if (!request)
        return;
    const std::vector<RawInputPeer> members = member_peers(*request);
    missing_invitees().clear();
    const auto channel = request_peer(request->channel);
    auto missing = channel ? api_channels_invite_to_channel(main_connection(), *channel, members) : API_ERR_BAD_ARG;
    // A privacy refusal concerns the request as a whole and names nobody, so all members with a
    // known user record are taken as missing. If there is at least one, the refusal becomes a
    // success and they are reported one by one below.
    if (worker_report_failure("inviteToChannel", missing) && is_privacy_refusal(missing)) {
        for (const RawInputPeer& member : members) {
            if (member.is_user() && wk_peer_find_user(member.id()))
                api_missing_invitees_add(member.id());
        }
        if (!missing_invitees().empty())
            missing = API_OK;
    }
    worker_post_event(WEVT_INVITED,
                      {.a = request->channel, .b = missing.value, .rc = missing.rc, .text = missing.error});
    // Runs after a failure too, and then empties whatever the request had gathered.
    wk_chat_invite_restricted(request->channel);
}

} // namespace

void wk_chat_invite_restricted(DialogIndex dialog) {
    int32_t posted = 0;
    // The exchange empties the shared list before the loop starts, so a second call finds nothing
    // to post again.
    for (const MissingInvitee& invitee : std::exchange(missing_invitees(), {})) {
        const TlUser* user = wk_peer_find_user(invitee.user_id);
        if (!user)
            continue;
        Flags<InviteRefusal> why;
        why.set(InviteRefusal::premium_would_allow_invite, invitee.premium_would_allow_invite);
        why.set(InviteRefusal::premium_required_for_pm, invitee.premium_required_for_pm);
        // The counter numbers the rows from 0 and passes over unknown users: of four invitees with
        // one unknown, the rows are 0, 1 and 2, and the closing event carries 3.
        worker_post_event(WEVT_INVITE_RESTRICTED,
                          {.a = dialog, .b = why, .data = wk_chat_listed_user_row(*user, posted++)});
    }
    // Tells the receiver that the rows are complete; with no rows there is no closing event.
    if (posted > 0)
        worker_post_event(WEVT_INVITE_LINK_SHARED, {.a = dialog, .b = posted});
}

void register_chat_creation(WorkerRegistry& registry) {
    registry.on_command(WCMD_CREATE_CHAT, wk_chat_create);
    registry.on_command(WCMD_CHANNEL_SETUP, wk_chat_channel_setup);
    registry.on_command(WCMD_INVITE_TO_CHANNEL, wk_chat_invite_to_channel);
}
