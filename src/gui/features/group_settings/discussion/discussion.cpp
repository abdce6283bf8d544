// "Discussion": the group in which a channel's posts are discussed, chosen among the account's groups, with the
// warnings of what linking shows to whom. Saved with Edit channel.

#include "worker/protocol/records/discussion.h"
#include "base/ascii.h"
#include "base/format.h"
#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/group_settings.h"
#include "worker/protocol/dialogs.h"

#include <algorithm>
#include <utility>

namespace {

// From this many candidates on the search field is shown: nine groups are listed without it, ten
// with it.
constexpr size_t rows_before_search = 10;

enum class Role { candidate, unlink, create };

// What a click on a row means. The index is a place in the candidates' entries and counts for the
// candidate role alone; the other roles leave it at 0.
struct Row {
    Role role = Role::candidate;
    size_t index = 0;
    bool operator==(const Row&) const = default;
};

// The window is built once and kept. The candidates stay null from each opening until their answer
// arrives, which the code below treats as an empty list.
struct {
    mui::Window* window = nullptr;
    InputGroup* search_group = nullptr;
    TextEdit* search_field = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Row> rows;
    std::unique_ptr<ChatPickList> candidates;
    // True while a basic group is being turned into a supergroup; clicks are ignored meanwhile, as
    // the answer will make the choice.
    bool converting = false;
    // Worked out when the window opens, from the unsaved choice if there is one and otherwise from
    // the summary.
    bool linked = false;
    std::string linked_username; ///< Of the linked chat, as the service last told.
} state;

std::string_view window_title() {
    return cat_text(edit_state().is_broadcast() ? Text::discussion : Text::linked_channel);
}

void build_window() {
    auto search = search_group(mui::keep(state.search_group), MUIA_ShowMe(false), search_field(state.search_field));
    state.search_field->on(MUIA_String_Contents, raises(RID_DISCUSSION_SEARCH));
    state.window = add_dialog({.title = Text::discussion, .id = "CVDS", .width = 25, .height = 55}, std::move(search),
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_DISCUSSION_LIST))),
                              closing_button_row(Text::button_close));
}

/// Every word of the search is the start of a word of the title.
bool matches(std::string_view title, std::string_view search) {
    const std::vector<std::string_view> words = split(title, ' ');
    for (const std::string_view wanted : split(search, ' ')) {
        // An empty piece asks for nothing, so an empty search matches every title.
        if (wanted.empty())
            continue;
        const auto starts = [&](std::string_view word) { return starts_with_ignoring_case(word, wanted); };
        // The order of the words does not count: "cl fi" finds "Old Film Club", while "lub" does
        // not, since no word starts with it.
        if (std::ranges::none_of(words, starts))
            return false;
    }
    return true;
}

// Rebuilds the rows from the state. It runs on opening, on each change of the search and when the
// candidates arrive, so it has to cope with a list that is not there yet.
void gui_discussion_fill() {
    const EditState& edit = edit_state();
    const ListRefill refill = state.rows.refill(*state.list);
    const size_t count = state.candidates ? state.candidates->entries.size() : 0;
    const bool searchable = !state.linked && count >= rows_before_search;
    show_object(state.search_group, searchable);
    // A hidden field counts as empty, so text left in it cannot filter the rows or suppress the
    // notes.
    const std::string search = searchable ? std::string(state.search_field->get(MUIA_String_Contents)) : "";
    // A group sees the channel whose discussion it is; a channel its group, or the groups it may choose.
    const bool group = !edit.is_broadcast();
    if (search.empty()) {
        if (group)
            state.rows.add(
                note_row(cat_format(Text::discussion_group_linked_note, edit.discussion_title), NoteFlag::plain));
        else if (state.linked)
            state.rows.add(note_row(cat_format(Text::discussion_linked_note, edit.discussion_title), NoteFlag::plain));
        else
            state.rows.add(note_row(cat_text(Text::discussion_choose_note), NoteFlag::plain));
        if (!state.linked && !group)
            state.rows.add({.kind = ListKind::action, .text = cat_text(Text::create_discussion_group)},
                           Row{Role::create});
    }
    if (state.linked) {
        // The label names the other side of the link: a group looks at a channel, and a channel at
        // a group.
        const std::string status = !state.linked_username.empty() ? format_text("@%s", state.linked_username)
                                   : group                        ? std::string(cat_text(Text::private_channel_label))
                                                                  : std::string(cat_text(Text::private_group_label));
        state.rows.add(
            {.kind = ListKind::person, .data = edit.discussion_key, .text = edit.discussion_title, .text2 = status});
        if (edit.may_change_info())
            state.rows.add({.kind = ListKind::action,
                            .flags = ActionFlag::danger,
                            .text = cat_text(group ? Text::unlink_channel : Text::unlink_group)},
                           Row{Role::unlink});
    } else if (state.candidates && !group) {
        // The index is that of the unfiltered list, so a click still finds its entry when the
        // search has left out rows before it.
        for (size_t index = 0; index < count; ++index) {
            const ChatPickEntry& entry = state.candidates->entries[index];
            if (!matches(entry.title.view(), search))
                continue;
            const std::string status = entry.username.empty() ? std::string(cat_text(Text::private_group_label))
                                                              : format_text("@%s", entry.username);
            state.rows.add(
                {.kind = ListKind::person, .data = entry.peer_key, .text = entry.title.view(), .text2 = status},
                Row{Role::candidate, index});
        }
    }
    if (search.empty())
        state.rows.add(note_row(cat_text(group ? Text::discussion_footer_group : Text::discussion_footer)));
}

