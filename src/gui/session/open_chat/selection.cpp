// The bar that takes the header's place while messages are selected. With no chat open neither shows, as there is
// nothing for the header to name.

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/kit/confirmations.h"
#include "gui/kit/external.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/parts.h"
#include "gui/session/shell/main_window_access.h"
#include "texts/chats.h"

namespace {

// The most ids that go into one delete command; delete_selected splits longer selections.
constexpr size_t most_ids_per_deletion = 100;

using MessageIds = std::span<const int32_t>;

// A null action marks the button that only ends the selection, as press_button clears it after any
// button.
struct SelectionButton {
    std::string label;
    void (*action)(MessageIds ids) = nullptr;
};

struct {
    std::vector<SelectionButton> buttons; ///< Empty while the bar is hidden.
} state;

ChatView& view() {
    return *main_window().chat_view;
}

void forward_selected(MessageIds ids) {
    forward_messages(gui_current_chat(), ids);
}

void delete_selected(MessageIds ids) {
    const DialogIndex chat = gui_current_chat();
    // Checked again at the time of the press, as the rights or the loaded messages may have
    // changed since the bar was built.
    const SelectionRights rights = gui_selection_check_own(chat, ids);
    if (!rights.can_delete)
        return;
    // Asked once for the whole selection, however many commands follow. No choice means that the
    // user has declined, and then the loop does not run.
    const auto choice = gui_confirm_delete_messages(main_window().win_main, gui_chat_row(chat),
                                                    Revocable{rights.all_outgoing}, static_cast<int32_t>(ids.size()));
    while (choice && !ids.empty()) {
        // With 250 ids this sends 100, 100 and 50. Each batch is copied into a list of its own
        // that goes with the command.
        const MessageIds batch = ids.first(std::min(ids.size(), most_ids_per_deletion));
        gui_send_cmd_block(WCMD_DELETE_LISTED, chat, *choice, attach(MessageIdList{{batch.begin(), batch.end()}}));
        ids = ids.subspan(batch.size());
    }
}

std::string copy_heading(const CVChatMsg& message) {
    const CivilDate date = time_civil_from_days(time_local_day(message.date));
    return format_text("%s, [%02ld.%02ld.%04ld %s]\n", message.name, date.day, date.month, date.year,
                       time_format_hm(message.date));
}

// Joins the messages in the order of the ids, with an empty line between them. Ids that are no
// longer loaded are skipped, and the separator depends on the text so far, so a skipped first
// message leaves no gap at the top.
void copy_selected(MessageIds ids) {
    std::string text;
    for (const int32_t id : ids) {
        const CVChatMsg* message = gui_msglist_lookup(gui_current_chat(), id);
        if (!message)
            continue;
        if (!text.empty())
            text += "\n\n";
        // A single message is copied bare; names and times are added only when several are
        // selected.
        if (ids.size() > 1)
            text += copy_heading(*message);
        // A message without text of its own gives the text of its media instead.
        text += message->text.empty() ? message->media_text.view() : message->text;
    }
    gui_copy_message_text(text);
}

// The order matters: press_button uses the number of the pressed label as an index into this list.
// Copy and cancel are there for any selection, forward and delete only when possible.
std::vector<SelectionButton> buttons_for(MessageIds ids) {
    if (ids.empty())
        return {};
    const auto count = static_cast<int32_t>(ids.size());
    std::vector<SelectionButton> buttons;
    if (forward_messages)
        buttons.push_back({cat_format(Text::selection_forward, count), forward_selected});
    if (gui_selection_check_own(gui_current_chat(), ids).can_delete)
        buttons.push_back({cat_format(Text::selection_delete, count), delete_selected});
    buttons.push_back({std::string(cat_text(Text::selection_copy)), copy_selected});
    buttons.push_back({std::string(cat_text(Text::selection_cancel))});
    return buttons;
}

void update_bar() {
    // The buttons are stored before their labels are made, so the bar and press_button go by the
    // same list.
    state.buttons = buttons_for(view().get(MUIA_ChatView_SelectedIds));
    PanelLabels labels;
    for (const SelectionButton& button : state.buttons)
        labels.push_back(button.label);
    if (!labels.empty())
        main_window().selection_bar->set(MUIA_PanelButton_Labels, labels);
    // Header and bar exclude each other: a selection shows the bar, no selection shows the header
    // if a chat is open, and with neither both are hidden.
    show_object(main_window().chat_header, labels.empty() && gui_current_chat() != no_dialog);
    show_object(main_window().selection_bar, !labels.empty());
}

void press_button() {
    const auto pressed = static_cast<size_t>(main_window().selection_bar->get(MUIA_PanelButton_Value));
    const MessageIds selected = view().get(MUIA_ChatView_SelectedIds);
    // A press can arrive after the selection has gone; it is then ignored.
    if (pressed >= state.buttons.size() || selected.empty())
        return;
    // The action gets a copy of the ids, which lives until the call ends. The view's own list
    // could change meanwhile, for instance while the question about deleting is open.
    if (const auto action = state.buttons[pressed].action)
        action(std::vector(selected.begin(), selected.end()));
    // Done after every button, also when the deletion was declined. The changed count raises
    // RID_SELECTION_CHANGED, and update_bar then brings the header back.
    view().call(MUIM_ChatView_ClearSelection);
}

bool end_selection() {
    // Stored buttons mean that the bar is showing. Without them Esc is not used up here.
    if (state.buttons.empty())
        return false;
    view().call(MUIM_ChatView_ClearSelection);
    return true;
}

void listen_to_selection() {
    view().on(MUIA_ChatView_SelectionCount, raises(RID_SELECTION_CHANGED));
    main_window().selection_bar->on(MUIA_PanelButton_Value, raises(RID_SELECTION_ACTION));
    // Sets the first state, before any selection event has come.
    update_bar();
}

} // namespace

void register_selection(Registry& app) {
    app.owns(state);
    app.on_build(Rank::main_window_parts, listen_to_selection);
    app.on_id(RID_SELECTION_CHANGED, update_bar);
    app.on_id(RID_SELECTION_ACTION, press_button);
    app.on_escape(Rank::escape_selection, end_selection);
    // Opening or closing a chat changes whether the header may show, even when the number of
    // selected messages stays the same.
    app.on(chat_opened, [](DialogIndex) { update_bar(); });
    app.on(chat_closed, update_bar);
}

SelectionRights gui_selection_check_own(DialogIndex chat, MessageIds ids) {
    SelectionRights rights;
    for (const int32_t id : ids) {
        // One incoming message among the loaded ones is enough to make this false for the whole
        // selection.
        if (const CVChatMsg* message = gui_msglist_lookup(chat, id))
            rights.all_outgoing &= message->is_outgoing();
    }
    const ChatListRow* row = gui_chat_row(chat);
    // Outside channels, messages of others can be deleted too; a channel needs the right on its
    // row. In a channel without it, two own messages and one of someone else give no right to
    // delete, while the two alone do. Without a row only own messages count.
    const bool can_delete_others = row && (row->kind != PeerKind::channel || row->has(RowFlag::can_delete_others));
    rights.can_delete = rights.all_outgoing || can_delete_others;
    return rights;
}
