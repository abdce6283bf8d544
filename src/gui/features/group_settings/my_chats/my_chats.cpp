// "My Groups" and "My Channels": the chats that the account created, opened from the side menu.

#include "base/format.h"
#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/requests.h"
#include "gui/session/session.h"
#include "texts/group_settings.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/own_chats.h"

#include <algorithm>

namespace {

// Lists the chats an account created in one dialog that serves both groups and channels. Opening
// it sends a request under a fresh tag; the worker answers with one record per chat, which are
// only collected, and then an end record, which draws them all together. A click on the header
// unfolds or folds the inaccessible chats, and a click on a chat closes the dialog and selects
// that chat. Rows hold indexes into the collected chats, so clearing those must be followed by a
// refill. This limit caps how many are kept.
constexpr size_t most_rows = 256;

enum class Mode : int32_t { channels = 0, groups = 1 };

struct Kept {
    ChatListRow row;
    OwnChatMark mark = OwnChatMark::plain;

    bool inaccessible() const { return mark == OwnChatMark::inaccessible; }
};

// The index matters for a chat only; a toggle leaves it at 0.
struct Click {
    enum class Kind { toggle, chat } kind;
    size_t index = 0;
    bool operator==(const Click&) const = default;
};

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    RowActions<Click> rows;
    Mode mode = Mode::groups;
    Requests asked{window}; ///< The list out, the newest only.
    bool pending = false;   ///< The worker has not finished the list.
    bool expanded = false;
    std::vector<Kept> chats;
} state;

void build_window() {
    state.window = add_dialog({.title = Text::my_groups_title, .id = "CVMC", .width = 25, .height = 60},
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_GROUPS_ENTRY))),
                              closing_button_row(Text::button_close));
}

std::string second_text(const Kept& kept) {
    const ChatListRow& row = kept.row;
    // The order decides what shows: the inaccessible mark hides the username, and a username hides
    // the member count.
    if (kept.inaccessible())
        return std::string(cat_text(Text::group_inaccessible));
    if (!row.username.empty())
        return format_text("@%s", row.username);
    // A count of 0 or less gives an empty second line, not "0 members".
    if (row.member_count <= 0)
        return "";
    const bool channel = row.has(RowFlag::broadcast);
    if (row.member_count == 1)
        return std::string(cat_text(channel ? Text::one_subscriber : Text::one_member));
    return cat_format(channel ? Text::n_subscribers : Text::n_members, row.member_count);
}

void add_chat(size_t index) {
    const Kept& kept = state.chats[index];
    const std::string title = format_text("%s%s", kept.mark == OwnChatMark::supergroup ? "[s] " : "", kept.row.title);
    const std::string status = second_text(kept);
    state.rows.add({.kind = ListKind::person, .data = kept.row.peer_key, .text = title, .text2 = status},
                   Click{Click::Kind::chat, index});
}

void gui_mychats_fill() {
    // The list exists only once build_window() has run.
    if (!state.list)
        return;
    const ListRefill refill = state.rows.refill(*state.list);
    const bool any_inaccessible = std::ranges::any_of(state.chats, &Kept::inaccessible);
    const TextId caption = state.mode == Mode::groups ? Text::my_groups_title : Text::my_channels_title;
    ListRow header = header_row(cat_text(caption), HeaderFlag::large_title);
    if (any_inaccessible)
        header.value = state.expanded ? Icon::chevron_up : Icon::chevron_down;
    state.rows.add(header, any_inaccessible ? std::optional(Click{Click::Kind::toggle}) : std::nullopt);
    // Inaccessible chats come first, right below the header that unfolds them. With A, B and C
    // kept and B inaccessible, the folded list shows A, C and the unfolded one B, A, C.
    if (state.expanded) {
        for (size_t index = 0; index < state.chats.size(); ++index) {
            if (state.chats[index].inaccessible())
                add_chat(index);
        }
    }
    for (size_t index = 0; index < state.chats.size(); ++index) {
        if (!state.chats[index].inaccessible())
            add_chat(index);
    }
    // Only while the worker is still at it: a finished empty list says so instead of loading for ever.
    if (state.chats.empty())
        state.rows.add(
            note_row(cat_text(state.pending ? Text::loading : Text::my_chats_none), NoteFlag::plain | NoteFlag::grey));
}

void gui_mychats_open(Mode mode) {
    if (!state.window)
        build_window();
    state.mode = mode;
    state.chats.clear();
    state.expanded = false;
    // The new tag makes take_row() and take_end() drop what still arrives for an earlier request,
    // so channels cannot mix into the groups. It must be set before the fill, which reads pending
    // to choose its note.
    state.pending = session.send(OwnChatsWanted{.groups = mode == Mode::groups, .tag = state.asked.renew()});
    gui_mychats_fill();
    // The window is built once with the groups' title, so each opening sets the title anew.
    state.window->set(MUIA_Window_Title,
                      cat_text(mode == Mode::groups ? Text::my_groups_title : Text::my_channels_title));
    open_dialog(state.window);
}

void gui_mychats_click() {
    const auto click = state.rows.clicked();
    if (!click)
        return;
    if (click->kind == Click::Kind::toggle) {
        // Other list events on the header are swallowed without folding anything.
        if (state.list->get(MUIA_ListPanel_EventKind) == ListEvent::button) {
            state.expanded = !state.expanded;
            gui_mychats_fill();
        }
        return;
    }
    if (click->index >= state.chats.size())
        return;
    const DialogIndex chat = state.chats[click->index].row.id;
    close_dialog(state.window);
    gui_chatlist_select_chat(chat);
}

void take_row(OwnChatRow& answer) {
    // From the 257th row on, rows are dropped silently; the end record still completes the list.
    if (!state.asked.waits(answer.tag) || state.chats.size() >= most_rows)
        return;
    if (answer.row)
        state.chats.push_back({*answer.row, answer.mark});
}

void take_end(OwnChatsEnd& end) {
    if (!state.asked.waits(end.tag))
        return;
    state.asked.done(end.tag);
    // Cleared before the fill, or an empty list would go on saying that it loads.
    state.pending = false;
    gui_mychats_fill();
}

} // namespace

void register_my_chats(Registry& app) {
    app.owns(state);
    app.on_id(RID_GROUPS_ENTRY, gui_mychats_click);
    app.on<OwnChatRow>(take_row);
    app.on<OwnChatsEnd>(take_end);
    app.on(side_menu_my_groups, [] { gui_mychats_open(Mode::groups); });
    app.on(side_menu_my_channels, [] { gui_mychats_open(Mode::channels); });
}
