/*
 * Resolves invite links and joins through them. Checking a hash ends in one of three ways: the
 * invite's details are posted, a chat that may be previewed is opened and its hash remembered for
 * joining, or a chat the account is already in is opened. Joining adds the chat, reloads its row
 * and then has it opened. The last preview and the last invite photo are kept per thread for other
 * parts of the worker to ask for, until logout.
 */
#include "worker/dialogs/invites.h"

#include "api/joining.h"
#include "base/ascii.h"
#include "tl/flag_bits.h"
#include "worker/dialogs/opening.h"
#include "worker/protocol/dialogs.h"
#include "worker/request.h"
#include "worker/text/formats.h"

namespace {

// Longer input from the GUI is cut to this before it goes to the service.
constexpr size_t longest_hash = 63;
constexpr std::string_view no_chat_error = "NO_CHAT";

// Mixed into the photo id by `fold_id` when the key is made.
constexpr uint32_t photo_key_salt = 0x494E5631; // "INV1"
/// The low bits of a photo's key are fixed, which keeps it apart from 0 and from `InviteInfo::no_photo`.
constexpr uint32_t photo_key_mask = 0xF;
// Replaces the four masked bits, so the last hex digit of a photo key is always 8: a folded
// 0x12ABCDE7 becomes 0x12ABCDE8.
constexpr uint32_t photo_key_mark = 0x8;

struct InviteState {
    // 0 means that no chat is being previewed, and `preview_hash` then has no meaning. The two are
    // set together.
    uint64_t previewed_chat = 0;
    std::string preview_hash;
    PeerKey photo_key = 0;
    ImageJob photo;
};

thread_local InviteState state;

// Called once the account turns out to be in the chat, as the hash is then no longer needed. A
// preview of another chat stays.
void forget_preview_of(uint64_t chat_id) {
    if (state.previewed_chat == chat_id)
        state.previewed_chat = 0;
}

// There is room for one photo. Keeping a new one replaces the old, whose key then finds nothing
// unless both fold to the same value.
PeerKey keep_photo(const ChatInviteInfo::Photo& photo) {
    state.photo = {.id = photo.id,
                   .access_hash = photo.access_hash,
                   .dc = photo.dc,
                   .size_type = photo.size_type,
                   .file_reference = photo.file_reference};
    state.photo_key = (fold_id(static_cast<int64_t>(photo.id), photo_key_salt) & ~photo_key_mask) | photo_key_mark;
    return state.photo_key;
}

void post_invite(const ChatInviteInfo& invite, std::string_view hash, InviteCheck reason) {
    namespace bit = tl_flag::chat_invite;
    const auto has = [&](uint32_t flag) { return (invite.flags & flag) != 0; };

    InviteInfo info;
    // Supergroups can carry the channel flag as well, so only a channel that is no megagroup
    // counts as a broadcast.
    info.flags.set(InviteFlag::broadcast, has(bit::channel) && !has(bit::megagroup));
    info.flags.set(InviteFlag::needs_approval, has(bit::request_needed));
    info.flags.set(InviteFlag::from_join_attempt, reason == InviteCheck::by_join_attempt);
    // A subscription that can be refulfilled needs no new payment, so neither paid flag is set.
    // Otherwise the form id decides which of the two applies.
    if (has(bit::subscription_pricing) && !has(bit::can_refulfill_subscription))
        info.flags.set(has(bit::subscription_form_id) ? InviteFlag::paid_with_form : InviteFlag::paid_without_form);
    info.badge = badge_for(has(bit::verified), has(bit::scam), has(bit::fake));
    info.participants = invite.participants_count;
    // An invite without a photo leaves the kept one alone, so the key of an earlier invite still
    // works.
    info.photo_key = invite.photo ? keep_photo(*invite.photo) : InviteInfo::no_photo;
    // Each member is noted first, which gives the key that the GUI gets along with the name.
    for (const ChatInviteInfo::Member& member : invite.members)
        info.samples.push_back({worker_note_peer(user_ref(member.id)), wk_text_one_line(member.name)});
    info.title = wk_text_one_line(invite.title);
    info.about = txt_from_utf8(invite.about, TextFlag::multi_line);
    info.hash = hash;
    worker_post_event(WEVT_INVITE_INFO, {.data = attach(std::move(info))});
}

// An answer without an id or a title gives no usable row, and both callers report it as
// `no_chat_error`.
DialogIndex add_named_chat(const TlChat& chat) {
    return chat.id != 0 && !chat.title.empty() ? wk_dlg_add_chat(chat) : no_dialog;
}

void wk_chat_import_invite(WorkerMsg& command) {
    const std::string_view hash = cut_text(command.text, longest_hash);
    auto joined =
        worker_connected() ? api_messages_import_chat_invite(main_connection(), txt_to_utf8(hash)) : API_ERR_TRANSPORT;
    // Being in the chat already is no failure for the user: the check of the same hash finds the
    // chat and opens it.
    if (joined.rc == API_ERR_RPC && contains(joined.error, "USER_ALREADY_PARTICIPANT"))
        return wk_chat_check_invite(hash, InviteCheck::by_link);
    if (worker_report_failure("importChatInvite", joined))
        return worker_post_event(WEVT_INVITE_JOINED,
                                 {.a = command.a, .rc = joined.rc, .text = error_or_unknown(joined)});

    TlChat& chat = joined.value;
    forget_preview_of(chat.id);
    // Must come before the chat is added, since a row built from a chat marked as left gets none
    // of the member rights.
    chat.is_left = false;
    const DialogIndex dialog = add_named_chat(chat);
    if (dialog == no_dialog)
        return worker_post_event(WEVT_INVITE_JOINED, {.a = command.a, .rc = API_ERR_BAD_ARG, .text = no_chat_error});
    wk_chat_refresh_last_answer(chat);
    // Posts the row, so that the GUI has it when the event below asks to open it.
    wk_chat_reload_row(dialog);
    worker_post_event(WEVT_OPEN_DIALOG, {.a = dialog});
}

void check_link(WorkerMsg& command) {
    wk_chat_check_invite(cut_text(command.text, longest_hash), InviteCheck::by_link);
}

} // namespace

