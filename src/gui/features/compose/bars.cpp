/*
 * Keeps the modes of the input line in `composing` (reply, edit, adding a poll option, forward)
 * and shows one bar for them. Starting a mode first ends the others, since they share that bar and
 * an edit takes over the input's text. An edit puts the user's text and mentions aside, and
 * gui_compose_reset_mode() brings them back. A reply can be parked per chat and taken up again
 * later, and a quote in it must be sent to the worker separately.
 */
#include "core/text_encoding.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/features/compose/compose_state.h"
#include "gui/features/compose/rich_text.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "texts/compose.h"
#include "worker/protocol/chat_message.h"

#include <utility>

namespace {

using EditKind = ComposeState::Edit::Kind;

/// Leaves room for the offset that goes before a quote.
constexpr size_t longest_quote = input_size - 17;

/// The main window's, from when it is built.
PanelButton* edit_bar = nullptr;

void show_bar(PanelKind kind, std::string_view title, std::string_view line) {
    PanelButton* bar = edit_bar;
    bar->set(MUIA_PanelButton_Kind(kind), MUIA_PanelButton_Text(title), MUIA_PanelButton_SubText(line));
    show_object(bar, true);
}

// Works out the bar's state from the modes, so a mode has to be cleared before this is called.
void hide_unused_bar() {
    show_object(edit_bar, composing.reply || composing.edit || composing.forward);
}

// The result may point into the message and is valid only as long as the message is.
std::string_view preview_of(const CVChatMsg& message) {
    return message.text.empty() ? message.media_text.view() : message.text;
}

// The edit goes first: ending it restores the user's own text. Each step must do nothing where its
// mode is off, since all three run every time.
void end_all_modes() {
    gui_compose_reset_mode();
    gui_end_forward_mode();
    gui_reply_clear();
}

/// A second edit first ends the one before, so what is put aside is always the user's own text.
void begin_edit(DialogIndex chat, int32_t message_id, EditKind kind, std::string_view text) {
    end_all_modes();
    gui_close_chat_bar();
    // The mentions are moved out, which leaves an empty list for the text about to be edited. For
    // a poll option, `message_id` holds the poll's id.
    composing.edit = {chat,
                      message_id,
                      kind,
                      std::string(input_line().get(MUIA_TextEdit_RichText)),
                      std::exchange(composing.mentions, {}),
                      std::string()};
    if (kind == EditKind::poll_option) {
        composing.edit->placeholder_before = input_line().get(MUIA_TextEdit_Placeholder);
        input_line().set(MUIA_TextEdit_Placeholder, cat_text(Text::compose_option_placeholder));
    }
    input_line().set(MUIA_TextEdit_RichText, text);
    input_line().set(MUIA_String_BufferPos, static_cast<int32_t>(input_line().text().size()));
    focus_input_line();
    // The timer button is hidden during an edit, so this has to follow the setting of
    // `composing.edit`.
    gui_ttl_badge_update();
}

void note_mentions_of(const CVChatMsg& message) {
    for (const ChatMsgEntity& entity : message.entities) {
        // An entity that reaches past the text is skipped; substr() would throw for an offset
        // beyond the end. The name is noted with its emoji as shortcodes, since that is the form
        // compared with the input's text.
        if (entity.kind == EntityKind::mention && entity.target.starts_with(user_link_prefix)
            && entity.end() <= message.text.size()) {
            gui_note_mention(entity.target.substr(user_link_prefix.size()),
                             txt_to_shortcodes(message.text.substr(entity.offset, entity.length)).text);
        }
    }
}

// Ends one mode per call and returns whether there was one, so that Escape can tell if it was used
// up here. A reply ends through dismiss_reply(), which also puts away a bot's keyboard that forced
// it.
bool close_bar() {
    if (composing.edit)
        gui_compose_reset_mode();
    else if (composing.reply)
        dismiss_reply();
    else if (composing.forward)
        gui_end_forward_mode();
    else
        return false;
    return true;
}

// A parked reply to the message goes too, or it would come back when its chat is opened again. The
// message id alone is not enough, so the chat is compared as well.
void forget_deleted(DialogIndex chat, int32_t message_id) {
    if (const auto parked = composing.replies_elsewhere.find(chat);
        parked != composing.replies_elsewhere.end() && parked->second.message_id == message_id)
        composing.replies_elsewhere.erase(parked);
    const auto is_about_it = [&](const auto& mode) {
        return mode && mode->chat == chat && mode->message_id == message_id;
    };
    if (is_about_it(composing.edit))
        gui_compose_reset_mode();
    if (is_about_it(composing.reply))
        gui_reply_clear();
}

// The reply is taken out first, so the bar sees that mode as off. Only a reply with a quote has
// something for the worker to drop; the request then names the chat and no message.
void end_reply() {
    const std::optional<ComposeState::Reply> reply = std::exchange(composing.reply, std::nullopt);
    if (reply && reply->quotes)
        session.send(QuoteReply{.chat = reply->chat});
    hide_unused_bar();
}

std::optional<PendingReply> pending() {
    if (!composing.reply)
        return std::nullopt;
    return PendingReply{.chat = composing.reply->chat, .message = composing.reply->message_id};
}

} // namespace

void show_compose_bar(PanelKind kind, std::string_view title, std::string_view line) {
    show_bar(kind, title, line);
}

