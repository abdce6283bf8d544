// What the profile page of a user, a group or a channel can have done. Each action reads its own kind of text.

#include "worker/protocol/records/profile_actions.h"
#include "api/administration.h"
#include "api/chat_creation.h"
#include "api/chat_settings.h"
#include "api/contacts.h"
#include "api/invite_links.h"
#include "api/media_sending.h"
#include "api/peer_info.h"
#include "api/peer_lookup.h"
#include "api/reactions.h"
#include "base/ascii.h"
#include "mtproto/answer_intake.h"
#include "tl/flag_bits.h"
#include "tl/object.h"
#include "worker/admin/admin.h"
#include "worker/admin/managed_chat.h"
#include "worker/contacts/contacts.h"
#include "worker/dialogs/invites.h"
#include "worker/dialogs/opening.h"
#include "worker/dialogs/rows.h"
#include "worker/outbox/outbox.h"
#include "worker/registry.h"
#include "worker/sending/sending.h"
#include "worker/session/session.h"

#include <vector>

namespace {

// Applied to the typed text before it is converted, so the UTF-8 name that is sent can be longer
// in bytes.
constexpr size_t longest_contact_name = 511;
constexpr size_t rank_size = 256;
constexpr size_t most_custom_reactions = 16;
constexpr int32_t history_for_new_members = 100;
// Not an error of the service: join returns it when the invite check takes over, and
// wk_chat_profile_action passes it on as the result code without reporting a failure.
constexpr ApiResult continued_by_invite{static_cast<int32_t>(OpenFailure::join_by_invite)};
constexpr size_t most_uncertain_blocks = 32;

/// A block or an unblock that the service did not answer, on this connection after this many messages had come on it.
/// It may have been made all the same.
struct UncertainBlock {
    DialogIndex dialog = no_dialog;
    RawInputPeer user;
    uint64_t socket_serial = 0;
    uint32_t frames = 0;

