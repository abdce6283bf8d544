// The wide button that takes the input's place where the user has something else to do first.

#include "core/latin1_case.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/features/compose/compose_state.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/info_hooks.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/editor/panel_button.h"
#include "texts/compose.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/chat_settings.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/profile_actions.h"
#include "worker/protocol/records/sending.h"

namespace {

enum class BarAction { none, mute, start_bot, unblock, join, open_source, explain_hidden_authors };

// What the button shows and does. Comparing two of these tells gui_compose_bar_mode() whether any
// widget needs touching.
struct ActionBar {
    BarAction action = BarAction::none;
    TextId text{};
    bool offers_direct_messages = false;

    bool operator==(const ActionBar&) const = default;
} shown_bar;

/// The chat whose join was asked for, from the bar or the panel, until its answer: its bar says that it waits, and
/// takes no clicks.
DialogIndex join_waits = no_dialog;

/// The main window's parts, from when it is built.
struct {
    PanelButton* button = nullptr;
    mui::Group* compose_pages = nullptr;
} parts;

// Hidden authors are tested first, since then there is no source chat to open, whatever the other
// flags say.
ActionBar bar_for_subchat(const ChatListRow& chat) {
    if (chat.has(RowFlag2::author_hidden))
        return {BarAction::explain_hidden_authors, Text::bar_authors_hidden};
    if (chat.has(RowFlag::broadcast))
        return {BarAction::open_source, Text::bar_open_channel};
    return {BarAction::open_source,
            chat.is_user() || chat.has(RowFlag2::my_notes) ? Text::bar_open_chat : Text::bar_open_group};
}

ActionBar bar_for_channel(const ChatListRow& chat, const ChatMsgList& messages) {
    // Someone who is in a broadcast channel but may not post has no use for an input line and gets
    // the mute switch. The text names what a click will do: a muted channel offers to unmute.
    if (chat.has(RowFlag::broadcast) && !chat.flags.has_any({RowFlag::left, RowFlag::can_post})) {
        return {BarAction::mute, chat.is_muted(time_now()) ? Text::unmute_notifications : Text::mute_notifications,
                chat.has(RowFlag::has_direct_messages)};
    }
    // Whoever is still in the chat keeps the input line, and so does a thread view or a list that
    // is held. All the cases below are therefore about joining.
    if (!chat.has(RowFlag::left) || chat.has(RowFlag::thread_view) || messages.held)
        return {};
    if (chat.id == join_waits)
        return {BarAction::join, Text::bar_join_waiting};
    if (chat.has(RowFlag::broadcast))
        return {BarAction::join, Text::bar_join_channel};
    // The creator of a group that takes join requests can come back without applying.
    const bool must_apply = chat.has(RowFlag2::join_request) && !chat.has(RowFlag::creator);
    return {BarAction::join, must_apply ? Text::bar_apply_to_join : Text::bar_join_group};
}

// A block goes before the start button, so a blocked bot without messages offers a restart, not a
// start.
ActionBar bar_for_user(const ChatListRow& chat, const ChatMsgList& messages) {
    if (messages.held)
        return {};
    if (chat.has(RowFlag::blocked))
        return {BarAction::unblock, chat.has(RowFlag::bot) ? Text::bar_restart : Text::bar_unblock};
    // An empty list alone could just mean that nothing has been loaded yet, so the row must know
    // of no last message either.
    if (chat.has(RowFlag::bot) && chat.top_message_id == 0 && chat.top_date == 0 && messages.records.empty())
        return {BarAction::start_bot, Text::bar_start};
    return {};
}

ActionBar bar_for(const ChatListRow* chat) {
    const ChatMsgList* messages = chat ? gui_msglist_get(chat->id) : nullptr;
    if (!messages)
        return {};
    if (chat->has(RowFlag::thread_view) && chat->has(RowFlag2::saved_subchat))
        return bar_for_subchat(*chat);
    if (chat->kind == PeerKind::channel)
        return bar_for_channel(*chat, *messages);
    return chat->is_user() ? bar_for_user(*chat, *messages) : ActionBar{};
}

// Runs after each round of input, so it leaves the widgets alone unless the action, text or icon
// differs from what is shown.
void gui_compose_bar_mode() {
    const ActionBar bar = bar_for(gui_current_row());
    if (bar == shown_bar)
        return;
    shown_bar = bar;
    if (bar.action != BarAction::none) {
        const bool is_notice = bar.action == BarAction::explain_hidden_authors || bar.text == Text::bar_join_waiting;
        // Notices and the texts for opening a source keep their case; the other actions, such as
        // joining or muting, are put in capitals.
        const bool as_written = is_notice || bar.action == BarAction::open_source;
        const std::string text = as_written ? std::string(cat_text(bar.text)) : latin1_upper(cat_text(bar.text));
        parts.button->set(MUIA_PanelButton_Text(text), MUIA_PanelButton_Inactive(is_notice),
                          MUIA_PanelButton_AltIcon(bar.offers_direct_messages));
    }
    // Page 0 is used without an action and page 1 holds the button. The button's text is set
    // before its page comes up, so an old text does not show.
    parts.compose_pages->set(MUIA_Group_ActivePage, bar.action == BarAction::none ? 0 : 1);
}

// A source in the chat list is selected at once. Otherwise the worker is asked to open it, except
// for the user's own notes, where nothing is sent.
void open_source_of(const ChatListRow& subchat) {
    if (gui_chat_row(subchat.subchat_dialog))
        gui_select_chat(subchat.subchat_dialog);
    else if (!subchat.has(RowFlag2::my_notes))
        session.send(OpenLinked{.subchat = subchat.id});
}

// Acts on the bar as it was last shown, so a click does what the button said even if the row has
// changed since. The chat itself is the one open now.
void press_action_bar() {
    const ChatListRow* chat = gui_current_row();
    if (!chat)
        return;
    switch (shown_bar.action) {
    case BarAction::mute:
        session.send(MuteChat{.chat = chat->id, .muted = !chat->is_muted(time_now())});
        break;
    case BarAction::start_bot:
        session.send(SendText{.chat = chat->id, .text = "/start"});
        break;
    case BarAction::unblock:
        // As the panel's "Restart bot": a bot unblocked so is then started again.
        run_info_action(MemberAction::toggle_block, *chat);
        break;
    case BarAction::join:
        // The check keeps a second click from sending another join while the first is unanswered.
        // `join_sent` is raised only after a successful send, so a failed one leaves the button
        // usable.
        if (join_waits != chat->id && session.send(JoinChat{.chat = chat->id}))
            join_sent(chat->id);
        break;
    case BarAction::open_source:
        open_source_of(*chat);
        break;
    case BarAction::none:
    case BarAction::explain_hidden_authors:
        break;
    }
}

void open_direct_messages() {
    if (gui_current_chat() != no_dialog)
        session.send(OpenDirectMessages{.channel = gui_current_chat()});
}

void connect_action_bar(const MainWindow& window) {
    parts = {.button = window.chat_action_button, .compose_pages = window.compose_pages};
    parts.button->on(MUIA_PanelButton_Clicked, raises(RID_ACTION_BAR));
    parts.button->on(MUIA_PanelButton_IconClicked, raises(RID_ACTION_BAR_ICON));
}

/// A join sent from the bar or from the panel waits in both.
void show_join_waiting(DialogIndex chat) {
    // There is room for one waiting join. If chat B is joined while A waits, B takes the place,
    // and A's bar goes back to what its row says.
    join_waits = chat;
    gui_compose_bar_mode();
}

/// Joined or not, the bar then follows the chat's row.
void take_join_answer(const ProfileActionDone& answer) {
    // Answers to other profile actions, or to a join that has since been replaced, must not end
    // the present wait.
    if (answer.action != ProfileAction::join || answer.chat != join_waits)
        return;
    join_waits = no_dialog;
    gui_compose_bar_mode();
}

} // namespace

void register_action_bar(Registry& app) {
    app.owns(shown_bar);
    app.owns(join_waits);
    app.on(join_sent, show_join_waiting);
    app.on(profile_action_done, take_join_answer);
    app.owns(parts);
    on_main_window(app, connect_action_bar);
    // Changes to the row, such as a new flag or the end of a mute, reach the bar through this call
    // without a hook of their own.
    app.on_after_input(Rank::compose_state, gui_compose_bar_mode);
    app.on_id(RID_ACTION_BAR, press_action_bar);
    app.on_id(RID_ACTION_BAR_ICON, open_direct_messages);
}
