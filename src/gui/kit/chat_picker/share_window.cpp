// "Share with...": a link as text, the QR window's link as a picture, or a message forwarded to several chats.

#include "base/text_cut.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/kit/chat_picker/picker_state.h"
#include "gui/kit/chat_picker/qr_picture.h"
#include "gui/kit/disk_trouble.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/composing.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/chat_picker.h"
#include "texts/side_menu.h"
#include "worker/protocol/not_sent.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/sending.h"

#include <algorithm>

namespace {

constexpr size_t longest_comment = 1024;
constexpr size_t longest_share_text = 1183;
constexpr size_t longest_list_notice = 319;
constexpr char emphasis = '\x01';
constexpr char saved_messages_mark = '\x02';

// The handles live in the shared picker state. `window` in them stays null until the first build,
// which is what `ensure_share_window` tests.
auto& window() {
    return picker.share_window;
}

// Makes the objects and ties them together once; each opening only refills them. The comment group
// starts hidden, and `gui_share_buttons` shows it when there is a chat to send to.
void build_share_window() {
    auto& handles = window();
    auto field = search_field(handles.search_field);
    auto comment = text_field(handles.comment_field, longest_comment + 1,
                              MUIA_TextEdit_Placeholder(cat_text(Text::share_comment)));
    handles.window =
        add_dialog({.title = Text::picker_share_title, .id = "CVSB", .width = 25, .height = 60, .covers_opener = true},
                   mui::make<InputGroup>(
                       mui::keep(handles.recipients), MUIA_InputGroup_Tokens(true), MUIA_Group_Spacing(4),
                       MUIA_InputGroup_Margin(10), MUIA_InputGroup_VMargin(8), MUIA_InputGroup_Inset(8),
                       mui::when(MUIA_InputGroup_RemovedToken, raises(RID_SHARE_TOKEN_REMOVED)), std::move(field)),
                   chat_list_row(handles.list, ChatListMode::picker, MUIA_ChatList_MultiSelect(true),
                                 mui::when(MUIA_ChatList_SelectionChanged, raises(RID_SHARE_SELECTION))),
                   search_group(mui::keep(handles.comment_group), MUIA_ShowMe(false), std::move(comment)),
                   button_row(handles.buttons, {Text::share_copy_link, Text::selection_cancel}, RID_SHARE_BUTTON));
    handles.search_field->set(MUIA_TextEdit_KeyTarget, handles.recipients);
    // What is typed in the search field becomes the list's filter.
    handles.search_field->forward(MUIA_String_Contents, *handles.list, MUIA_ChatList_Filter);
    handles.list->set(MUIA_ChatList_SearchField, handles.search_field);
    handles.window->on(MUIA_Window_Open, raises(RID_SHARE_WINDOW));
}

/// With a chat chosen the button sends; without, it copies the link where there is one to copy.
void gui_share_buttons(bool sending) {
    // `picker.share_buttons` has to change together with the labels, because `gui_share_confirm`
    // reads it to learn what a press means.
    PanelLabels labels;
    if (sending) {
        picker.share_buttons = ShareButtons::send;
        labels = {cat_text(Text::share_send), cat_text(Text::selection_cancel)};
    } else if (picker.share_source == ShareSource::qr_link
               || (picker.share_source == ShareSource::message_link && picker.shared_message.link.empty())) {
        // A QR link, or a message without a link, leaves nothing to copy here. The only button is
        // then Cancel, and it takes the place that the main button has in the other two cases.
        picker.share_buttons = ShareButtons::cancel_only;
        labels = {cat_text(Text::selection_cancel)};
    } else {
        picker.share_buttons = ShareButtons::copy;
        labels = {cat_text(Text::share_copy_link), cat_text(Text::selection_cancel)};
    }
    window().buttons->set(MUIA_PanelButton_Labels, labels);
    show_object(window().comment_group, sending);
}

// Runs at each change of the list's selection: the recipient tokens follow the list, then the
// buttons follow whether anything is chosen.
void share_selection_changed() {
    gui_picker_tokens_sync(window().recipients, window().list);
    gui_share_buttons(!chosen_rows(*window().list).empty());
}

// The other direction: a token taken out of the recipients is passed on to the list.
void remove_token() {
    gui_picker_token_removed(window().recipients, window().list);
}

void follow_window() {
    gui_picker_tokens_follow(window().window, window().recipients, window().list);
}

// The cut comes first, so the marks count towards the limit and the result can be shorter than it.
std::string without_emphasis(std::string_view text) {
    std::string plain(cut_text(text, longest_list_notice));
    std::erase(plain, emphasis);
    return plain;
}

// Reached only in the copy state, which `gui_share_buttons` does not set for a QR link, so the
// second branch is the invite link. The window stays open and the list shows the notice.
void copy_link() {
    if (picker.share_source == ShareSource::message_link) {
        TextEdit_ClipWriteText(picker.shared_message.link);
        window().list->set(MUIA_ChatList_Notice,
                           without_emphasis(cat_text(picker.shared_message.is_public ? Text::link_copied_public
                                                                                     : Text::link_members_only)));
    } else {
        TextEdit_ClipWriteText(picker.invite_link);
        window().list->set(MUIA_ChatList_Notice, cat_text(Text::share_invite_link_copied));
    }
}

// Rows with a negative id are left out, so a selection can be shown and still give no targets; the
// senders then return false and the window stays open. The result holds pointers to the rows, not
// copies.
std::vector<const ChatListRow*> chosen_targets() {
    std::vector<const ChatListRow*> targets;
    for (const ChatListRow* row : chosen_rows(*window().list)) {
        if (row->id >= 0)
            targets.push_back(row);
    }
    return targets;
}

// The comment is a message of its own, sent ahead of what is shared. An empty one sends nothing.
void send_comment(DialogIndex chat, std::string_view comment) {
    if (!comment.empty())
        session.send(SendText{.chat = chat, .text = std::string(comment)});
}

/// More chats than one request may name go out in several; the notice waits for the last answer.
bool forward_message(std::string_view comment) {
    const std::vector<const ChatListRow*> targets = chosen_targets();
    if (targets.empty())
        return false;
    for (const ChatListRow* row : targets)
        send_comment(row->id, comment);
    const auto ids = static_cast<int32_t>(picker.shared_message.ids.size());
    // The success text is made now, while the rows are at hand, and kept until
    // `show_forward_notice` has counted the last answer.
    picker.notice = gui_forward_done_text(targets.front(), targets.size() > 1 ? targets[1] : nullptr,
                                          static_cast<int32_t>(targets.size()), ids);
    // The counts and the kept failures must start empty, or those of an earlier forward would be
    // added to this one's.
    picker.forwards_pending = 0;
    picker.forwards_failed = 0;
    picker.forward_failures.clear();
    // With N for `most_targets`, 2N + 1 chats go out as requests of N, N and 1, each with the same
    // message ids.
    for (size_t first = 0; first < targets.size(); first += ForwardRequest::most_targets) {
        ForwardRequest request{.source = picker.shared_message.chat, .ids = picker.shared_message.ids};
        for (size_t i = first; i < std::min(targets.size(), first + ForwardRequest::most_targets); ++i)
            request.targets.push_back(targets[i]->id);
        // Only a request that `send` accepted is counted, since the count is what
        // `show_forward_notice` waits for.
        picker.forwards_pending += session.send(ForwardMessages{.request = std::move(request)}) ? 1 : 0;
    }
    return true;
}

/// A picture that cannot be made or written closes the window with nothing sent; no file is left behind. One that the
/// disk could not take is told.
bool send_qr_picture(std::string_view comment) {
    const std::vector<const ChatListRow*> targets = chosen_targets();
    if (targets.empty())
        return false;
    // The counter rises with each attempt, so a new picture does not overwrite one that may still
    // be waiting to be sent.
    const std::string path = format_text("T:Corvalen_QR_%lu.iff", ++picker.qr_files);
    const std::optional<QrPlane> picture = gui_qr_bitmap(picker.qr_link);
    if (!picture)
        return true;
    if (!qr_write_file(path, *picture)) {
        gui_tell_not_saved(gui_main_window(), cat_text(Text::qr_not_written), IoErr());
        return true;
    }
    for (const ChatListRow* row : targets) {
        send_comment(row->id, comment);
        Flags<SendFileFlag> flags{SendFileFlag::large_pictures};
        // All the chats are sent the same file, so only the last request may ask for its deletion.
        // With three chats, the first two leave it in place for the third.
        if (row == targets.back())
            flags.set(SendFileFlag::delete_after);
        session.send(SendFile{.chat = row->id, .flags = flags, .path = path, .caption = picker.qr_link});
    }
    share_sent(ShareSource::qr_link);
    return true;
}

bool send_invite_link(std::string_view comment) {
    const std::vector<const ChatListRow*> targets = chosen_targets();
    if (targets.empty())
        return false;
    // The comment stands above the link in one message, and the cut falls at the end of the whole.
    // A comment of 1024 bytes and the newline leave 158 bytes for the link.
    const std::string text(cut_text(
        comment.empty() ? picker.invite_link : format_text("%s\n%s", picker.invite_link, comment), longest_share_text));
    for (const ChatListRow* row : targets)
        session.send(SendText{.chat = row->id, .text = text});
    share_sent(ShareSource::invite_link);
    return true;
}

// `press_button` casts the button group's value to this, so the numbers must match the order of
// the labels in `gui_share_buttons`.
enum class ShareButton : int32_t { none = -1, main = 0, cancel = 1 };

/// True when the window is to close.
bool gui_share_confirm(ShareButton button) {
    // The state is tested before the button: a lone Cancel has the number of `main` and would
    // otherwise be taken for a send.
    if (picker.share_buttons == ShareButtons::cancel_only || button == ShareButton::cancel)
        return true;
    if (button != ShareButton::main)
        return false;
    if (picker.share_buttons == ShareButtons::copy) {
        copy_link();
        return false;
    }
    // The text is copied out of the field before anything is sent. Without a field the comment is
    // empty.
    const std::string comment(window().comment_field ? window().comment_field->text() : std::string_view{});
    // With no worker to take the request, the window closes and nothing is sent.
    if (!gui_has_worker())
        return true;
    switch (picker.share_source) {
    case ShareSource::message_link:
        return forward_message(comment);
    case ShareSource::qr_link:
        return send_qr_picture(comment);
    case ShareSource::invite_link:
        return send_invite_link(comment);
    }
    return false;
}

void press_button() {
    if (gui_share_confirm(static_cast<ShareButton>(window().buttons->get(MUIA_PanelButton_Value))))
        close_dialog(window().window);
}

// Gathers the refusals of single chats until `show_forward_notice` takes them all. A message that
// was not sent is passed on even when the list is full; past the cap a failure still counts in the
// totals, but its reason is not kept.
void keep_forward_failure(ForwardFailed& failure) {
    if (failure.rc == API_ERR_NOT_SENT)
        forward_not_sent(failure.chat);
    if (picker.forward_failures.size() < ForwardRequest::most_targets * 8)
        picker.forward_failures.push_back(std::move(failure));
}

// A chat without a row or a title is shown as a question mark, so the line still reads.
std::string chat_title(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    return row && !row->title.empty() ? std::string(row->title.view()) : std::string("?");
}

/// The reason in a few words: the service's error name, how long to wait, or that no answer came.
std::string short_reason(const ForwardFailed& failure) {
    return gui_refusal_text(failure.rc, failure.error, "%s", cat_text(Text::forward_no_answer));
}

// Two transport failures are alike whatever their error texts say. Two refusals are alike only
// with the same error, and a refusal never matches a transport failure.
bool same_reason(const ForwardFailed& one, const ForwardFailed& other) {
    return (one.rc == API_ERR_TRANSPORT) == (other.rc == API_ERR_TRANSPORT)
           && (one.rc == API_ERR_TRANSPORT || one.error == other.error);
}

/// One reason for all the chats that got nothing, or a short line for each where they differ.
std::string forward_failure_text(const std::vector<ForwardFailed>& failures, int32_t failed) {
    // Failures were counted but no reason was kept, so only their number can be told.
    if (failures.empty())
        return cat_format(Text::forward_unanswered_many, failed);
    const ForwardFailed& first = failures.front();
    // Comparing each with the first is enough, as being alike carries over from one to the next.
    const bool one_reason =
        std::ranges::all_of(failures, [&](const ForwardFailed& other) { return same_reason(first, other); });
    if (one_reason && first.rc == API_ERR_TRANSPORT)
        return failed == 1 ? cat_format(Text::forward_unanswered_one, chat_title(first.chat))
                           : cat_format(Text::forward_unanswered_many, failed);
    if (one_reason)
        return failed == 1 ? cat_format(Text::forward_refused_one, chat_title(first.chat), short_reason(first))
                           : cat_format(Text::forward_refused_many, failed, short_reason(first));
    std::string text(cat_text(Text::forward_refused_each));
    // Keeps the requester short: nine differing failures give six lines and a last one that counts
    // three more.
    constexpr size_t most_lines = 6;
    for (size_t i = 0; i < std::min(failures.size(), most_lines); ++i)
        text += format_text("\n%s: %s", chat_title(failures[i].chat), short_reason(failures[i]));
    if (failures.size() > most_lines)
        text += "\n" + cat_format(Text::forward_more_chats, static_cast<int32_t>(failures.size() - most_lines));
    return text;
}

// Called for each answer to a forward. With three requests pending, the first two answers only add
// their failures and lower the count; the third shows the result. A count of 0 or 1 means that
// this answer is the last.
void show_forward_notice(ForwardDone& answer) {
    picker.forwards_failed += answer.failed;
    if (picker.forwards_pending > 1) {
        --picker.forwards_pending;
        return;
    }
    picker.forwards_pending = 0;
    // The shared state is emptied before anything is shown, so nothing of this forward is left for
    // the next.
    std::optional<ForwardNotice> notice = std::exchange(picker.notice, std::nullopt);
    const int32_t failed = std::exchange(picker.forwards_failed, 0);
    const std::vector<ForwardFailed> failures = std::exchange(picker.forward_failures, {});
    // A single failed chat is enough to replace the success notice with the requester.
    if (failed > 0) {
        Requester_Message(gui_main_window(), {}, cat_text(Text::forward_failed_title), cat_text(Text::button_ok), "%s",
                          forward_failure_text(failures, failed));
    } else if (notice && !notice->text.empty()) {
        gui_chatview_notice(notice->text);
    }
}

} // namespace

