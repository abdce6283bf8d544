// The "Edit folder" window: a folder's name and icon, the kinds of chat it takes or leaves out, and its chats.

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/tabs/folder_tabs.h"
#include "gui/draw/icons.h"
#include "gui/features/folders/folder_chats.h"
#include "gui/features/folders/parts.h"
#include "gui/kit/chat_picker/chat_picker.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/screen.h"
#include "texts/people.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr size_t longest_name = 12; ///< In UTF-16 units, as the service counts.
constexpr int32_t name_size = 257;
constexpr int32_t icons_in_a_row = 10;
// Marks no tab in the icon row; a new folder opens this way.
constexpr int32_t no_icon = -1;

struct ChatType {
    FolderFlag flag;
    TextId text;
    Icon icon;
    unsigned color;
};

// These are the same five flags as in folder_chat_types: any one of them is enough to save a
// folder without naming a chat.
constexpr std::array<ChatType, 5> included_types = {{
    {FolderFlag::contacts, Text::type_contacts, Icon::type_contacts, 3},
    {FolderFlag::non_contacts, Text::type_non_contacts, Icon::type_non_contacts, 6},
    {FolderFlag::groups, Text::type_groups, Icon::type_groups, 1},
    {FolderFlag::channels, Text::type_channels, Icon::type_channels, 0},
    {FolderFlag::bots, Text::type_bots, Icon::type_bots, 5},
}};
// These only narrow what the folder takes, so they do not count as content when it is saved.
constexpr std::array<ChatType, 3> excluded_types = {{
    {FolderFlag::exclude_muted, Text::type_muted, Icon::type_muted, 5},
    {FolderFlag::exclude_read, Text::type_read, Icon::type_read, 6},
    {FolderFlag::exclude_archived, Text::type_archived, Icon::type_archived, 3},
}};

/// What a row of the editor's list stands for.
struct EditRow {
    // The header rows stay at none, which makes a click on them do nothing.
    enum class Kind { none, add_included, add_excluded, chat_type, included_chat, excluded_chat } kind = Kind::none;
    // Set for chat_type rows only, as peer is for the rows of chats.
    FolderFlag flag{};
    PeerKey peer = 0;
};

// The values are the buttons' places in button_row, and also their bits in the disabled mask.
enum class Button : int32_t { save = 0, remove = 1, cancel = 2 };

// One window serves every folder. The fields from folder_id on are a working copy: ticking kinds
// and choosing chats changes only this, and the folder itself is untouched until a save is sent.
struct {
    mui::Window* window = nullptr;
    TextEdit* name_field = nullptr;
    FolderTabs* icon_row = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;

    int32_t folder_id = 0; ///< 0 for a new folder.
    Flags<FolderFlag> flags;
    FolderChats chats;
    // The icon the row stood at when the window opened, to tell a picked icon from an untouched
    // one.
    int32_t opening_icon = no_icon;
    // Runs parallel to the list: the entry at an index says what the list's row at that index
    // means.
    std::vector<EditRow> rows;
    bool cut = false; ///< The folder came cut short.
    TextId title = Text::edit_folder;
    bool waiting = false; ///< For the service to take a save or a deletion.
} state;

/// The window stays, asleep, until the service has answered: a refusal leaves it as the user made it.
void wait_for_answer(bool sent) {
    // If the request could not be sent there is no answer to wait for, so the window stays usable.
    state.waiting = sent;
    if (sent)
        gui_show_pending(state.window, cat_text(state.title), true);
}

std::string title_of(PeerKey peer) {
    for (const ChatListRow* row : gui_chat_rows()) {
        if (row->peer_key == peer)
            return row->title.str();
    }
    // A chat that is not among the loaded rows still belongs to the folder, so it gets a row and
    // can be removed.
    return "?";
}