void start_reply_quietly(DialogIndex chat, const CVChatMsg& message, QuoteRange quote) {
    end_all_modes();
    // The range is cut to the text. With 10 bytes of text, 4 to 15 becomes 4 to 10 and quotes 6
    // bytes; a start at or past the end gives no quote. A quote that is empty, too long or not
    // sent turns this into a plain reply.
    const size_t end = std::min(quote.end, message.text.size());
    const std::string quoted = end > quote.start ? message.text.substr(quote.start, end - quote.start) : "";
    const ReplyQuote request{.offset = quote.start, .text = quoted};
    const bool quotes = !quoted.empty() && quoted.size() <= longest_quote
                        && session.send(QuoteReply{.chat = chat, .message = message.id, .quote = request});
    const std::string title =
        cat_format(quotes ? Text::reply_to_quote : Text::reply_to, message.name.empty() ? "?" : message.name);
    const std::string line(quotes ? std::string_view(quoted) : preview_of(message));
    // A new reply replaces the one parked for this chat, which would otherwise return later.
    composing.replies_elsewhere.erase(chat);
    composing.reply = {chat, message.id, quotes, quotes ? request : ReplyQuote(), PanelKind::reply, title, line};
    show_bar(PanelKind::reply, title, line);
}

void gui_reply_start(DialogIndex chat, const CVChatMsg& message, QuoteRange quote) {
    start_reply_quietly(chat, message, quote);
    focus_input_line();
}

void gui_reply_park() {
    if (composing.reply)
        composing.replies_elsewhere.insert_or_assign(composing.reply->chat, *composing.reply);
    // The copy is parked before this, because clearing empties `composing.reply`.
    gui_reply_clear();
}

void gui_reply_unpark(DialogIndex chat) {
    const auto parked = composing.replies_elsewhere.find(chat);
    // A reply or an edit in progress wins, and the parked reply stays where it is for another
    // time.
    if (parked == composing.replies_elsewhere.end() || composing.reply || composing.edit)
        return;
    ComposeState::Reply reply = std::move(parked->second);
    composing.replies_elsewhere.erase(parked);
    // The worker holds the quote of one reply only, so it hears it again.
    reply.quotes =
        reply.quotes && session.send(QuoteReply{.chat = chat, .message = reply.message_id, .quote = reply.quote});
    // If the worker could not be told of the quote, the reply goes on without it.
    if (!reply.quotes)
        reply.quote = {};
    composing.reply = std::move(reply);
    show_bar(composing.reply->bar_kind, composing.reply->bar_title, composing.reply->bar_line);
}

void gui_edit_message_start(DialogIndex chat, const CVChatMsg& message) {
    const std::optional<std::string> text = gui_message_to_rich_text(message);
    // This return comes before any mode is ended, so a refused edit leaves the input as it was.
    if (!text)
        return gui_notice(gui_main_window(), cat_text(Text::too_long_to_edit));
    begin_edit(chat, message.id, EditKind::text, *text);
    // Has to come after begin_edit(), which empties the list of mentions.
    note_mentions_of(message);
    show_bar(PanelKind::edit, cat_text(Text::edit_message), preview_of(message));
}

void gui_poll_option_start(DialogIndex chat, int32_t poll_id, std::string_view title, std::string_view question) {
    begin_edit(chat, poll_id, EditKind::poll_option, {});
    show_bar(PanelKind::add, title, question);
}

// Does nothing without an edit, so callers need not check. The exchange comes first because both
// the bar and the timer button look at `composing.edit` below.
void gui_compose_reset_mode() {
    if (std::optional<ComposeState::Edit> edit = std::exchange(composing.edit, std::nullopt)) {
        input_line().set(MUIA_TextEdit_RichText, edit->text_before);
        composing.mentions = std::move(edit->mentions_before);
        // The old placeholder returns only if the input still has the one set for the option; one
        // set by someone else in the meantime stays.
        if (edit->kind == EditKind::poll_option
            && input_line().get(MUIA_TextEdit_Placeholder) == cat_text(Text::compose_option_placeholder))
            input_line().set(MUIA_TextEdit_Placeholder, edit->placeholder_before);
        hide_unused_bar();
        gui_ttl_badge_update();
    }
}

bool gui_compose_is_editing() {
    return composing.edit.has_value();
}

void gui_forward_start(DialogIndex source, DialogIndex target, std::span<const int32_t> ids, std::string_view title,
                       std::string_view preview) {
    end_all_modes();
    // The ids and both texts are copied, so the caller's span and views need not outlive the call.
    composing.forward = {source, target, {ids.begin(), ids.end()}, std::string(title), std::string(preview)};
    show_bar(PanelKind::forward, title, preview);
}

void gui_end_forward_mode() {
    composing.forward.reset();
    hide_unused_bar();
}

void register_compose_bars(Registry& app) {
    app.owns(edit_bar);
    on_main_window(app, [](const MainWindow& parts) {
        edit_bar = parts.edit_bar;
        edit_bar->on(MUIA_PanelButton_IconClicked, raises(RID_REPLY_BAR_CLOSE));
    });
    app.on_id(RID_REPLY_BAR_CLOSE, close_bar);
    // Escape relies on the result of close_bar(): false means that there was no mode to end.
    app.on_escape(Rank::escape_compose_bar, close_bar);
    app.on(message_deleted, forget_deleted);
    app.on(pending_reply, pending);
    app.on(reply_ended, end_reply);
    app.on(reply_wanted, gui_reply_start);
    app.on(input_editing, gui_compose_is_editing);
    app.on(edit_wanted, gui_edit_message_start);
    app.on(poll_option_wanted, gui_poll_option_start);
}
