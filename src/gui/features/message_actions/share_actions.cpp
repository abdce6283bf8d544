// Forwarding, sharing and linking a message, and the menu of a date in its text.

#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/chat/common/meta_texts.h"
#include "gui/features/message_actions/calendar_text.h"
#include "gui/features/message_actions/message_link.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/disk_trouble.h"
#include "gui/kit/external.h"
#include "gui/kit/formats.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/popups/popup_strip.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "texts/message_actions.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/account_settings.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/sending.h"

#include <algorithm>

namespace {

// This counts the saved messages entry as well.
constexpr size_t most_strip_entries = 5;
constexpr int64_t top_peers_interval = 10; // seconds
constexpr std::string_view service_account_id = "777000";
constexpr int32_t public_link_notice_ms = 4000;
// A date in a text has no length, so its calendar event gets one hour.
constexpr int64_t calendar_event_seconds = 3600;
constexpr int64_t reminder_lead_seconds = 60;

/// An event handed to the calendar holds the message's text in the clear: the file lasts only while the program is
/// open to the user. The lock and the end take it away, and a start takes what a killed run left.
constexpr std::string_view calendar_folder = "T:";
constexpr std::string_view calendar_file_start = "event_";
constexpr std::string_view calendar_file_end = ".ics";

// The last answer about top peers, kept between openings of the strip. A top_peers_asked of 0
// means that none has been asked for yet.
struct {
    std::vector<DialogIndex> top_peers;
    bool top_peers_disabled = false;
    UnixTime top_peers_asked = 0;
} state;

/// The message, or every loaded message of its album.
std::vector<int32_t> gui_album_collect_ids(DialogIndex chat, const CVChatMsg& message) {
    // Without an album key or a loaded list there is nothing to search, and the message goes
    // alone.
    const ChatMsgList* list = gui_msglist_get(chat);
    if (message.album_key == 0 || !list)
        return {message.id};
    std::vector<int32_t> ids;
    for (const MessageRecord& record : list->records) {
        // Stops collecting at the most ids that one ForwardRequest takes; the rest of a larger
        // album is left out.
        if (record->album_key == message.album_key && ids.size() < ForwardRequest::most_ids)
            ids.push_back(record->id);
    }
    // The message itself may not be among the loaded records. The result is therefore never empty,
    // which callers rely on when they send it or count it.
    return ids.empty() ? std::vector{message.id} : ids;
}

void forward(const ActionTarget& target) {
    gui_forward_picker_open(target.chat, std::array{target.message.id});
}

// Sends at once, without a picker. The notice is prepared first and counts the ids: for a loaded
// album of three it speaks of three messages, though one was clicked.
void forward_to(const ActionTarget& target, const ChatListRow& row) {
    const std::vector<int32_t> ids = gui_album_collect_ids(target.chat, target.message);
    gui_forward_notice_prepare(gui_forward_done_text(&row, nullptr, 1, static_cast<int32_t>(ids.size())));
    session.send(ForwardMessages{.request = {.source = target.chat, .ids = ids, .targets = {row.id}}});
}

void share_link(const ActionTarget& target) {
    // The link names the clicked message alone, while the ids cover its album. When no link can be
    // built, the picker still opens, with an empty link that counts as not public.
    const std::optional<MessageLink> link = build_message_link(gui_open_link_place(), target.message.id, LinkForm::any);
    gui_share_set_message(target.chat, gui_album_collect_ids(target.chat, target.message), link ? link->link : "",
                          link && link->is_public);
    gui_share_link_picker_open(ShareSource::message_link);
}

// Lets through people one would write to: no groups, bots, deleted accounts or the service
// account. Saved messages are not ruled out here; strip_candidates adds them first, and its check
// for duplicates stops a second entry.
bool is_strip_candidate(const ChatListRow& row) {
    constexpr Flags<RowFlag> left_out{RowFlag::thread_view, RowFlag::direct_messages, RowFlag::bot};
    return row.is_user() && !row.flags.has_any(left_out) && !row.has(RowFlag2::deleted)
           && row.id_text.view() != service_account_id;
}

// Fills the strip in order of preference: saved messages, top peers, other chats, archived chats.
// With saved messages and two top peers, two places are left for the chat list. The pointers are
// to the session's rows, not to copies.
std::vector<const ChatListRow*> strip_candidates() {
    std::vector<const ChatListRow*> rows;
    const auto add = [&](const ChatListRow* row) {
        // Rows are compared by address, so a top peer met again in the chat list is not added
        // twice. Once the strip is full, further calls do nothing.
        if (row && rows.size() < most_strip_entries && std::ranges::find(rows, row) == rows.end())
            rows.push_back(row);
    };
    add(gui_saved_messages_row());
    if (!state.top_peers_disabled) {
        for (const DialogIndex chat : state.top_peers) {
            const ChatListRow* row = gui_chat_row(chat);
            if (row && is_strip_candidate(*row))
                add(row);
        }
    }
    const std::vector<ChatListRow*> all = gui_chat_rows();
    // Two passes over the same list put each archived chat behind all that are not archived,
    // whatever the order of the list.
    for (const bool archived : {false, true}) {
        for (const ChatListRow* row : all) {
            if (row->has(RowFlag::archived) == archived && is_strip_candidate(*row))
                add(row);
        }
    }
    return rows;
}

// Limits the requests when the strip is opened again and again: after one at second 100, an
// opening at 109 sends nothing and one at 110 asks anew.
void ask_for_top_peers() {
    const UnixTime now = time_now();
    if (state.top_peers_asked != 0
        && static_cast<int64_t>(now) - static_cast<int64_t>(state.top_peers_asked) < top_peers_interval)
        return;
    // 0 is kept for "not asked yet", so a clock that reads 0 is stored as 1.
    state.top_peers_asked = now == 0 ? 1 : now;
    session.send(TopPeersWanted{});
}

void open_share_strip(const ActionTarget& target) {
    const std::vector<const ChatListRow*> rows = strip_candidates();
    // The rows are already chosen, so the answer can only serve a later opening. It is asked for
    // even when there are no rows to show.
    ask_for_top_peers();
    if (rows.empty())
        return;
    std::vector<PopupStripEntry> entries;
    for (const ChatListRow* row : rows) {
        const bool saved = row->has(RowFlag::saved_messages);
        // The entries must keep the order of the rows, as the choice comes back as a position.
        entries.push_back(
            {row->peer_key, saved ? std::string(cat_text(Text::side_menu_saved_messages)) : row->title.str(), saved});
    }
    ChatView& view = *action_parts().chat_view;
    const int32_t chosen = PopupMenu_OpenStrip(view, entries, view.get(MUIA_ChatView_PopupPos));
    // Positions count from 1: choice 1 is rows[0]. Zero or less forwards nothing.
    if (chosen > 0)
        forward_to(target, *rows[static_cast<size_t>(chosen - 1)]);
}

// An answer that failed or came without peers leaves the earlier list and switch as they were.
void take_top_peers(TopPeersArrived& answer) {
    if (answer.peers && answer.rc == 0) {
        state.top_peers = std::move(answer.peers->dialogs);
        state.top_peers_disabled = answer.peers->disabled;
        top_peers_switched(answer.peers->disabled);
    }
}

} // namespace

