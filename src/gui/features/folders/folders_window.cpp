// The "Chat folders" window: the user's folders with their chat counts, to edit and to put in order.

#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/draw/icons.h"
#include "gui/features/folders/folder_chats.h"
#include "gui/features/folders/parts.h"
#include "gui/kit/window_kit.h"
#include "gui/session/session.h"
#include "texts/people.h"
#include "worker/protocol/records/folders.h"

#include <algorithm>

namespace {

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    std::vector<int32_t> row_folders; ///< By row: the folder's index in the table, or -1.
} state;

constexpr int32_t not_a_folder = -1;

bool is_pseudo_folder(const ChatFolder& folder) {
    return folder.id == archive_folder_id || folder.id == saved_messages_folder_id;
}

// Pinned and included chats count together, so 2 pinned and 3 included give 5. A folder without
// listed chats that takes whole kinds of chats says so instead of showing 0; once it lists chats
// as well, the number alone appears.
std::string count_text(const ChatFolder& folder) {
    const auto chats = static_cast<int32_t>(folder.chats.pinned.size() + folder.chats.included.size());
    if (chats == 1)
        return std::string(cat_text(Text::one_chat));
    if (chats == 0 && folder.flags.has_any(folder_chat_types))
        return std::string(cat_text(Text::chat_types));
    return cat_format(Text::n_chats, chats);
}

void gui_fill_folder_list() {
    ListPanel& list = *state.list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    state.row_folders.clear();
    const auto add = [&](const ListRow& row, int32_t folder) {
        const int32_t index = list.call(MUIM_ListPanel_AddEntry, row);
        if (index >= 0) {
            // Row numbers come from the list, so the map grows to whatever index it returned, and
            // rows passed over in between read as no folder. A negative index means that no row
            // was added, and nothing is recorded.
            state.row_folders.resize(index + 1, not_a_folder);
            state.row_folders[index] = folder;
        }
    };
    // This row must be added first: use_row takes row 0 for "new folder" without looking at the
    // map.
    add({.kind = ListKind::action, .value = Icon::plus, .text = cat_text(Text::new_folder)}, not_a_folder);
    const std::vector<ChatFolder>& folders = gui_folders().folders;
    const auto first = std::ranges::find_if(folders, is_custom_folder);
    // The search from the back gives a reverse iterator, whose base() lies one past the folder
    // found; hence the - 1 below. In [All, archive, Saved, A, B], A is first and B is last; a lone
    // folder is both and has both arrows greyed. Without such folders the loop does not run, and
    // the base is never used.
    const auto last = std::ranges::find_if(folders.rbegin(), folders.rend(), is_custom_folder);
    for (auto folder = first; folder != folders.end(); ++folder) {
        if (!is_custom_folder(*folder))
            continue;
        const std::string count = count_text(*folder);
        const int32_t own = folder_icon_index(*folder);
        const Icon icon = icon_after(Icon::folder_cat, own >= 0 ? own : to_underlying(FolderIcon::folder));
        // The ends of the order go no further, so their outer arrows are greyed.
        ListFlags ends = 0;
        if (folder == first)
            ends |= TwoButtonsFlag::no_up;
        if (folder == last.base() - 1)
            ends |= TwoButtonsFlag::no_down;
        add({.kind = ListKind::two_buttons, .value = icon, .flags = ends, .text = folder->title.view(), .text2 = count},
            static_cast<int32_t>(folder - folders.begin()));
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

/// Swaps the folder with the next one of the list in that direction; the archive and Saved Messages are no part of the
/// order, and "All chats", which the list does not show, keeps its place. The first folder goes no higher and the last
/// no lower.
void move_folder(int32_t index, int step) {
    // `index` counts in the whole table, not in the window's rows. In [All, archive, Saved, A, B],
    // moving B up (index 4, step -1) finds A at 3, makes the positions 0, 1, 2, 4, 3 and sends the
    // ids 0, B, A. The table itself is left as it is here.
    const std::vector<ChatFolder>& folders = gui_folders().folders;
    int32_t neighbour = index + step;
    // Anything that is not the user's own folder is stepped over, so in [A, All, B] moving B up
    // swaps it with A, and "All chats" stays in the middle.
    while (neighbour >= 0 && neighbour < std::ssize(folders) && !is_custom_folder(folders[neighbour]))
        neighbour += step;
    if (neighbour < 0 || neighbour >= std::ssize(folders))
        return;
    std::vector<int32_t> positions;
    for (int32_t position = 0; position < std::ssize(folders); ++position)
        positions.push_back(position);
    std::swap(positions[index], positions[neighbour]);
    FolderOrder order;
    for (const int32_t position : positions) {
        const ChatFolder& folder = folders[position];
        // The two tabs that folders.cpp adds on its own are left out of the order that is sent,
        // while "All chats" goes in under the id 0.
        if (!is_pseudo_folder(folder))
            order.ids.push_back(folder.is_all_chats() ? 0 : folder.id);
    }
    session.send(OrderFolders{.order = std::move(order)});
}

void use_row() {
    const int32_t row = state.list->get(MUIA_ListPanel_EventEntry);
    const ListEvent event = state.list->get(MUIA_ListPanel_EventKind);
    if (row == 0) {
        gui_open_folder_editor(std::nullopt);
        return;
    }
    // The map is checked rather than the list, because its length and its entries tell which rows
    // stand for folders.
    if (row < 0 || row >= std::ssize(state.row_folders) || state.row_folders[row] == not_a_folder)
        return;
    const int32_t folder = state.row_folders[row];
    if (event == ListEvent::entry)
        gui_open_folder_editor(folder);
    else if (event == ListEvent::up_button)
        move_folder(folder, -1);
    else if (event == ListEvent::down_button)
        move_folder(folder, 1);
}

void build_window() {
    state.window = add_dialog(
        {.title = Text::chat_folders, .id = "CVFM", .width = 25, .height = 50, .close_id = RID_FOLDERS_CLOSE},
        list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_FOLDERS_ROW))),
        button_row(state.buttons, {Text::button_close}, RID_FOLDERS_CLOSE));
}

void open_window() {
    if (!state.window)
        build_window();
    // Filled at each opening, because folders_changed refills the list just while the window is
    // open.
    gui_fill_folder_list();
    open_dialog(state.window);
}

} // namespace

mui::Window* gui_folders_window_shown() {
    return is_open(state.window) ? state.window : nullptr;
}

void register_folders_window(Registry& app) {
    app.owns(state);
    app.on_id(RID_FOLDERS_ROW, use_row);
    app.on_id(RID_FOLDERS_CLOSE, [] { close_dialog(state.window); });
    app.on(edit_folders, open_window);
    app.on(folders_changed, [] {
        if (is_open(state.window))
            gui_fill_folder_list();
    });
    app.on_shutdown(Rank::close_windows, [] { close_dialog(state.window); });
}