// Builds the whole list again from the state, so it has to run after each change to the lists of
// chats. The list is quiet meanwhile, to save redrawing at every row.
void gui_fill_folder_chats() {
    ListPanel& list = *state.list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    state.rows.clear();
    const auto add = [&](const ListRow& row, EditRow meaning = {}) {
        const int32_t index = list.call(MUIM_ListPanel_AddEntry, row);
        // The meaning is stored at the index that the list gave, and a row it did not take gets
        // none, so the two cannot drift apart. Counting from 0, the header is row 0, "add chats"
        // is 1, the five kinds are 2 to 6, and the first pinned chat is 7.
        if (index >= 0) {
            state.rows.resize(index + 1);
            state.rows[index] = meaning;
        }
    };
    const auto add_types = [&](std::span<const ChatType> types) {
        for (const ChatType& type : types) {
            const ListFlags checked = state.flags.has(type.flag) ? ListFlag::checked : 0;
            add({.kind = ListKind::icon_check,
                 .value = type.icon,
                 .flags = checked | ListFlag::color(type.color),
                 .text = cat_text(type.text)},
                {.kind = EditRow::Kind::chat_type, .flag = type.flag});
        }
    };
    const auto add_chats = [&](std::span<const PeerKey> peers, EditRow::Kind kind) {
        for (const PeerKey peer : peers) {
            const std::string title = title_of(peer);
            add({.kind = ListKind::peer, .data = peer, .text = title}, {.kind = kind, .peer = peer});
        }
    };

    add(header_row(cat_text(Text::included_chats)));
    add({.kind = ListKind::action, .value = Icon::plus, .text = cat_text(Text::add_chats)},
        {.kind = EditRow::Kind::add_included});
    add_types(included_types);
    // Pinned chats come first but share a kind with the included ones, so removing such a row has
    // to look in both lists.
    add_chats(state.chats.pinned, EditRow::Kind::included_chat);
    add_chats(state.chats.included, EditRow::Kind::included_chat);
    add(header_row(cat_text(Text::excluded_chats)));
    add({.kind = ListKind::action, .value = Icon::plus, .text = cat_text(Text::add_chats)},
        {.kind = EditRow::Kind::add_excluded});
    add_types(excluded_types);
    add_chats(state.chats.excluded, EditRow::Kind::excluded_chat);
    list.set(MUIA_ListPanel_Quiet, false);
}

/// The chats to choose from: the shown ones first, then the archived, with those of the list already chosen.
void choose_chats(FolderChoice choice) {
    const bool for_included = choice == FolderChoice::included;
    // What is already chosen: the excluded list, or the pinned and included lists together.
    std::vector<PeerKey> listed = state.chats.excluded;
    if (for_included) {
        listed = state.chats.pinned;
        listed.insert(listed.end(), state.chats.included.begin(), state.chats.included.end());
    }
    PickerOpening opening{.title = std::string(cat_text(Text::picker_choose_chats)), .folder = choice};
    for (const bool archived : {false, true}) {
        for (const ChatListRow* row : gui_chat_rows()) {
            // Each pass takes one half, first the chats outside the archive and then those in it.
            // Rows that are views of a thread are left out of both.
            if (row->has(RowFlag::archived) != archived || row->has(RowFlag::thread_view))
                continue;
            // A copy, so that the marks for the picker do not end up on the rows of the chat list
            // itself.
            ChatListRow copy = *row;
            copy.flags.set(RowFlag::chosen, std::ranges::count(listed, row->peer_key) > 0);
            copy.flags.set(RowFlag::locked_choice, false);
            opening.rows.push_back(copy);
        }
    }
    gui_picker_open(std::move(opening));
}

/// The picker's answer replaces the list; chats that stay keep their place, and pinned ones stay pinned.
void take_chosen(FolderChoice choice, std::span<const PeerKey> peers) {
    // The picker can answer after the editor was closed, and then there is nothing left to change.
    if (!is_open(state.window) || choice == FolderChoice::none)
        return;
    const auto chosen = [&](PeerKey peer) { return std::ranges::count(peers, peer) > 0; };
    FolderChats& chats = state.chats;
    if (choice == FolderChoice::included) {
        // Dropping first and appending afterwards keeps the order of what stays. With A pinned, B
        // and C included, and A, C and D chosen, A stays pinned and the included list becomes C,
        // D.
        std::erase_if(chats.pinned, [&](PeerKey peer) { return !chosen(peer); });
        std::erase_if(chats.included, [&](PeerKey peer) { return !chosen(peer); });
        for (const PeerKey peer : peers) {
            if (std::ranges::count(chats.pinned, peer) == 0 && std::ranges::count(chats.included, peer) == 0)
                chats.included.push_back(peer);
            // A chat cannot be taken in and left out at once, so the latest choice wins over the
            // opposite list.
            std::erase(chats.excluded, peer);
        }
    } else {
        std::erase_if(chats.excluded, [&](PeerKey peer) { return !chosen(peer); });
        for (const PeerKey peer : peers) {
            if (std::ranges::count(chats.excluded, peer) == 0)
                chats.excluded.push_back(peer);
            // Excluding a chat also takes away its pin.
            std::erase(chats.pinned, peer);
            std::erase(chats.included, peer);
        }
    }
    gui_fill_folder_chats();
}