// Records the choice in the edit state and returns to the settings list. Nothing is sent here: the
// pending choice makes the save include it, and `uncover` travels along as the request to uncover
// the history.
void gui_chat_settings_linked_chat(const ChatPickEntry& entry, bool uncover) {
    EditState& edit = edit_state();
    edit.discussion = DiscussionChoice{std::string(entry.id_text.view()), uncover};
    edit.discussion_title = entry.title.view();
    edit.discussion_key = entry.peer_key;
    state.linked_username = entry.username.view();
    close_dialog(state.window);
    gui_chat_settings_fill();
}

/// Asks with the warnings that apply; true when the user links.
bool gui_discussion_link_confirm(const ChatPickEntry& entry, bool history_hidden) {
    const EditState& edit = edit_state();
    // The literals are split after the escape because b is itself a hexadecimal digit and would be
    // read as part of it. MUI takes escape b as bold and escape n as normal.
    std::string text = cat_format(Text::ask_discussion_board,
                                  format_text("\x1b"
                                              "b%s\x1b"
                                              "n",
                                              entry.title),
                                  format_text("\x1b"
                                              "b%s\x1b"
                                              "n",
                                              edit.row.title));
    if (edit.row.username.empty())
        text += "\n\n" + std::string(cat_text(Text::group_sees_channel));
    const bool supergroup = !entry.basic_group;
    // A supergroup with a username skips both warnings. One without gets the first, and the second
    // only if its history is hidden; a basic group gets both.
    if (!(supergroup && !entry.username.empty())) {
        text += "\n\n" + std::string(cat_text(Text::channel_sees_group));
        if (!supergroup || history_hidden)
            text += "\n\n" + std::string(cat_text(Text::history_becomes_visible));
    }
    // The text goes in as an argument, not as the format, because the titles in it may contain
    // percent signs. Any result but 1 means that nothing is linked.
    return Requester_Message(state.window, {}, app_title(), cat_text(Text::buttons_link_group), "%s", text) == 1;
}

void click() {
    const auto row = state.rows.clicked();
    if (!row || state.converting)
        return;
    EditState& edit = edit_state();
    if (row->role == Role::create) {
        close_dialog(state.window);
        // Once the group exists, its details come back as those of a chosen group; Save links it.
        open_new_discussion_group(edit.row, [channel = edit.chat](DialogIndex group) {
            // The group is created later, when the window may have turned to another chat. The
            // callback compares its own copy of the channel and asks for nothing if they differ.
            if (edit_state().chat == channel)
                session.send(DiscussionGroupWanted{.channel = channel, .group = group});
        });
        return;
    }
    if (row->role == Role::unlink) {
        // The id "0" stands for no group. It is a choice of its own, unlike an empty `discussion`,
        // which means that the link was left alone.
        edit.discussion = DiscussionChoice{"0", false};
        edit.discussion_title.clear();
        edit.discussion_key = 0;
        close_dialog(state.window);
        gui_chat_settings_fill();
        return;
    }
    // The list may have been replaced since the row was made, so the index is checked against the
    // present one.
    if (!state.candidates || row->index >= state.candidates->entries.size())
        return;
    // A copy, independent of the list, which take_groups replaces when new candidates arrive.
    const ChatPickEntry entry = state.candidates->entries[row->index];
    if (!gui_discussion_link_confirm(entry, false))
        return;
    if (!entry.basic_group)
        return gui_chat_settings_linked_chat(entry, false);
    // A basic group becomes a supergroup first; the answer links it.
    state.converting = session.send(ConvertDiscussionGroup{.channel = edit.chat, .group = entry.dialog});
    // If the request could not be sent, the flag stays false and the rows can be clicked again.
    if (state.converting)
        gui_show_pending(state.window, window_title(), true);
}