void ensure_share_window() {
    if (!window().window)
        build_share_window();
}

void gui_share_set_invite_link(std::string_view link) {
    picker.invite_link = link;
}

void gui_share_set_qr_link(std::string_view link) {
    picker.qr_link = link;
}

// Ids past `most_ids` are dropped. The ids and the link are copied, so the caller's may go away
// afterwards.
void gui_share_set_message(DialogIndex chat, std::span<const int32_t> ids, std::string_view link, bool is_public) {
    picker.shared_message = {chat,
                             {ids.begin(), ids.begin() + std::min(ids.size(), ForwardRequest::most_ids)},
                             std::string(link),
                             is_public};
}

// The matching `gui_share_set_` function has to be called first: without a link, or without
// message ids, this returns and no window appears. Otherwise the window starts afresh, with an
// empty search and comment and a newly filled list.
void gui_share_link_picker_open(ShareSource source) {
    if ((source == ShareSource::invite_link && picker.invite_link.empty())
        || (source == ShareSource::qr_link && picker.qr_link.empty())
        || (source == ShareSource::message_link && picker.shared_message.ids.empty()))
        return;
    ensure_share_window();
    auto& handles = window();
    close_dialog(handles.window);
    handles.search_field->set_quietly(MUIA_String_Contents, std::string_view{});
    // Must be set before `gui_share_buttons` below, which picks between copy and cancel by it.
    picker.share_source = source;
    handles.list->set(MUIA_ChatList_Filter, std::string_view{});
    handles.list->set_quietly(MUIA_ChatList_SelectionChanged, 0);
    fill_list(*handles.list, writable_chats());
    handles.list->set_quietly(MUIA_ChatList_ActiveChat, no_active_chat);
    handles.comment_field->set(MUIA_String_Contents, std::string_view{});
    gui_share_buttons(false);
    open_dialog(handles.window, handles.search_field);
}

