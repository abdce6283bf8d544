// Saving the settings page of a group or channel: one step, and at least one request, for each changed setting.

#include "api/chat_settings.h"
#include "api/usernames.h"
#include "base/ascii.h"
#include "worker/admin/managed_chat.h"
#include "worker/dialogs/rows.h"
#include "worker/updates/pump.h"

#include <algorithm>

namespace {

constexpr size_t title_size = 2048;
constexpr size_t about_size = 4096;
// Counted in the incoming text, before its conversion to UTF-8, so the converted name can take
// more bytes than this.
constexpr size_t longest_username = 63;
// Kept apart from 0, which is a real price: messages are then allowed and cost nothing.
constexpr int64_t no_price = -1;
// The closing null is needed, because find_first_of reads the array as a C string.
constexpr char part_marks[] = {username_order_mark, discussion_mark, message_price_mark, '\0'};

// One parsed request. The chat is held by reference, so a step that gets a const Edit can still
// convert the group, and the steps after it work on the converted chat. The ManagedChat must
// outlive the Edit.
struct Edit {
    ManagedChat& chat;
    Flags<ChatEdit> flags{};
    std::string title{};
    std::string about{};
    std::string username{};
    std::string username_order{};
    uint64_t discussion_chat = 0;
    bool uncover_history = false;
    int64_t price = no_price;

    bool has(ChatEdit flag) const { return flags.has(flag); }