void use_row() {
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry);
    const ListEvent event = state.list->get(MUIA_ListPanel_EventKind);
    // An event may come without a row, and only rows with a recorded meaning can be used.
    if (index < 0 || index >= std::ssize(state.rows))
        return;
    // Copied, because filling the list again clears state.rows while the row is still in use.
    const EditRow row = state.rows[index];
    switch (row.kind) {
    case EditRow::Kind::chat_type:
        state.flags.set(row.flag, !state.flags.has(row.flag));
        // Only the check mark changes, so the list is not built again.
        state.list->call(MUIM_ListPanel_SetChecked, index, state.flags.has(row.flag));
        break;
    case EditRow::Kind::included_chat:
    case EditRow::Kind::excluded_chat:
        // A chat's row reacts to its remove button alone; a click elsewhere on it changes nothing.
        if (event != ListEvent::button)
            break;
        if (row.kind == EditRow::Kind::included_chat) {
            std::erase(state.chats.pinned, row.peer);
            std::erase(state.chats.included, row.peer);
        } else {
            std::erase(state.chats.excluded, row.peer);
        }
        gui_fill_folder_chats();
        break;
    case EditRow::Kind::add_included:
        choose_chats(FolderChoice::included);
        break;
    case EditRow::Kind::add_excluded:
        choose_chats(FolderChoice::excluded);
        break;
    case EditRow::Kind::none:
        break;
    }
}

void message(TextId title, std::string_view text) {
    Requester_Message(state.window, {}, cat_text(title), cat_text(Text::button_ok), "%s", text);
}

FolderEdit gui_folder_record_from_editor(std::string_view name) {
    // The flags began as the folder's own, so any that have no row in this window are sent back as
    // they were.
    FolderEdit folder{.id = state.folder_id, .flags = state.flags, .title = name, .chats = state.chats};
    const int32_t icon = state.icon_row->get(MUIA_FolderTabs_Tabs);
    // Tabs stand in the order of FolderIcon, so the index is the icon. Opened at 4 and left there,
    // it is sent as unchanged; moved to 7, it is sent as icon 7. A new folder with no icon picked
    // has -1 and is sent as unchanged too.
    folder.icon = icon == state.opening_icon || icon < 0 ? FolderIcon::unchanged : static_cast<FolderIcon>(icon);
    return folder;
}

void save() {
    const std::string name(trim(state.name_field->get(MUIA_String_Contents)));
    // Excluded chats do not count: a folder with nothing else would be empty.
    const bool has_chats = !state.chats.pinned.empty() || !state.chats.included.empty();
    if (name.empty() || (!has_chats && !state.flags.has_any(folder_chat_types))) {
        message(state.title, cat_text(Text::folder_needs_name_and_chats));
        return;
    }
    // A character outside the Basic Multilingual Plane takes two units, so seven of them make 14
    // and are too many. The cursor goes back to the name.
    if (txt_utf16_length(name) > longest_name) {
        DisplayBeep();
        state.window->set(MUIA_Window_ActiveObject, state.name_field);
        return;
    }
    // Only the cut mark of the earlier folder matters to the check, so a folder with nothing but
    // that is passed.
    if (!gui_folder_fits(ChatFolder{.cut = state.cut}, state.chats, state.window, cat_text(state.title)))
        return;
    wait_for_answer(gui_save_folder(gui_folder_record_from_editor(name)));
}

void remove() {
    // A new folder is not known to the service yet, so there is nothing to delete.
    if (state.folder_id == 0)
        return;
    // Uses the name now in the field, which may differ from the saved one; the deletion itself
    // goes by the id.
    const std::string name = txt_to_plain(state.name_field->get(MUIA_String_Contents), 64);
    if (Requester_Message(state.window, {}, cat_text(Text::delete_folder), cat_text(Text::buttons_delete_folder),
                          cat_text(Text::ask_delete_folder), name)
        != 1)
        return;
    wait_for_answer(gui_save_folder(FolderEdit{.id = state.folder_id, .remove = true}));
}