// The picture is made anew from the kept link. False means that there was no picture or that the
// clipboard did not take it.
bool gui_qr_copy_to_clipboard() {
    const std::optional<QrPlane> picture = gui_qr_bitmap(picker.qr_link);
    return picture && TextEdit_ClipWriteImage(picture->plane, {picture->side, picture->side}, rgb_white, rgb_black);
}

// Names the chats where there are one or two, and otherwise gives their number: five messages to
// three chats use the plural text with 3. A row missing for one or two targets also leads to the
// number.
ForwardNotice gui_forward_done_text(const ChatListRow* first, const ChatListRow* second, int32_t targets,
                                    int32_t messages) {
    const bool one = messages <= 1;
    if (targets == 1 && first) {
        if (first->has(RowFlag::saved_messages)) {
            const std::string saved =
                format_text("%c%s%c", saved_messages_mark, cut_text(cat_text(Text::side_menu_saved_messages), 63),
                            saved_messages_mark);
            // Only this text is returned with the second field true; it is the one whose name
            // stands between marks.
            return {cat_format(one ? Text::forwarded_one_to_saved : Text::forwarded_many_to_saved, saved), true};
        }
        return {cat_format(one ? Text::forwarded_one_to : Text::forwarded_many_to, first->title.view())};
    }
    if (targets == 2 && first && second)
        return {cat_format(one ? Text::forwarded_one_to_two : Text::forwarded_many_to_two, first->title.view(),
                           second->title.view())};
    return {cat_format(one ? Text::forwarded_one_to_n : Text::forwarded_many_to_n, targets)};
}

// With the pending count at zero, the next `ForwardDone` is taken as the last and shows this
// notice at once.
void gui_forward_notice_prepare(ForwardNotice notice) {
    picker.notice = std::move(notice);
    picker.forwards_pending = 0;
}

void register_share_window(Registry& app) {
    // The link is stored before the picker opens, since opening does nothing while it is empty.
    app.on(share_link_to_chats, [](ShareSource source, std::string_view link) {
        source == ShareSource::qr_link ? gui_share_set_qr_link(link) : gui_share_set_invite_link(link);
        gui_share_link_picker_open(source);
    });
    app.on(copy_qr_picture, [](std::string_view link) {
        gui_share_set_qr_link(link);
        return gui_qr_copy_to_clipboard();
    });
    app.on_id(RID_SHARE_SELECTION, share_selection_changed);
    app.on_id(RID_SHARE_TOKEN_REMOVED, remove_token);
    app.on_id(RID_SHARE_WINDOW, follow_window);
    app.on_id(RID_SHARE_BUTTON, press_button);
    app.on<ForwardFailed>(keep_forward_failure);
    app.on<ForwardDone>(show_forward_notice);
}
