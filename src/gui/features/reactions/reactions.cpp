/*
 * Gathers what the reactions feature needs to know about the open chat and runs the actions that
 * are posted to it. Chat hooks fill one shared state, which the feature's other parts reach
 * through reactions(). An action does not run where it is posted: reactions_post marks its bit and
 * raises the return id, and reactwin_handle later works through the marked bits.
 */
#include "gui/features/reactions/reactions.h"

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/features/reactions/reactions_state.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"

namespace {

ReactionsState state;

// A channel row counts as a supergroup whether or not it broadcasts. A peer kind that is none of
// the three gives ChatKind::none.
ChatKind kind_of(const ChatListRow& row) {
    if (row.is_user())
        return ChatKind::user;
    if (row.kind == PeerKind::chat)
        return ChatKind::basic_group;
    return row.kind == PeerKind::channel ? ChatKind::supergroup : ChatKind::none;
}

void take_row(const ChatListRow& row) {
    state.default_banned = row.default_banned_rights.bits();
    state.is_public = !row.username.empty();
    state.member_count = row.member_count;
}

void reactwin_set_chat(DialogIndex chat) {
    const ChatListRow* row = chat == no_dialog ? nullptr : gui_chat_row(chat);
    state.current_dialog = row ? chat : no_dialog;
    state.kind = row ? kind_of(*row) : ChatKind::none;
    state.chat_flags = row ? row->flags : Flags<RowFlag>{};
    state.chat_title = row ? row->title.view() : "";
    if (row)
        take_row(*row);
    // Compared after current_dialog has changed, so a member window that was opened for another
    // chat closes when the chat is left.
    if (state.member.window && state.member.dialog != state.current_dialog)
        reactwin_close_member();
}

void reactwin_update_chat(DialogIndex chat) {
    // While no chat is open, current_dialog is no_dialog as well and would match, hence the second
    // test.
    if (chat != state.current_dialog || chat == no_dialog)
        return;
    if (const ChatListRow* row = gui_chat_row(chat)) {
        take_row(*row);
        // The stored right to ban follows the row's creator and ban flags.
        const bool may_ban = row->flags.has_any({RowFlag::creator, RowFlag::can_ban});
        state.chat_flags.set(RowFlag::can_ban, may_ban);
    }
}

bool has(uint32_t bits, ReactAction action) {
    return (bits & to_underlying(action)) != 0;
}

/// Each bit once, in a fixed order, however many clicks came between two passes.
void reactwin_handle() {
    // Emptied before the work, so an action that a handler below posts keeps its bit for the next
    // pass.
    const uint32_t bits = std::exchange(state.pending, 0);
    if (has(bits, ReactAction::open_list) && reactwin_open_list())
        reactions_list_shown();
    if (has(bits, ReactAction::member_actions))
        reactwin_open_member(state.target_dialog, state.target_msg_id, state.target);
    if (has(bits, ReactAction::read_prompt))
        reactwin_read_prompt();
    if (has(bits, ReactAction::list_click) && state.list_open)
        reactwin_list_click();
    if (has(bits, ReactAction::list_more) && (!has(bits, ReactAction::list_click) || state.list_open)
        && state.list_open)
        reactwin_load_more();
    if (has(bits, ReactAction::option_click))
        reactwin_option_click();
    if (has(bits, ReactAction::delete_button))
        reactwin_delete_button();
    // Last, so that a close posted together with an opening (0x02 and 0x80, 0x82 in all) is
    // handled after it.
    if (has(bits, ReactAction::window_close))
        reactwin_close_member();
}

} // namespace

ReactionUser reaction_user(const ListedPeer& peer, std::string_view emoji) {
    ReactionUser user;
    user.peer_key = peer.peer_key;
    user.id_text = peer.id_text.view();
    user.name = peer.name.view();
    user.emoji = emoji;
    user.status = peer.status_kind;
    user.last_seen = peer.status_time;
    user.is_bot = peer.bot;
    user.is_self = peer.self;
    return user;
}

ReactionsState& reactions() {
    return state;
}

void reactions_post(ReactAction action) {
    state.pending |= to_underlying(action);
    app_return_id(RID_REACTIONS_ACTION);
}

void register_reactions(Registry& app) {
    app.owns(state);
    app.on(chat_opened, reactwin_set_chat);
    app.on(chat_closed, [] { reactwin_set_chat(no_dialog); });
    app.on(chat_row_updated, reactwin_update_chat);
    app.on_id(RID_REACTIONS_ACTION, reactwin_handle);
    register_reaction_popups(app);
    register_reaction_list(app);
    register_member_actions(app);
}