// Cancel works without a worker, while saving and deleting need one to send the request and do
// nothing otherwise.
void press_button() {
    const auto button = static_cast<Button>(state.buttons->get(MUIA_PanelButton_Value));
    if (button == Button::cancel)
        close_dialog(state.window);
    else if (gui_has_worker() && button == Button::save)
        save();
    else if (gui_has_worker() && button == Button::remove)
        remove();
}

// Runs once, at the first opening; later openings only fill the fields anew.
void build_window() {
    auto name =
        search_group(text_field(state.name_field, name_size, MUIA_TextEdit_Placeholder(cat_text(Text::folder_name)),
                                MUIA_TextEdit_PlaceholderWhileActive(true)));
    auto icons = mui::make<FolderTabs>(mui::keep(state.icon_row), MUIA_FolderTabs_Columns(icons_in_a_row));
    state.window = add_dialog({.title = Text::edit_folder, .id = "CVFE", .width = 28, .height = 70}, std::move(name),
                              std::move(icons),
                              list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_FOLDER_EDIT_ROW))),
                              button_row(state.buttons, {Text::button_save, Text::delete_folder, Text::button_cancel},
                                         RID_FOLDER_EDIT_BUTTONS));
    std::vector<FolderTab> tabs;
    // One tab without text for each icon, in number order, which gui_folder_record_from_editor
    // relies on.
    for (int icon = 0; icon < folder_icon_count; ++icon)
        tabs.push_back({{}, icon_after(Icon::folder_cat, icon)});
    state.icon_row->call(MUIM_FolderTabs_SetTabs, tabs);
}

} // namespace

void register_folder_editor(Registry& app) {
    app.owns(state);
    app.on_id(RID_FOLDER_EDIT_ROW, use_row);
    app.on_id(RID_FOLDER_EDIT_BUTTONS, press_button);
    app.on(edit_folder, [](int32_t index) { gui_open_folder_editor(index); });
    app.on(folder_chats_chosen, take_chosen);
    // Closes the window with the others when the program ends.
    app.on_shutdown(Rank::close_windows, [] { close_dialog(state.window); });
}

mui::Window* gui_folder_editor_answered(bool saved) {
    // Answers also arrive for changes made outside the editor. Unless it is waiting, it is left
    // alone and null sends the report to another window.
    if (!std::exchange(state.waiting, false))
        return nullptr;
    gui_show_pending(state.window, cat_text(state.title), false);
    if (saved)
        close_dialog(state.window);
    // After a refusal this is the window that the box goes over. It is null once a save has closed
    // it, or if the user closed it while waiting.
    return is_open(state.window) ? state.window : nullptr;
}

// Without an index the window opens for a new folder. An index that has no custom folder leaves
// everything as it was, including a window already open.
void gui_open_folder_editor(std::optional<int32_t> index) {
    const ChatFolder* folder = index ? folder_at(*index) : nullptr;
    if (index && (!folder || !is_custom_folder(*folder)))
        return;
    // Replaces the working copy in full, so changes not saved from an earlier opening are gone.
    state.folder_id = folder ? folder->id : 0;
    state.flags = folder ? folder->flags : Flags<FolderFlag>{};
    state.chats = folder ? folder->chats : FolderChats{};
    state.cut = folder && folder->cut;
    state.opening_icon = folder ? folder_icon_index(*folder) : no_icon;
    // The field holds plain text, so the title is turned into shortcodes for editing.
    const std::string name = folder ? txt_to_shortcodes(folder->title.view()).text : std::string();

    if (!state.window)
        build_window();
    // An earlier request may still be unanswered. Clearing the mark wakes the window and keeps
    // that late answer from closing it over the folder opened now. This comes before the title
    // changes, so the pending state ends under the title it began with.
    if (std::exchange(state.waiting, false))
        gui_show_pending(state.window, cat_text(state.title), false);
    state.title = folder ? Text::edit_folder : Text::new_folder;
    state.window->set(MUIA_Window_Title, cat_text(state.title));
    state.name_field->set(MUIA_String_Contents, name);
    state.icon_row->set_quietly(MUIA_FolderTabs_Tabs, state.opening_icon);
    // Deleting is disabled for a new folder: remove is 1, so the mask is 1 << 1, which is 2. An
    // existing folder has all the buttons.
    state.buttons->set(MUIA_PanelButton_DisabledMask, folder ? 0u : 1u << to_underlying(Button::remove));
    // Needs the window built and the state set, as it fills the list from both.
    gui_fill_folder_chats();
    open_dialog(state.window, state.name_field);
}