    /// After a success, notes a switch's new state in the chat's record.
    ApiStatus store(const ApiStatus& status, bool TlChat::*setting, bool state) const {
        // The status comes back unchanged, so a step can end with this call and still hand its
        // failure on.
        if (status.ok())
            chat.change_record([&](TlChat& record) { record.*setting = state; });
        return status;
    }
};

// Without a mark, find_first_of gives npos and substr keeps the whole text.
std::string_view up_to_mark(std::string_view text) {
    return text.substr(0, text.find_first_of(part_marks));
}

// The part ends at the next mark of whatever kind, so the marked parts can follow the username in
// any order.
std::string_view marked_part(std::string_view text, char mark) {
    return up_to_mark(split_once(text, mark).second);
}

// Takes the text apart at its tabs into flags, title, about and a tail. The tail begins with the
// username, which ends at the first mark; the username order, discussion group and price each
// stand behind a mark of their own.
Edit parse_edit(ManagedChat& chat, std::string_view text) {
    auto [flags, texts] = split_once(text, '\t');
    const auto [title, after_title] = split_once(texts, '\t');
    const auto [about, tail] = split_once(after_title, '\t');
    // Not const, because next_id takes the id off the front and next_number goes on from there.
    // Initializers in braces run in the order written, so discussion_chat must stay ahead of
    // uncover_history: an id followed by 1 gives that id and true.
    std::string_view discussion = marked_part(tail, discussion_mark);
    // An empty part means no price, and the max below lifts lower numbers to -1: -5 becomes
    // no_price, while 0 and 25 stay as they are.
    const std::string_view price = marked_part(tail, message_price_mark);
    return {.chat = chat,
            .flags = Flags<ChatEdit>::from_bits(static_cast<uint32_t>(next_number(flags))),
            .title = txt_to_utf8(title, title_size),
            .about = txt_to_utf8(about, about_size),
            .username = txt_to_utf8(cut_text(up_to_mark(tail), longest_username)),
            .username_order = txt_to_utf8(marked_part(tail, username_order_mark)),
            .discussion_chat = next_id(discussion),
            .uncover_history = next_number(discussion) != 0,
            .price = price.empty() ? no_price : std::max(worker_scan_i64(price), no_price)};
}

// The service's answer is not passed on, so a refused order does not keep the later steps from
// running.
ApiStatus reorder_usernames(const Edit& edit) {
    if (edit.chat.peer.is_channel())
        api_channels_reorder_usernames(main_connection(), edit.chat.peer, edit.username_order);
    return API_OK;
}

ApiStatus set_username(const Edit& edit) {
    // A basic group has no username to remove. Going on would turn it into a supergroup for
    // nothing.
    if (edit.chat.peer.is_chat() && edit.username.empty())
        return API_OK;
    // Only channels and supergroups can have a username, so the conversion comes first, and its
    // failure is reported like one of the username itself.
    ApiStatus status = edit.chat.become_supergroup();
    if (status.ok())
        status = api_channels_update_username(main_connection(), edit.chat.peer, edit.username, UsernameRequest::set);
    // The prefix lets the GUI show the error at the username field.
    if (!status.ok() && !contains(status.error, "USERNAME_NOT_MODIFIED"))
        return {status.rc, "U:" + status.error};
    // Also reached on USERNAME_NOT_MODIFIED: the service has this name already, so the record is
    // brought in line and the step counts as done.
    edit.chat.change_record([&](TlChat& record) { record.username = edit.username; });
    return API_OK;
}

// Goes through the dialog list to get a peer that requests can use. An unknown id or a basic group
// gives an empty peer, which link_discussion refuses when a link was asked for.
RawInputPeer known_channel(uint64_t id) {
    const TlChat* known = wk_peer_find_chat(id);
    const RawInputPeer peer = known ? wk_peer_input_peer(wk_dlg_add_chat(TlChat(*known))).peer : RawInputPeer{};
    return peer.is_channel() ? peer : RawInputPeer{};
}

// Links a channel and its discussion group, or parts them when the id is 0. The edited chat can be
// either end of the link.
ApiStatus link_discussion(const Edit& edit) {
    const RawInputPeer& own = edit.chat.peer;
    if (!own.is_channel())
        return API_OK;
    const bool links = edit.discussion_chat != 0;
    // For unlinking, the other side stays an empty peer, which is what the request then carries in
    // its place.
    const RawInputPeer other = links ? known_channel(edit.discussion_chat) : RawInputPeer{};
    if (links && !other.valid())
        return API_ERR_BAD_ARG;

    // The request takes the broadcast channel first and the group second, so the edited chat's own
    // kind decides on which side it goes.
    const bool is_broadcast = edit.chat.record().is_broadcast;
    ApiStatus status;
    // A group that hides its history from new members can't be linked, so the history is uncovered
    // first, and the link is not tried if that fails.
    if (links && is_broadcast && edit.uncover_history)
        status = api_channels_toggle_pre_history_hidden(main_connection(), other, false);
    if (status.ok())
        status = is_broadcast ? api_channels_set_discussion_group(main_connection(), own, other)
                              : api_channels_set_discussion_group(main_connection(), other, own);
    // The link shows on both chats, so the other record changes too. The last line then notes the
    // state of the edited chat, for linking and unlinking alike.
    if (status.ok() && links)
        wk_chat_change_record(other.peer(), [](TlChat& record) { record.has_link = true; });
    return edit.store(status, &TlChat::has_link, links);
}

ApiStatus set_message_price(const Edit& edit) {
    if (!edit.chat.peer.is_channel())
        return API_OK;
    // A price of 0 allows messages and records 0 stars; 25 allows them and records 25; no_price
    // forbids them and also records 0.
    const bool allowed = edit.price != no_price;
    const ApiStatus status =
        api_channels_update_paid_messages_price(main_connection(), edit.chat.peer, allowed, edit.price);
    if (status.ok()) {
        // The price belongs to the linked chat for direct messages if the channel has one,
        // otherwise to the edited chat. Whether messages are allowed is noted on the edited chat
        // in both cases.
        const uint64_t direct_messages = edit.chat.record().linked_monoforum_id;
        wk_chat_change_record(direct_messages != 0 ? channel_ref(direct_messages) : edit.chat.ref(),
                              [&](TlChat& record) { record.send_paid_messages_stars = allowed ? edit.price : 0; });
    }
    return edit.store(status, &TlChat::broadcast_messages_allowed, allowed);
}

// The request carries title and about as optional values; nullopt stands for the one this step
// leaves alone, while an empty text is still a text to set.
ApiStatus set_title(const Edit& edit) {
    return api_messages_edit_chat_title(main_connection(), edit.chat.peer, edit.title, std::nullopt);
}

ApiStatus set_about(const Edit& edit) {
    return api_messages_edit_chat_title(main_connection(), edit.chat.peer, std::nullopt, edit.about);
}

ApiStatus set_history(const Edit& edit) {
    const bool hidden = edit.has(ChatEdit::history_hidden);
    // Hiding asks nothing of a basic group, so it is not converted for that. Showing the history
    // needs a supergroup.
    if (edit.chat.peer.is_chat() && hidden)
        return API_OK;
    if (const ApiStatus status = edit.chat.become_supergroup(); !status.ok())
        return status;
    return api_channels_toggle_pre_history_hidden(main_connection(), edit.chat.peer, hidden);
}

ApiStatus set_forum(const Edit& edit) {
    const bool on = edit.has(ChatEdit::forum_on);
    // Tabs mean something only in a forum. With forum_tabs set but forum_on clear, both go out,
    // and are recorded, as false.
    const bool tabs = on && edit.has(ChatEdit::forum_tabs);
    const ApiStatus status = api_channels_toggle_flags(main_connection(), edit.chat.peer, on, tabs);
    edit.store(status, &TlChat::forum_tabs, tabs);
    return edit.store(status, &TlChat::is_forum, on);
}

ApiStatus set_signatures(const Edit& edit) {
    const bool on = edit.has(ChatEdit::signatures_on);
    // Profiles depend on signatures in the same way: turning signatures off clears both.
    const bool profiles = on && edit.has(ChatEdit::signature_profiles);
    const ApiStatus status = api_channels_toggle_signatures(main_connection(), edit.chat.peer, on, profiles);
    edit.store(status, &TlChat::signature_profiles, profiles);
    return edit.store(status, &TlChat::signatures, on);
}

// The request, the flag with the new state and the record's field are template arguments, so each
// use is a plain function that fits Step::perform.
template <auto toggle, ChatEdit state, bool TlChat::*setting>
ApiStatus set_switch(const Edit& edit) {
    return edit.store(toggle(main_connection(), edit.chat.peer, edit.has(state)), setting, edit.has(state));
}

// Stands outside set_switch because its request takes a second state, for_links, which is not
// noted in the record.
ApiStatus set_join_request(const Edit& edit) {
    const bool on = edit.has(ChatEdit::join_request_on);
    const bool for_links = edit.has(ChatEdit::join_request_for_links);
    return edit.store(api_channels_toggle_join_request(main_connection(), edit.chat.peer, on, for_links),
                      &TlChat::join_request, on);
}

// The setting flag says that something was changed; the new state of a switch is in a separate
// flag, which perform reads. The table's order is the order of the requests, so a conversion in
// the username step comes before the steps that skip basic groups.
struct Step {
    ChatEdit setting;
    ApiStatus (*perform)(const Edit&);
    bool posts_row = true;
};

/// A new title's row comes with the service message about it.
constexpr Step steps[] = {
    {ChatEdit::username_order, reorder_usernames, false},
    {ChatEdit::username, set_username},
    {ChatEdit::discussion, link_discussion},
    {ChatEdit::message_price, set_message_price},
    {ChatEdit::title, set_title, false},
    {ChatEdit::about, set_about, false},
    {ChatEdit::history, set_history},
    {ChatEdit::forum, set_forum},
    {ChatEdit::autotranslation,
     set_switch<api_channels_toggle_autotranslation, ChatEdit::autotranslation_on, &TlChat::autotranslation>},
    {ChatEdit::signatures, set_signatures},
    {ChatEdit::protection, set_switch<api_messages_toggle_no_forwards, ChatEdit::protection_on, &TlChat::noforwards>},
    {ChatEdit::join_to_send,
     set_switch<api_channels_toggle_join_to_send, ChatEdit::join_to_send_on, &TlChat::join_to_send>},
    {ChatEdit::join_request, set_join_request},
};

} // namespace

ApiStatus wk_chat_edit_settings(ManagedChat& chat, std::string_view text) {
    // Two tabs are enough for flags, title and about. The tail behind a third one may be missing,
    // which leaves the username and the marked parts empty.
    if (std::ranges::count(text, '\t') < 2)
        return API_ERR_BAD_ARG;
    const Edit edit = parse_edit(chat, text);
    ApiStatus status;
    bool posts_row = false;
    for (const Step& step : steps) {
        if (!edit.has(step.setting))
            continue;
        // Noted for failed and skipped steps too, so after an error the row is posted again from
        // what the record really holds.
        posts_row = posts_row || step.posts_row;
        // The first failure stops all later requests, but the loop goes on to gather posts_row.
        if (status.ok())
            status = step.perform(edit);
    }
    if (posts_row)
        wk_dlg_post_row(chat.dialog);
    if (status.rc == API_ERR_TRANSPORT)
        worker_fetch_missed(chat.dialog); // what was made meanwhile comes with the chat's updates
    return status;
}