void wk_chat_check_invite(std::string_view hash, InviteCheck reason) {
    const auto checked =
        worker_connected() ? api_messages_check_chat_invite(main_connection(), txt_to_utf8(hash)) : API_ERR_TRANSPORT;
    if (worker_report_failure("checkChatInvite", checked))
        return worker_post_event(WEVT_INVITE_INFO, {.rc = checked.rc, .text = error_or_unknown(checked)});

    const ChatInviteInfo& invite = checked.value;
    // The account is outside and may not look in, so there is no row to open, only details to
    // show.
    if (invite.kind == ChatInviteInfo::Kind::invite)
        return post_invite(invite, hash, reason);
    if (invite.kind == ChatInviteInfo::Kind::preview) {
        // Remembered before the chat is opened, so that the hash is there for whoever asks once
        // the GUI shows it.
        state.previewed_chat = invite.chat.id;
        state.preview_hash = hash;
    } else {
        // The account is a member, so a preview left from before it joined must not offer the hash
        // again.
        forget_preview_of(invite.chat.id);
    }

    const DialogIndex dialog = add_named_chat(invite.chat);
    if (dialog == no_dialog)
        return worker_post_event(WEVT_INVITE_INFO, {.rc = API_ERR_BAD_ARG, .text = no_chat_error});
    wk_chat_open(dialog);
}

std::optional<std::string> wk_chat_preview_invite(uint64_t chat_id) {
    // The test for 0 matters because 0 is also the value of "no preview", which would otherwise
    // hand out an old or empty hash.
    return chat_id != 0 && chat_id == state.previewed_chat ? std::optional(state.preview_hash) : std::nullopt;
}

const ImageJob* wk_chat_invite_photo(PeerKey key) {
    // The pointer leads into the state of this thread. The next invite with a photo overwrites
    // what it points to, so copy the job if it has to last longer.
    return key != 0 && key == state.photo_key ? &state.photo : nullptr;
}

void register_invites(WorkerRegistry& registry) {
    registry.on_command(WCMD_CHECK_INVITE, check_link);
    registry.on_command(WCMD_IMPORT_INVITE, wk_chat_import_invite);
    // The next account must not get the preview hash or photo access of the one before.
    registry.on_logged_out.add([] { state = {}; });
}