// Handles the three kinds of answer: a converted group and a described one become the choice,
// while candidates just fill the list. An answer for a channel no longer being edited is dropped.
void take_groups(DiscussionAnswer& answer) {
    if (answer.channel != edit_state().chat)
        return;
    std::unique_ptr<ChatPickList> list = std::move(answer.groups);
    if (answer.operation == DiscussionOp::convert) {
        // Reopening the window also clears this flag. A conversion that succeeds after that still
        // links its group, but a refusal is then no longer reported.
        const bool waited = std::exchange(state.converting, false);
        if (waited)
            gui_show_pending(state.window, window_title(), false);
        if (answer.ok() && list && !list->entries.empty())
            return gui_chat_settings_linked_chat(list->entries.front(), true);
        // The group stays as it was, and unlinked.
        if (!answer.ok() && waited)
            gui_tell_refusal(state.window, window_title(), answer.rc, answer.error, cat_text(Text::settings_not_saved),
                             cat_text(Text::chat_change_unanswered));
        return;
    }
    if (answer.operation == DiscussionOp::describe) {
        if (answer.ok() && list && !list->entries.empty())
            gui_chat_settings_linked_chat(list->entries.front(), false);
        return;
    }
    if (answer.operation != DiscussionOp::candidates)
        return;
    // Kept even when the window is closed. The list may be null, which the fill shows as no
    // candidates.
    state.candidates = std::move(list);
    if (is_open(state.window))
        gui_discussion_fill();
}

void gui_discussion_window_open() {
    EditState& edit = edit_state();
    if (edit.row.has(RowFlag2::forum)) {
        Requester_Message(edit_group_window(), {}, app_title(), cat_text(Text::ok_button), "%s",
                          cat_text(Text::topics_unavailable));
        return;
    }
    if (!state.window)
        build_window();
    // An unsaved choice outranks the summary: after an unlink with id "0" this is false although
    // the service still reports a linked chat.
    state.linked = edit.discussion ? edit.discussion->id_text != "0" : edit.summary && edit.summary->has_linked;
    // With an unsaved choice the name, key and title were already set when it was made, and the
    // summary would overwrite them with the saved link.
    if (state.linked && !edit.discussion && edit.summary) {
        const ChatMemberSummary& summary = *edit.summary;
        state.linked_username = summary.linked_username.view();
        edit.discussion_key = summary.linked_key;
        if (const ChatListRow* linked = gui_chat_row(summary.linked_index))
            edit.discussion_title = linked->title.view();
    }
    if (state.linked && edit.discussion_title.empty())
        edit.discussion_title =
            state.linked_username.empty() ? std::string(cat_text(Text::discussion)) : state.linked_username;
    // The list of an earlier opening may belong to another channel, so it goes before the rows are
    // filled.
    state.candidates.reset();
    state.search_field->set_quietly(MUIA_String_Contents, "");
    // A conversion may still be running from an earlier opening. Its pending display is taken
    // down, so the window starts out usable.
    if (std::exchange(state.converting, false))
        gui_show_pending(state.window, window_title(), false);
    state.window->set(MUIA_Window_Title, window_title());
    gui_discussion_fill();
    open_dialog(state.window);
    // Sent after the window is shown with its notes; the rows follow in take_groups. A group
    // cannot choose its channel here, so it asks for nothing.
    if (!state.linked && edit.is_broadcast())
        session.send(DiscussionCandidatesWanted{.channel = edit.chat});
}

} // namespace

void register_discussion_page(Registry& app) {
    app.owns(state);
    gui_settings_page_follows_chat(app, state.window);
    app.on_id(RID_DISCUSSION_LIST, click);
    app.on_id(RID_DISCUSSION_SEARCH, gui_discussion_fill);
    app.on<DiscussionAnswer>(take_groups);
    // The page opens from its row in the settings list, which is the only way in here.
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::discussion, gui_discussion_window_open); });
    close_with_chat(app, state.window, [] { return edit_state().chat; });
}
