/*
 * Fills the information panel of a dialog, part by part, each part as an event of its own.
 * wk_hist_chat_info first posts a header from what the worker already knows, then asks the service
 * for the full information, and goes on with common chats and media counts for a user, or with the
 * online count and the members for a group. The thread's state remembers the last full information
 * of a chat, which wk_hist_loaded_chat_full lends to others, and the group whose online count is
 * asked for again on ticks.
 */
#include "worker/info/chat_info.h"

#include "api/members.h"
#include "api/peer_info.h"
#include "api/peer_lookup.h"
#include "api/search.h"
#include "base/ascii.h"
#include "texts/messages.h"
#include "tl/flag_bits.h"
#include "tl/participants.h"
#include "worker/dialogs/rows.h"
#include "worker/history/emitter.h"
#include "worker/history/message_content.h"
#include "worker/info/chat_summary.h"
#include "worker/info/member_rows.h"
#include "worker/peers/names.h"
#include "worker/peers/records.h"
#include "worker/protocol/chat_info.h"
#include "worker/request.h"
#include "worker/text/formats.h"

#include <algorithm>

namespace {

constexpr size_t most_listed_peers = 100;
constexpr int ticks_per_online_count = 2;

struct InfoState {
    DialogIndex counted_dialog = no_dialog; ///< The group whose online members are counted again and again.
    int ticks = 0;

