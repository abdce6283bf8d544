// The button at the end of the pinned bar, and "Pinned messages", which lists them all.

#include "gui/app/registry.h"
#include "gui/features/pinned/pinned.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/formats.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/pinned.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/pinned.h"

#include <algorithm>

namespace {

// Follows the order of the labels in build and gui_pinned_header, since the value of the button
// row is cast to it.
enum class WindowButton : int32_t { hide_or_unpin_all = 0, close = 1 };

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    DialogIndex chat = no_dialog; ///< Whose pinned messages the list shows.
    // Taken when the window is filled. The label and the press both read it, so the button does
    // what it says even if the right changes while the window is open.
    bool may_unpin = false;
    int32_t titled_count = -1;          ///< The count in the title; -1 makes the next header set it.
    mui::Window* main_window = nullptr; ///< What the question to unpin opens over.
} state;

int32_t pinned_count() {
    return std::max(static_cast<int32_t>(gui_pinned_messages().size()), gui_pinned_total());
}

/// In a private chat both sides may unpin; elsewhere the right to pin is needed.
bool may_unpin() {
    const ChatListRow* row = gui_current_row();
    // Without a row there is no right to unpin, and the buttons then hide the bar instead.
    return row && (row->is_user() || row->has(RowFlag::can_pin));
}

// Runs on the first fill, while state.window is still null; the same window is refilled from then
// on.
void build() {
    state.window =
        add_dialog({.title = Text::pinned_window_title, .id = "CVPL", .width = 30, .height = 50},
                   list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_PINNED_LIST_ENTRY)),
                            mui::when(MUIA_ListPanel_NeedMore, true, raises(RID_PINNED_LIST_MORE))),
                   button_row(state.buttons, {Text::pinned_dont_show, Text::pinned_close}, RID_PINNED_WINDOW_BUTTON));
}

void gui_pinned_list_append(size_t first) {
    const std::span<const PinnedMessage> messages = gui_pinned_messages();
    // Every message gets a row, even one without text, because jump_to_entry uses the row's index
    // as an index into gui_pinned_messages.
    for (size_t i = first; i < messages.size(); ++i) {
        const PinnedMessage& message = messages[i];
        const std::string_view text = message.text.empty() ? cat_text(Text::pinned_no_text) : message.text.view();
        // Who wrote it and when, over what it says; a picture of the message stands beside it.
        const std::string heading = format_text("%s\t%s", message.name.view(), gui_session_date_text(message.date));
        state.list->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::avatar,
                                                          .value = static_cast<int32_t>(message.thumbnail_key),
                                                          .data = message.sender,
                                                          .flags = message.thumbnail_key != 0 ? AvatarFlag::photo : 0,
                                                          .text = heading,
                                                          .text2 = text});
    }
}

/// The title counts the pinned messages; the button unpins them all where the user may, else hides the bar.
void gui_pinned_header() {
    const int32_t count = pinned_count();
    const std::string label =
        state.may_unpin ? cat_format(Text::pinned_unpin_all, count) : std::string(cat_text(Text::pinned_dont_show));
    state.buttons->set(MUIA_PanelButton_Labels, PanelLabels{label, cat_text(Text::pinned_close)});
    // The label above is renewed on each call, while the title is written only when the count has
    // changed.
    if (count == state.titled_count)
        return;
    state.titled_count = count;
    state.window->set(MUIA_Window_Title, cat_format(Text::pinned_count_title, count));
}

void gui_pinned_window_fill(bool with_unpin_rights) {
    if (!state.window)
        build();
    state.may_unpin = with_unpin_rights;
    // Ties the rows to this chat; shows_open_chat compares it before a row or a button is acted
    // on.
    state.chat = gui_current_chat();
    state.titled_count = -1;
    gui_pinned_header();
    // Stays quiet over both the clearing and the refilling, so that the list is not redrawn for
    // each row.
    state.list->set(MUIA_ListPanel_Quiet, true);
    state.list->call(MUIM_ListPanel_Clear);
    gui_pinned_list_append(0);
    state.list->set(MUIA_ListPanel_Quiet, false);
    open_dialog(state.window, state.list);
}

