#include "worker/protocol/records/sending.h"
#include "core/text_encoding.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/compose/compose.h"
#include "gui/features/compose/compose_state.h"
#include "gui/features/compose/rich_text.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/compose.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/polls.h"

#include <utility>

namespace {

/// The service's date for "as soon as the other side comes online".
constexpr UnixTime when_online = 0x7FFFFFFE;

/// The text of the last send from the input, until the next: a new topic that the service refuses to make gives it
/// back.
struct SentText {
    DialogIndex chat = no_dialog;
    std::string rich_text;
    std::vector<MentionRecord> mentions;
};

struct {
    SentText last_sent;
    /// The forward that the bar sent last, until its answer: one that never left brings the bar back.
    std::optional<ComposeState::Forward> sent_forward;
    GlyphButton* send_button = nullptr; ///< The main window's, from when it is built.
} state;

std::string outgoing_text() {
    return gui_mark_mentions(input_line().get(MUIA_TextEdit_RichText), composing.mentions);
}

void send_input(DialogIndex chat) {
    state.last_sent = {chat, std::string(input_line().get(MUIA_TextEdit_RichText)), composing.mentions};
    session.send(SendText{.chat = chat, .reply_to = gui_reply_target(chat), .text = outgoing_text()});
    gui_close_chat_bar();
    clear_input_line();
    gui_reply_clear();
}

void send_edit(const ComposeState::Edit& edit) {
    if (edit.kind == ComposeState::Edit::Kind::poll_option) {
        session.send(
            AddPollOption{.chat = edit.chat, .message = edit.message_id, .text = std::string(input_line().text())});
        return;
    }
    const CVChatMsg* message = gui_msglist_lookup(edit.chat, edit.message_id);
    const auto present =
        message ? gui_message_to_rich_text(gui_copy_message_for_edit(edit.chat, *message)) : std::nullopt;
    if (present != input_line().get(MUIA_TextEdit_RichText))
        session.send(EditText{.chat = edit.chat, .message = edit.message_id, .text = outgoing_text()});
}

/// Sent as a forward to chosen chats, whose answer tells the user when it failed.
void send_forward(const ComposeState::Forward& forward) {
    session.send(
        ForwardMessages{.request = {.source = forward.source, .ids = forward.ids, .targets = {forward.target}}});
}

void gui_compose_send() {
    gui_send_options_flush();
    const DialogIndex chat = gui_current_chat();
    if (chat == no_dialog || !gui_has_worker())
        return;
    if (!composing.edit || composing.edit->kind == ComposeState::Edit::Kind::text)
        input_line().set(MUIA_TextEdit_ApplyMarkers, true);

    const bool has_text = !input_line().text().empty();
    if (has_text && composing.edit) {
        send_edit(*composing.edit);
        gui_compose_reset_mode();
    } else if (has_text) {
        send_input(chat);
    }
    if (composing.forward && composing.forward->target == chat) {
        send_forward(*composing.forward);
        state.sent_forward = std::move(composing.forward);
        gui_end_forward_mode();
    }
}

/// The bar comes back in its chat while nothing else has taken the input's bar meanwhile.
void bring_back_forward(DialogIndex chat) {
    std::optional<ComposeState::Forward> forward = std::exchange(state.sent_forward, std::nullopt);
    if (!forward || forward->target != chat || chat != gui_current_chat() || composing.forward || composing.reply
        || composing.edit)
        return;
    gui_forward_start(forward->source, forward->target, forward->ids, forward->bar_title, forward->bar_line);
}

void offer_send_options() {
    enum Choice { silently = 1, scheduled, once_online };

    const ChatListRow* row = gui_current_row();
    if (!row || composing.edit)
        return;
    const bool is_own = row->has(RowFlag::saved_messages);
    const bool shows_status = row->status_kind == UserStatusKind::online || row->status_kind == UserStatusKind::offline;
    std::vector<PopupMenuItem> items;
    const auto offer = [&](bool wanted, TextId text, Icon icon, Choice choice) {
        if (wanted)
            items.push_back({.text = std::string(cat_text(text)), .icon = icon, .id = choice});
    };
    offer(!is_own, Text::send_without_sound, Icon::mute, silently);
    offer(bool(schedule_requested), is_own ? Text::set_a_reminder : Text::schedule_message, Icon::schedule, scheduled);
    offer(!is_own && row->is_user() && !row->has(RowFlag::bot) && shows_status, Text::send_when_online,
          Icon::send_when_online, once_online);

    const int32_t choice = items.empty() ? 0 : PopupMenu_Open(*state.send_button, items);
    if (choice == scheduled) {
        schedule_requested(gui_current_chat(), is_own);
    } else if (choice != 0) {
        gui_set_send_options({.silent = choice == silently, .schedule_date = choice == once_online ? when_online : 0});
        app_return_id(RID_SEND_MESSAGE);
    }
}

/// The message was not sent: its text goes back into the topic's input unless something else is there by now.
void give_back_text(DialogIndex thread) {
    if (state.last_sent.chat != thread)
        return;
    SentText sent = std::exchange(state.last_sent, {});
    gui_draft_give_back(thread, sent.rich_text, std::move(sent.mentions));
}

void connect_send_button(const MainWindow& parts) {
    state.send_button = parts.send_button;
    parts.message_field->on(MUIA_String_Acknowledge, raises(RID_SEND_MESSAGE));
    // The click took the keyboard from the input line, which keeps it for what is typed next.
    state.send_button->on(MUIA_Pressed, false, [] {
        focus_input_line();
        app_return_id(RID_SEND_MESSAGE);
    });
    state.send_button->on(MUIA_GlyphButton_RightClicks, raises(RID_SEND_OPTIONS));
}

} // namespace

void register_sending(Registry& app) {
    app.owns(state);
    on_main_window(app, connect_send_button);
    app.on_id(RID_SEND_MESSAGE, gui_compose_send);
    app.on_id(RID_SEND_OPTIONS, offer_send_options);
    register_send_options(app);
    app.on(topic_not_created, give_back_text);
    app.on(forward_not_sent, bring_back_forward);
    app.on(chat_removed, [](DialogIndex chat) {
        if (state.last_sent.chat == chat)
            state.last_sent = {};
    });
}