    // Tells whose information loaded_full is; it counts only while loaded_full.decoded is set.
    PeerRef loaded_chat;
    TlChatFull loaded_full;
};
thread_local InfoState state;

enum class OwnChat { as_saved_messages, as_user };

// The own account can be shown in two ways. As saved messages it merely loses its username and
// gets no phone; as a user, the row that was built for saved messages is turned into that of a
// person, with the flags swapped and the names filled in anew.
void show_user(ChatListRow& row, const TlUser& user, OwnChat own_chat) {
    if (user.is_self && own_chat == OwnChat::as_saved_messages)
        return row.username.clear();
    row.phone = user.phone;
    if (user.is_self) {
        row.flags.clear(RowFlag::saved_messages);
        row.flags.set(RowFlag::self);
        row.short_name.clear();
        wk_peer_fill_user_row(row, user);
    }
}

void post_header(DialogIndex dialog, PeerRef peer, OwnChat own_chat) {
    auto row = wk_dlg_build_row(dialog, nullptr);
    const TlChat* chat = wk_peer_find_chat(peer);
    if (const TlUser* user = row->is_user() ? wk_peer_find_user(peer.id) : nullptr)
        show_user(*row, *user, own_chat);
    else if (chat)
        row->member_count = chat->participants_count;
    // Read here because the row is moved into the event below. It is false when show_user has
    // turned the own chat into a user, so the hook for saved messages does not run then.
    const bool is_saved_messages = row->has(RowFlag::saved_messages);

    worker_post_event(WEVT_CHAT_INFO, {.a = dialog, .data = std::move(row)});
    if (chat)
        worker_post_event(WEVT_CHAT_INFO_TITLE, {.a = dialog, .text = wk_text_one_line(chat->title)});
    if (is_saved_messages)
        worker_registry().on_saved_chat_shown.run(dialog);
}

void post_bot_description(DialogIndex dialog, PeerRef bot, std::optional<TlMessage> description) {
    std::unique_ptr<CVChatMsg> record;
    // Without a text or media the event still goes out, with no record in it, so a bot without a
    // description is answered too.
    if (description && (!description->text.empty() || description->has_media)) {
        // The description comes without a sender; with the bot as peer and author it can be built
        // like any message of the chat.
        description->peer = description->from = bot;
        description->has_from = true;
        record = wk_hist_build_message(*description, dialog);
        const std::string_view heading = cat_text(Text::what_can_this_bot_do);
        wk_hist_prepend_heading(*record, heading, heading.size());
    }
    worker_post_event(WEVT_CHAT_INFO_MSG, {.a = dialog, .data = std::move(record)});
}

void post_bot_info(DialogIndex dialog, const RawInputPeer& peer, const TlUser& bot, const BotRights& rights) {
    BotInfo info;
    info.flags.set(BotFlag::has_help, rights.has_help);
    info.flags.set(BotFlag::has_settings, rights.has_settings);
    info.flags.set(BotFlag::has_privacy, rights.has_privacy);
    info.flags.set(BotFlag::has_main_app, bot.bot_has_main_app);
    info.flags.set(BotFlag::no_groups, bot.bot_nochats);
    // The flag tells whether rights were given at all: a value of 0 and no value both lead to
    // empty rights below, but only the first sets the flag.
    info.flags.set(BotFlag::wants_group_rights, rights.group_admin_rights.has_value());
    info.flags.set(BotFlag::wants_channel_rights, rights.channel_admin_rights.has_value());
    info.group_rights = Flags<AdminRight>::from_bits(rights.group_admin_rights.value_or(0));
    info.channel_rights = Flags<AdminRight>::from_bits(rights.channel_admin_rights.value_or(0));
    info.privacy_url = rights.privacy_url;
    // The total counts, not the length of the list that came back, which is limited to 100. If the
    // request fails, the field keeps its default.
    if (const auto similar = api_bots_get_bot_recommendations(main_connection(), peer, most_listed_peers); similar.ok())
        info.similar_bots = similar.value.total;
    worker_post_event(WEVT_BOT_INFO, {.a = dialog, .data = attach(info)});
}

void post_full_info(DialogIndex dialog, const RawInputPeer& peer, const PeerFullInfo& info) {
    if (!info.about.empty())
        worker_post_event(WEVT_CHAT_INFO_ABOUT, {.a = dialog, .text = txt_from_utf8(info.about, TextFlag::multi_line)});
    // An answer without decoded chat information leaves the remembered one as it was, so that it
    // still belongs to loaded_chat.
    if (info.chat_full.decoded) {
        state.loaded_chat = peer.peer();
        state.loaded_full = info.chat_full;
        wk_hist_post_chat_summary(dialog, peer, info);
    }
    if (const TlUser* user = peer.is_user() ? wk_peer_find_user(peer.id()) : nullptr; user && user->is_bot) {
        post_bot_description(dialog, peer.peer(), info.bot_description);
        post_bot_info(dialog, peer, *user, info.bot);
    }
}

void post_common_chats(DialogIndex dialog, const RawInputPeer& user, bool is_blocked) {
    const auto common = api_messages_get_common_chats(main_connection(), user, most_listed_peers);
    // A failure gives an empty text instead of a number, and the event is posted all the same,
    // since it also carries whether the user is blocked.
    const std::string count = common.ok() ? std::to_string(common.value.total) : "";
    worker_post_event(WEVT_CHAT_INFO_COMMON_CHATS, {.a = dialog, .b = is_blocked, .text = count});
}

void post_media_counts(DialogIndex dialog, const RawInputPeer& peer) {
    const ApiValue<MediaTabCounters> counters = api_messages_get_search_counters(main_connection(), peer);
    if (!counters.ok())
        return;
    // The counts go out in the order of the answer with single spaces between them: 3, 0 and 12
    // become "3 0 12".
    std::string text;
    for (const int32_t count : counters.value)
        text += (text.empty() ? "" : " ") + std::to_string(count);
    worker_post_event(WEVT_CHAT_INFO_MEDIA_COUNTS, {.a = dialog, .text = text});
}

// Asked when the panel opens, on ticks, and when the service is heard again. A failure posts
// nothing, and a negative count is shown as 0.
void wk_hist_answer_online_count(DialogIndex dialog) {
    const auto peer = request_peer(dialog);
    if (!peer)
        return;
    if (const ApiValue<int32_t> online = api_messages_get_onlines(main_connection(), *peer); online.ok())
        worker_post_event(WEVT_ANSWER_ONLINE_COUNT, {.a = dialog, .b = std::max(online.value, 0)});
}

void post_list_problem(DialogIndex dialog, ListProblem problem, std::string_view text = {}) {
    worker_post_event(WEVT_LIST_ROW, {.a = dialog, .b = problem, .text = text});
}

void post_members_failure(DialogIndex dialog, const ApiStatus& status) {
    if (status.error.empty())
        worker_report("getParticipants Fehler rc=%d", status.rc);
    else
        worker_report("getParticipants: %s", status.error);

    // The error is searched for the known names, so text around them does no harm. Whatever
    // matches neither is shown as it came.
    if (contains(status.error, "CHAT_ADMIN_REQUIRED"))
        post_list_problem(dialog, ListProblem::admin_required);
    else if (contains(status.error, "CHANNEL_PRIVATE"))
        post_list_problem(dialog, ListProblem::private_channel);
    else
        post_list_problem(dialog, ListProblem::other, error_or_code(status));
    // The list is closed after a failure as well, with the code in rc, so that the receiver is not
    // left waiting for more rows.
    worker_post_event(WEVT_LIST_DONE, {.a = dialog, .rc = status.rc});
}

/// A row's id is its place in `connection.members`, by which later changes of status name it.
void post_member_rows(DialogIndex dialog, PeerRef chat) {
    // Sorted in place and not as a copy, because the rows' ids are positions in this very vector.
    std::vector<TlUser>& members = main_connection().members;
    // Taken once for the whole sort: if the time moved between two comparisons, the order could
    // contradict itself. The latest seen come first, and equals keep the order of the answer.
    const UnixTime now = worker_now();
    std::ranges::stable_sort(members, std::greater(),
                             [&](const TlUser& user) { return worker_user_last_seen(user, now); });

    // The answer's users include those who have merely invited or promoted a member.
    const std::span<const uint64_t> ids = tl_last_participants();
    // Users who are left out still use up a position: if the second of three is no participant,
    // the rows get the ids 0 and 2. Without a list of participants, all are shown.
    for (int32_t position = 0; position < std::ssize(members); ++position) {
        const TlUser& user = members[position];
        if (ids.empty() || std::ranges::count(ids, user.id) != 0)
            worker_post_event(WEVT_LIST_ROW, {.a = dialog, .data = wk_chat_member_row(user, position, chat)});
    }
}

void post_members(DialogIndex dialog, const RawInputPeer& peer) {
    const TlChat* chat = wk_peer_find_chat(peer.peer());
    // A channel cannot be asked for its members without an access hash, so the list is closed at
    // once with a row that says so.
    if (peer.is_channel() && !(chat && chat->has_access_hash)) {
        post_list_problem(dialog, ListProblem::no_member_list);
        return worker_post_event(WEVT_LIST_DONE, {.a = dialog});
    }
    MtpConnection& connection = main_connection();
    if (const ApiStatus status = api_peer_get_members(connection, peer); !status.ok())
        return post_members_failure(dialog, status);
    if (connection.members.empty())
        post_list_problem(dialog, ListProblem::empty);
    post_member_rows(dialog, peer.peer());
    // The total is the connection's own figure and can differ from the number of rows posted.
    worker_post_event(WEVT_LIST_DONE, {.a = dialog, .b = connection.member_total});
}

void wk_hist_chat_info(WorkerMsg& command) {
    const DialogIndex dialog = command.a;
    if (!worker_connected() || !worker_dialog(dialog))
        return;
    // A copy, as the row it comes from may move or go while the requests below are under way.
    const PeerRef subject = worker_dialog(dialog)->peer;
    // Reset before anything else, so that ticks stop asking for the group shown before; only a
    // group sets it again below.
    state.counted_dialog = no_dialog;
    // A command text that starts with 'u' asks for the own account as a user. The header needs no
    // answer from the service, so it goes out before the first request.
    post_header(dialog, subject, command.text.view().starts_with('u') ? OwnChat::as_user : OwnChat::as_saved_messages);

    const auto peer = request_peer(dialog);
    if (!peer)
        return;
    const ApiValue<PeerFullInfo> info = api_peer_get_full_info(main_connection(), *peer);
    // A failure here does not end the work: the parts below have requests of their own.
    if (info.ok())
        post_full_info(dialog, *peer, info.value);

    if (peer->is_user()) {
        if (!wk_peer_is_self(subject))
            post_common_chats(dialog, *peer, info.value.flags & tl_flag::user_full::blocked);
        post_media_counts(dialog, *peer);
    } else if (const TlChat* chat = wk_peer_find_chat(subject); !chat || !chat->is_broadcast) {
        // Reached for groups and for chats that the worker has no record of, but not for broadcast
        // channels. The count is asked for now, and from 0 the next one comes with the second
        // tick.
        state.counted_dialog = dialog;
        state.ticks = 0;
        wk_hist_answer_online_count(dialog);
        post_members(dialog, *peer);
    }
}

void load_translation_setting(WorkerMsg& command) {
    const auto peer = request_peer(command.a);
    // A dialog without a peer is answered too, with API_ERR_BAD_ARG in rc, so each command gets
    // its WEVT_BOT_INFO_DONE.
    const auto info = peer ? api_peer_get_full_info(main_connection(), *peer) : API_ERR_BAD_ARG;
    worker_post_event(WEVT_BOT_INFO_DONE, {.a = command.a, .b = info.value.translations_disabled, .rc = info.rc});
}

void count_online_members() {
    // The order of the tests matters: ticks are counted only while a group is watched.
    if (state.counted_dialog != no_dialog && ++state.ticks % ticks_per_online_count == 0)
        wk_hist_answer_online_count(state.counted_dialog);
}

/// The count heard before the service fell silent is old, and the GUI has dropped it: it is asked for at once.
void count_online_members_again() {
    if (state.counted_dialog != no_dialog)
        wk_hist_answer_online_count(state.counted_dialog);
}

} // namespace

// The pointer leads into the state of the calling thread: it is good only there, and the contents
// change when another chat's information is loaded or the dialogs are cleared. Use it at once and
// do not keep it.
const TlChatFull* wk_hist_loaded_chat_full(PeerRef chat) {
    return state.loaded_full.decoded && state.loaded_chat == chat ? &state.loaded_full : nullptr;
}

void register_chat_info(WorkerRegistry& registry) {
    registry.on_command(WCMD_CHAT_INFO, wk_hist_chat_info);
    registry.on_command(WCMD_BOT_INFO, load_translation_setting);
    registry.on_tick.add(count_online_members);
    registry.on_heard_again.add(count_online_members_again);
    registry.on_dialogs_cleared.add([] { state = {}; });
}