// Also sets the switch to disabled, so the strip falls back on the chat list until a successful
// answer says otherwise.
void gui_top_peers_forget() {
    state.top_peers.clear();
    state.top_peers_disabled = true;
}

namespace {

void copy_message_link(const ActionTarget& target) {
    // With Control held during the menu choice, the private form of the link is asked for even
    // where a public one exists.
    const LinkForm form = popup_last_qualifier() & IEQUALIFIER_CONTROL ? LinkForm::private_only : LinkForm::any;
    const std::optional<MessageLink> link = build_message_link(gui_open_link_place(), target.message.id, form);
    if (!link)
        return;
    TextEdit_ClipWriteText(link->link);
    // A link that is not public gets the shorter way out, with a notice that it works for members
    // only.
    if (!link->is_public)
        return gui_chatview_notice(cat_text(Text::link_members_only));
    const std::string_view text = cat_text(Text::link_copied_public);
    const size_t line_end = text.find('\n');
    // Puts the first line alone between the \x01 marks: "One\nTwo" becomes "\x01One\x01\nTwo", as
    // the rest keeps its line break. A text of one line is enclosed whole.
    const std::string shown = line_end == std::string_view::npos
                                  ? format_text("\x01%s\x01", text)
                                  : format_text("\x01%s\x01%s", text.substr(0, line_end), text.substr(line_end));
    gui_chatview_show_notice({.text = shown, .milliseconds = public_link_notice_ms});
}

// Builds the link just to see whether there is one. The label is empty in the same case in which
// copy_message_link would do nothing.
std::string_view gui_message_link_label(const CVChatMsg& message) {
    if (!build_message_link(gui_open_link_place(), message.id, LinkForm::any))
        return {};
    const ChatListRow* chat = gui_open_link_place().chat;
    return cat_text(chat && chat->has(RowFlag::broadcast) ? Text::copy_post_link_entry : Text::copy_message_link_entry);
}

/// A line of an iCalendar file that holds a TEXT value.
std::string ical_text_line(std::string_view name, std::string_view text) {
    std::string line(name);
    gui_ical_write_text(line, text);
    return line;
}

// Writes a calendar with a single event. iCalendar wants each line ended by CR and LF, the last
// one too, so the loop adds the ending to every line.
std::string calendar_event(UnixTime at, std::string_view summary, std::string_view description) {
    const UnixTime now = time_now();
    // Multiplying by an odd number modulo 2^32 maps different seconds to different values, so the
    // same date exported at two different seconds gets two UIDs.
    const uint32_t unique = (static_cast<uint32_t>(now) * 0x9E3779B1U) ^ static_cast<uint32_t>(at);
    constexpr std::string_view end = "\r\n";
    std::string file;
    // The end is computed in 64 bits, so that adding the hour cannot overflow a date near the
    // limit of a narrower type.
    for (const std::string& line :
         {std::string("BEGIN:VCALENDAR"), std::string("VERSION:2.0"), std::string("PRODID:-//Corvalen//EN"),
          std::string("BEGIN:VEVENT"), "DTSTART:" + ical_timestamp(at),
          "DTEND:" + ical_timestamp(static_cast<int64_t>(at) + calendar_event_seconds),
          "DTSTAMP:" + ical_timestamp(now), format_text("UID:corvalen-%ld-%lx@corvalen.invalid", at, unique),
          ical_text_line("SUMMARY:", summary), ical_text_line("DESCRIPTION:", description), std::string("END:VEVENT"),
          std::string("END:VCALENDAR")})
        file += line + std::string(end);
    return file;
}

void drop_calendar_files() {
    for (const FileInfo& file : list_folder(calendar_folder)) {
        // T: is shared with other programs, so both the start and the end of the name must match
        // before a file is deleted. Names made in open_date_menu have to keep this pattern, or
        // their files would stay behind.
        if (!file.is_folder && file.name.starts_with(calendar_file_start) && file.name.ends_with(calendar_file_end))
            DeleteFile(AddPart(calendar_folder, file.name));
    }
}

// The values are the results of the popup menu. They start at 1, so a result of 0 matches no case
// and nothing happens.
enum class DateEntry : int32_t { copy = 1, calendar = 2, reminder = 3 };

void open_date_menu(const ActionTarget& target) {
    const auto at = static_cast<UnixTime>(target.argument);
    const ChatListRow* row = gui_chat_row(target.chat);
    // Protection may come from the message or from its chat; either one takes the reminder out of
    // the menu. Copying the date and the calendar entry stay.
    const bool is_protected = target.message.extra_flags.has(ExtraFlag::no_forwards) || (row && row->no_forwards);
    std::vector<PopupMenuItem> entries{
        menu_item(cat_text(Text::date_menu_copy), Icon::copy, DateEntry::copy),
        menu_item(cat_text(Text::date_menu_calendar), Icon::schedule, DateEntry::calendar)};
    if (!is_protected && reminder_wanted)
        entries.push_back(menu_item(cat_text(Text::date_menu_reminder), Icon::reminder, DateEntry::reminder));
    // Serves both as the copied text and as the title of the calendar event.
    const std::string date = meta_date_time_long(at);
    switch (static_cast<DateEntry>(PopupMenu_Open(*action_parts().chat_view, entries))) {
    case DateEntry::copy:
        TextEdit_ClipWriteText(date);
        gui_chatview_notice(cat_text(Text::date_copied));
        return;
    case DateEntry::calendar: {
        // For the date 1700000000 this gives "T:event_1700000000.ics". The same date chosen again
        // gives the same path.
        const std::string path = format_text("%s%s%ld%s", calendar_folder, calendar_file_start, at, calendar_file_end);
        if (write_file(path, bytes_of(calendar_event(at, date, target.message.text))))
            gui_open_with_default_tool(path);
        else
            gui_tell_not_saved(gui_main_window(), cat_text(Text::calendar_not_written), IoErr());
        return;
    }
    case DateEntry::reminder:
        // The date is passed on only if it is more than a minute ahead: at second 1000, a date of
        // 1061 is kept, while 1060 or a past one is passed as 0.
        if (const ChatListRow* saved = gui_saved_messages_row())
            reminder_wanted(saved->id, target.chat, target.message.id,
                            at > time_now() + reminder_lead_seconds ? at : 0);
        return;
    }
}

void connect_view(const MainWindow& window) {
    window.chat_view->set(MUIA_ChatView_LinkLabelHook, gui_message_link_label);
}

} // namespace

// Entry point for the buttons beside a post, which do not come through the registered actions. A
// button other than these three does nothing, and so does saving when there is no row for saved
// messages.
void press_share_button(const ActionTarget& target, PostButton button) {
    if (button == PostButton::share)
        share_link(target);
    else if (button == PostButton::share_to_saved) {
        if (const ChatListRow* saved = gui_saved_messages_row())
            forward_to(target, *saved);
    } else if (button == PostButton::share_strip) {
        open_share_strip(target);
    }
}

void register_share_actions(Registry& app) {
    app.owns(state);
    app.on(top_peers_forgotten, gui_top_peers_forget);
    on_main_window(app, connect_view);
    app.on<TopPeersArrived>(take_top_peers);
    on_message_action(ChatViewAction::forward, forward);
    on_message_action(ChatViewAction::copy_message_link, copy_message_link);
    on_message_action(ChatViewAction::date_menu, open_date_menu);
    // Start, lock and exit all run the same clean-up, which finds the files by name and so needs
    // no list of what was written.
    app.on_start(Rank::any, drop_calendar_files);
    app.on(about_to_lock, drop_calendar_files);
    app.on_exit(Rank::any, drop_calendar_files);
}