    // True while the connection is the same one and no message has come on it since. A block noted
    // on connection 3 after 40 messages waits until message 41 arrives or a connection with
    // another number takes its place.
    bool waits_for_the_service() const {
        const MtpConnection& connection = main_connection();
        return socket_serial == connection.socket_serial && frames == connection.session.recv_count;
    }
};

thread_local std::vector<UncertainBlock> uncertain_blocks; ///< Oldest first; one for each chat.

void note_uncertain_block(DialogIndex dialog, const RawInputPeer& user) {
    // A newer block or unblock of the same chat replaces the older one, since only the last can
    // still matter. When the list is full, the oldest entry at the front gives way.
    std::erase_if(uncertain_blocks, [&](const UncertainBlock& block) { return block.dialog == dialog; });
    if (uncertain_blocks.size() >= most_uncertain_blocks)
        uncertain_blocks.erase(uncertain_blocks.begin());
    uncertain_blocks.push_back({dialog, user, main_connection().socket_serial, main_connection().session.recv_count});
}

/// Asks whether each user whose block went unanswered is blocked, once the service has spoken since, and shows the
/// answer: the chat's row, its panel and its composer follow it.
void learn_uncertain_blocks() {
    if (uncertain_blocks.empty() || !worker_connected() || worker_login_state() != LOGIN_IDLE || !worker_logged_in())
        return;
    // The list is emptied first because the loop puts entries back into it, which would disturb a
    // walk over the same vector.
    const std::vector<UncertainBlock> noted = std::exchange(uncertain_blocks, {});
    for (const UncertainBlock& block : noted) {
        // Put back with its first counts, so it goes on waiting for the same thing. This also
        // keeps the rest of the entries when the connection drops in the middle of the loop.
        if (block.waits_for_the_service() || !worker_connected()) {
            uncertain_blocks.push_back(block);
            continue;
        }
        const ApiValue<PeerFullInfo> info = api_peer_get_full_info(main_connection(), block.user);
        // Unanswered again: noted with the present counts, so the next try waits for a new message
        // or connection. After any other error the entry is dropped.
        if (info.rc == API_ERR_TRANSPORT) {
            note_uncertain_block(block.dialog, block.user);
        } else if (info.ok() && worker_dialog(block.dialog)) {
            Flags<BlockChange> change = BlockChange::by_own_action;
            // The state comes from the service's answer and not from what was asked for, so it is
            // right whether or not the unanswered call took effect.
            change.set(BlockChange::blocked, (info.value.flags & tl_flag::user_full::blocked) != 0);
            worker_report("Sperre ohne Antwort: wie der Dienst sie hat");
            wk_chat_peer_row(block.dialog, change);
        }
    }
}

/// Numbered from 1.
constexpr uint32_t report_reasons[] = {
    tl_id::input_report_reason_spam,        tl_id::input_report_reason_violence,
    tl_id::input_report_reason_pornography, tl_id::input_report_reason_child_abuse,
    tl_id::input_report_reason_copyright,   tl_id::input_report_reason_other,
};

/// Invalid, and so refused by every call, when the user's access hash is not known.
RawInputPeer next_user(std::string_view& text) {
    return wk_peer_input_user(next_id(text));
}

// Takes what follows the numbers. The blank after the last number goes, blanks inside the rank
// stay.
std::string rank_in(std::string_view rest) {
    return txt_to_utf8(without_leading_blanks(rest), rank_size);
}

// A copy, or an empty record when the chat is not a user or the user is not known. Callers can
// read its fields without a check.
TlUser user_record(const ManagedChat& chat) {
    const TlUser* user = chat.ref().kind == PeerKind::user ? wk_peer_find_user(chat.ref().id) : nullptr;
    return user ? *user : TlUser{};
}

// A template on the value, so that both directions have the plain signature that the table of
// actions holds.
template <bool blocked>
ApiStatus set_blocked(ManagedChat& chat, std::string_view) {
    const ApiStatus status = api_contacts_block(main_connection(), chat.peer, blocked);
    Flags<BlockChange> change = BlockChange::by_own_action;
    change.set(BlockChange::blocked, blocked);
    if (status.ok())
        wk_chat_peer_row(chat.dialog, change);
    // Without an answer nobody knows whether the block was made. The row is left alone and
    // learn_uncertain_blocks asks later. A refusal by the service changes nothing and is not
    // noted.
    if (status.rc == API_ERR_TRANSPORT)
        note_uncertain_block(chat.dialog, chat.peer);
    return status;
}

ApiStatus delete_contact(ManagedChat& chat, std::string_view) {
    const ApiStatus status = api_contacts_delete_contact(main_connection(), chat.peer);
    // The service has agreed, so the flag is cleared in the user's local copies without loading
    // the user again.
    if (status.ok())
        wk_peer_for_each_copy(chat.ref().id, [](TlUser& user) { user.is_contact = false; });
    return status;
}

/// "first name<TAB>last name"
ApiStatus edit_contact(ManagedChat& chat, std::string_view text) {
    const auto [first, last] = split_once(text, '\t');
    const std::string first_name = txt_to_utf8(cut_text(first, longest_contact_name));
    const std::string last_name = txt_to_utf8(cut_text(last, longest_contact_name));
    // The phone number comes from the local record, because the text carries only the two names.
    // It is empty when the user is not known.
    const ApiStatus status =
        api_contacts_add_contact(main_connection(), chat.peer, {user_record(chat).phone, first_name, last_name});
    if (!status.ok())
        return status;
    // The copies get the shortened names, exactly as they were sent.
    wk_peer_for_each_copy(chat.ref().id, [&](TlUser& user) {
        user.is_contact = true;
        user.first_name = first_name;
        user.last_name = last_name;
    });
    return API_OK;
}

/// "u" and a user id, or a dialog.
RawInputPeer invitee_of(std::string_view item) {
    // An item that is not a number becomes `no_dialog`.
    if (!item.starts_with('u'))
        return wk_peer_input_peer(parse_integer(item).value_or(no_dialog)).peer;
    item.remove_prefix(1);
    return next_user(item);
}

/// The invitees, after a "!" when they are not to see the history.
ApiStatus add_members(ManagedChat& chat, std::string_view text) {
    // The list of people who could not be added is shared, and wk_chat_profile_action has it
    // posted after this action. Clearing it keeps names from an earlier run out of the answer.
    missing_invitees().clear();
    // In "!u42 7" the history is hidden from user 42 and from the user of dialog 7. Without the
    // mark, new members see the last 100 messages.
    const bool hides_history = text.starts_with('!');
    text.remove_prefix(hides_history ? 1 : 0);

    // Empty means that nobody could be tried, which ends as a bad argument and not as success.
    std::optional<ApiStatus> result;
    for (const std::string_view item : words_of(text)) {
        const RawInputPeer user = invitee_of(item);
        if (!user.valid())
            continue;
        ApiStatus status =
            api_messages_add_chat_user(main_connection(), chat.peer, user, hides_history ? 0 : history_for_new_members);
        // A refusal for privacy is not counted as a failure when the user is known: the user goes
        // on the list of missing invitees, which is shown separately.
        if (is_privacy_refusal(status) && wk_peer_find_user(user.id())) {
            api_missing_invitees_add(user.id());
            status = API_OK;
        }
        // The first failure stays as the result, but the remaining invitees are still tried.
        if (!result || result->ok())
            result = status;
    }
    return result.value_or(API_ERR_BAD_ARG);
}

/// "reason"
ApiStatus report_peer(ManagedChat& chat, std::string_view text) {
    const int32_t reason = next_number(text);
    // Checked before the table is read. With six reasons, 1 to 6 pass, and 1 reads the entry at
    // index 0.
    if (reason < 1 || reason > std::ssize(report_reasons))
        return API_ERR_BAD_ARG;
    return api_account_report_peer(main_connection(), chat.peer, report_reasons[reason - 1]);
}

/// "user"
ApiStatus remove_member(ManagedChat& chat, std::string_view text) {
    return api_messages_delete_chat_user(main_connection(), chat.peer, next_user(text));
}

/// "user rights rank"
ApiStatus promote_member(ManagedChat& chat, std::string_view text) {
    // Each read takes its part off the front of the text, so user, rights and rank must be read in
    // this order and in separate steps. The arguments of one call have no fixed order.
    const RawInputPeer user = next_user(text);
    const auto rights = static_cast<uint32_t>(next_number(text));
    return api_channels_edit_admin(main_connection(), chat.peer, user, rights, rank_in(text));
}

/// "user rights until"
ApiStatus restrict_member(ManagedChat& chat, std::string_view text) {
    const RawInputPeer user = next_user(text);
    const TlBannedRights rights{static_cast<uint32_t>(next_number(text)), next_number(text)};
    // Tested before become_supergroup, so that a user who cannot be addressed does not cause a
    // basic group to be converted for nothing.
    if (!user.valid())
        return API_ERR_BAD_ARG;
    // A basic group keeps no restrictions, so there is none to lift and nothing to convert for.
    if (chat.peer.is_chat() && rights.flags == 0)
        return API_OK;
    // Taking away the right to read is removal from the group, which a basic group can do as it
    // is.
    if (chat.peer.is_chat() && Flags<BannedRight>::from_bits(rights.flags).has(BannedRight::view_messages))
        return api_messages_delete_chat_user(main_connection(), chat.peer, user);
    // Any other restriction needs a supergroup. The call gives OK at once when the chat is not a
    // basic group; after a conversion `chat.peer` is the new supergroup, which the next call uses.
    if (const ApiStatus status = chat.become_supergroup(); !status.ok())
        return status;
    return api_channels_edit_banned(main_connection(), chat.peer, user, rights);
}

ApiStatus join(ManagedChat& chat, std::string_view) {
    // A channel opened from an invite's preview is joined through the invite, so its hash is
    // checked instead of joining directly.
    if (const auto hash = wk_chat_preview_invite(chat.ref().id); hash && chat.peer.is_channel()) {
        wk_chat_check_invite(*hash, InviteCheck::by_join_attempt);
        return continued_by_invite;
    }
    const ApiStatus status = api_channels_join_channel(main_connection(), chat.peer);
    // Already being a member is what was wanted, so the local record and the row are brought up to
    // date as after a fresh join.
    if (!status.ok() && !contains(status.error, "USER_ALREADY_PARTICIPANT"))
        return status;
    chat.change_record([](TlChat& record) { record.is_left = false; });
    wk_chat_reload_row(chat.dialog);
    return API_OK;
}

/// "approve user"
ApiStatus answer_join_request(ManagedChat& chat, std::string_view text) {
    // Read in a statement of its own: inside the call below, the order of the two reads would not
    // be fixed.
    const bool approved = next_number(text) != 0;
    return api_messages_hide_chat_join_request(main_connection(), chat.peer, next_user(text), approved);
}

/// "mode limit paid<TAB>emoji<TAB>custom emoji ids"
ApiStatus set_reactions(ManagedChat& chat, std::string_view text) {
    auto [numbers, lists] = split_once(text, '\t');
    AllowedReactions reactions{.mode = AllowedReactions::Mode{next_number(numbers)}, .limit = next_number(numbers)};
    // A negative number leaves the setting for paid reactions untouched, while 0 turns it off and
    // a positive number turns it on.
    if (const int32_t paid = next_number(numbers); paid >= 0)
        reactions.paid_enabled = paid != 0;

    // The emoji are the service's own spellings, and so UTF-8 already.
    const auto [emoticons, custom_ids] = split_once(lists, '\t');
    for (const std::string_view emoticon : words_of(emoticons))
        reactions.emoticons.emplace_back(emoticon);
    for (std::string_view id : words_of(custom_ids)) {
        // Ids past the sixteenth are left out without an error.
        if (reactions.custom_emoji.size() < most_custom_reactions)
            reactions.custom_emoji.push_back(next_id(id));
    }
    return api_messages_set_chat_available_reactions(main_connection(), chat.peer, reactions);
}

/// "rights slow-mode boosts"; a negative number leaves its setting alone.
ApiStatus set_default_rights(ManagedChat& chat, std::string_view text) {
    const auto rights = static_cast<uint32_t>(next_number(text));
    const int32_t slow_mode = next_number(text);
    const int32_t boosts = next_number(text);

    // A basic group is converted only when slow mode or boosts are to be turned on. "5 0 -1"
    // leaves it basic and sets the rights alone; "5 30 2" converts it, then sets the rights, slow
    // mode and boosts in turn.
    ApiStatus status = slow_mode > 0 || boosts > 0 ? chat.become_supergroup() : API_OK;
    if (status.ok())
        status = api_messages_edit_chat_default_banned_rights(main_connection(), chat.peer, rights);
    if (!status.ok())
        return status;
    // Kept as soon as the service has them, also when what follows fails.
    chat.change_record([&](TlChat& record) { record.default_banned_rights = rights; });
    wk_dlg_post_row(chat.dialog);
    // Names the step that is under way, so that the event below can tell which one failed. It
    // moves on to boosts only if slow mode went through or was not asked for.
    RightsFollowUp step = RightsFollowUp::slow_mode;
    if (chat.peer.is_channel() && slow_mode >= 0)
        status = api_channels_toggle_slow_mode(main_connection(), chat.peer, slow_mode);
    if (status.ok() && chat.peer.is_channel() && boosts >= 0) {
        step = RightsFollowUp::boosts;
        status = api_channels_set_boosts_to_unblock_restrictions(main_connection(), chat.peer, boosts);
    }
    // The window tells that the rights took, and what did not.
    if (!status.ok())
        worker_post_event(WEVT_RIGHTS_SAVED_IN_PART, {.a = chat.dialog, .b = to_underlying(step)});
    return status;
}

/// "user message"
ApiStatus report_spam(ManagedChat& chat, std::string_view text) {
    const RawInputPeer user = next_user(text);
    const int32_t message_id = next_number(text);
    // A missing message id is refused here without a call.
    return message_id != 0 ? api_channels_report_spam(main_connection(), chat.peer, message_id, user) : API_ERR_BAD_ARG;
}

/// "H" for hidden members or "A" for anti-spam, a blank, and "1" for on.
ApiStatus set_member_switch(ManagedChat& chat, std::string_view text) {
    // A name other than these two is a bad argument. Any state that does not start with "1" turns
    // the switch off.
    const auto [name, state] = split_once(text, ' ');
    if (name == "H")
        return api_channels_toggle_participants_hidden(main_connection(), chat.peer, state.starts_with('1'));
    if (name == "A")
        return api_channels_toggle_anti_spam(main_connection(), chat.peer, state.starts_with('1'));
    return API_ERR_BAD_ARG;
}

/// "message"
ApiStatus report_false_positive(ManagedChat& chat, std::string_view text) {
    return api_channels_report_anti_spam_false_positive(main_connection(), chat.peer, next_number(text));
}

/// "user rank", with 0 for the account itself.
ApiStatus set_rank(ManagedChat& chat, std::string_view text) {
    // 0 has to be told apart from a user here, as it means the account itself and would not give a
    // user to address.
    const uint64_t user_id = next_id(text);
    const RawInputPeer user = user_id == 0 ? RawInputPeer::self() : wk_peer_input_user(user_id);
    return api_messages_edit_participant_rank(main_connection(), chat.peer, user, rank_in(text));
}

ApiStatus convert_to_gigagroup(ManagedChat& chat, std::string_view) {
    return api_channels_convert_to_gigagroup(main_connection(), chat.peer);
}

// Maps each action to its handler, all with the same signature. share_contact is not listed,
// because wk_chat_profile_action sends it off before a ManagedChat is made. A new action needs an
// entry here or perform refuses it.
constexpr std::pair<ProfileAction, ApiStatus (*)(ManagedChat&, std::string_view)> actions[] = {
    {ProfileAction::block, set_blocked<true>},
    {ProfileAction::unblock, set_blocked<false>},
    {ProfileAction::delete_contact, delete_contact},
    {ProfileAction::edit_contact, edit_contact},
    {ProfileAction::add_members, add_members},
    {ProfileAction::report, report_peer},
    {ProfileAction::remove_member, remove_member},
    {ProfileAction::promote_member, promote_member},
    {ProfileAction::restrict_member, restrict_member},
    {ProfileAction::edit_chat, wk_chat_edit_settings},
    {ProfileAction::join, join},
    {ProfileAction::answer_join_request, answer_join_request},
    {ProfileAction::set_reactions, set_reactions},
    {ProfileAction::set_default_rights, set_default_rights},
    {ProfileAction::report_spam, report_spam},
    {ProfileAction::set_member_switch, set_member_switch},
    {ProfileAction::report_false_positive, report_false_positive},
    {ProfileAction::set_rank, set_rank},
    {ProfileAction::convert_to_gigagroup, convert_to_gigagroup},
};

ApiStatus perform(ManagedChat& chat, ProfileAction kind, std::string_view text) {
    for (const auto& [listed, action] : actions) {
        if (listed == kind)
            return action(chat, text);
    }
    return API_ERR_BAD_ARG;
}

/// "target-dialog". The card is kept in the outbox and shown in the target chat at once, as a text is: it goes as soon
/// as the service can take it, and a kill meanwhile loses nothing. The answer tells only whether it was kept; a
/// refusal of the service is told later by the outbox, as this action's.
void share_contact(WorkerMsg& command) {
    const DialogEntry* row = worker_dialog(command.a);
    const TlUser* user = row && row->peer.kind == PeerKind::user ? wk_peer_find_user(row->peer.id) : nullptr;
    std::string_view text = command_text(command);
    const DialogIndex target = next_number(text);
    const bool kept =
        user && !user->phone.empty() && wk_send_prepare(target)
        && wk_outbox_keep_contact(
            target,
            {.user_id = user->id, .phone = user->phone, .first_name = user->first_name, .last_name = user->last_name});
    if (!kept)
        worker_report("Profil-Aktion %ld: nicht aufgenommen", command.b);
    worker_post_event(WEVT_PROFILE_ACTION_DONE,
                      {.a = command.a, .b = command.b, .rc = kept ? API_OK : API_ERR_BAD_ARG, .text = kept ? "" : "?"});
    // Sent after the answer is posted, so that the window hears first that the card was kept, and
    // later of a refusal.
    if (kept)
        wk_outbox_send_kept();
}

void wk_chat_profile_action(WorkerMsg& command) {
    const ProfileAction kind{command.b};
    if (kind == ProfileAction::share_contact)
        return share_contact(command);
    // Not const, since an action may convert the group and change its peer.
    auto chat = ManagedChat::of(command.a);
    const ApiStatus status = chat ? perform(*chat, kind, command_text(command)) : API_ERR_BAD_ARG;
    const bool failed = !status.ok() && status.rc != continued_by_invite;
    if (failed)
        worker_report("Profil-Aktion %ld: %s", command.b, error_or(status, "fehlgeschlagen"));
    // The text is empty on success and when an invite check takes over; in that second case the
    // result code alone tells the window.
    worker_post_event(WEVT_PROFILE_ACTION_DONE,
                      {.a = command.a, .b = kind, .rc = status.rc, .text = failed ? error_or_unknown(status) : ""});
    // Runs whatever the result, because some invitees may have been refused for privacy while
    // another failed for a different reason.
    if (chat && kind == ProfileAction::add_members)
        wk_chat_invite_restricted(command.a);
}

} // namespace

void register_profile_actions(WorkerRegistry& registry) {
    registry.on_command(WCMD_PROFILE_ACTION, wk_chat_profile_action);
    // A contact card is kept and shown at once while the service is slow, as a text is; only a topic still to be made
    // needs the service first.
    registry.take_during_calls(WCMD_PROFILE_ACTION, [](const WorkerMsg& command) {
        if (ProfileAction{command.b} != ProfileAction::share_contact || !worker_logged_in())
            return false;
        // A view of its own, so reading the target here leaves the command's text whole for
        // share_contact. An unknown target is not taken early.
        std::string_view text = command_text(command);
        const DialogEntry* row = worker_dialog(next_number(text));
        return row && row->thread_id != pending_topic_thread;
    });
    // Runs after commands, so an unanswered block is looked at again once the worker has handled
    // something.
    registry.on_after_command.add(learn_uncertain_blocks);
    // The entries hold dialog indexes, which mean nothing once the dialogs are cleared.
    registry.on_dialogs_cleared.add([] { uncertain_blocks.clear(); });
}