void press_bar_button() {
    const std::span<const PinnedMessage> messages = gui_pinned_messages();
    if (messages.empty() || gui_current_chat() == no_dialog)
        return;
    // Two or more messages open the list. A single one needs no list: it is unpinned after a
    // question where the user may do so, and otherwise the bar is hidden.
    const bool several = pinned_count() >= 2;
    if (several)
        return gui_pinned_window_fill(may_unpin());
    if (!may_unpin())
        return gui_pinned_close_bar();
    if (gui_confirm_unpin(state.main_window))
        session.send(
            PinMessage{.chat = gui_current_chat(), .message = gui_pinned_shown_id(), .change = PinChange::unpin});
}

// False once another chat is open than the one the rows came from. An index into the list would
// then name a message of the wrong chat.
bool shows_open_chat() {
    return state.chat != no_dialog && gui_is_current_chat(state.chat);
}

void jump_to_entry() {
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    const std::span<const PinnedMessage> messages = gui_pinned_messages();
    // The index comes from the list widget, so it is held against the messages loaded now before
    // it is used.
    if (!shows_open_chat() || index < 0 || index >= std::ssize(messages))
        return;
    close_dialog(state.window);
    gui_pinned_jump_to(messages[static_cast<size_t>(index)].id);
}

void press_window_button() {
    const auto button = static_cast<WindowButton>(state.buttons->get(MUIA_PanelButton_Value));
    // The close button, a list of another chat and a list that has become empty all end here, with
    // nothing changed but the window.
    if (button != WindowButton::hide_or_unpin_all || !shows_open_chat() || gui_pinned_messages().empty())
        return close_dialog(state.window);
    if (!state.may_unpin) {
        close_dialog(state.window);
        return gui_pinned_close_bar();
    }
    // Only the answer 1 goes on. With any other the window stays open and nothing is sent.
    if (Requester_Message(state.window, {}, cat_text(Text::unpin_message_title), cat_text(Text::unpin_buttons),
                          cat_text(Text::unpin_all_question), pinned_count())
        == 1) {
        close_dialog(state.window);
        // No message is named, as the change concerns the whole chat. The chat is the one the list
        // was filled from, which shows_open_chat has just found to be the open one.
        session.send(PinMessage{.chat = state.chat, .change = PinChange::unpin_all});
    }
}

void follow_pages(size_t first_new) {
    // Pages that come while the window is closed can be passed over, because the next fill reads
    // the whole list again.
    if (!is_open(state.window) || !shows_open_chat())
        return;
    // Unpinned elsewhere down to one, which the bar shows: there is nothing left to choose from.
    if (pinned_count() <= 1)
        return close_dialog(state.window);
    // A replaced list starts from no rows. A further page, with first_new at 100 for example, is
    // added below the 100 rows already there.
    if (first_new == 0)
        state.list->call(MUIM_ListPanel_Clear);
    gui_pinned_list_append(first_new);
    gui_pinned_header();
}

} // namespace

void register_pinned_window(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) { state.main_window = parts.win_main; });
    app.on_id(RID_PINNED_BUTTON, press_bar_button);
    app.on_id(RID_PINNED_LIST_ENTRY, jump_to_entry);
    app.on_id(RID_PINNED_WINDOW_BUTTON, press_window_button);
    app.on_id(RID_PINNED_LIST_MORE, [] {
        // gui_pinned_more asks on behalf of the open chat, so a list left from another chat must
        // not set it off.
        if (shows_open_chat())
            gui_pinned_more();
    });
    app.on(pinned_page_arrived, follow_pages);
    app.on(chat_closed, [] { close_dialog(state.window); });
}
