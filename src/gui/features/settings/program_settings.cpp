// "Corvalen settings": the program's own options, edited as a copy and taken into use with "Use" or "Save".

#include "base/format.h"
#include "core/palette.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/settings/settings.h"
#include "gui/kit/disk_trouble.h"
#include "gui/kit/window_kit.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/popups/popup_menu.h"
#include "platform/desktop/file_requester.h"
#include "platform/desktop/mui/window.h"
#include "platform/system/paths.h"
#include "texts/settings.h"
#include "worker/protocol/records/account_settings.h"

#include <array>

namespace {

// The most characters a stored path may have. Paths read from the preferences are cut to it by
// clipped, while a longer path picked in a dialog is refused.
constexpr size_t longest_path = 255;
constexpr int32_t default_cache_megabytes = 8;
constexpr std::string_view default_download_folder = "Downloads";
// Where the file dialog starts for an event that has no script yet.
constexpr std::string_view script_drawer = "REXX:";
// Preference keys of the scripts, in the order of the script rows and of copy.scripts. The index
// is the only link between them: row 22 is first_script + 2, so it edits scripts[2], which is
// stored as "rx_connect".
constexpr std::array<std::string_view, 5> script_keys = {"rx_start", "rx_quit", "rx_connect", "rx_disconnect",
                                                         "rx_newmsg"};
// The sizes the menu offers, in megabytes. A stored size outside this list, such as 12, is still
// shown in its row and kept by Save, but no menu entry is ticked for it.
constexpr std::array<int32_t, 5> cache_sizes = {2, 4, 8, 16, 32};

// The values double as entry numbers in the list, because open_window adds the rows in this order
// and the row event hands the entry number straight to edit_row. A new row needs its place here
// and at the same index in rows.
enum Row : int32_t {
    appearance,
    theme,
    chat_folders,
    background_row,
    picture,
    images,
    avatars,
    photos,
    link_previews,
    photo_size_row,
    files,
    download_folder,
    cache,
    notifications,
    notify,
    sound,
    sound_output,
    custom_sound,
    arexx,
    arexx_port,
    first_script,
    // Five script rows, 20 to 24, one for each of script_keys. The 4 has to follow the size of
    // that array, or apply and the list would disagree on how many scripts there are.
    last_script = first_script + 4,
    row_count
};

struct RowSpec {
    ListKind kind;
    TextId label;
};

// Indexed by Row. The compiler rejects too many entries but not too few: missing ones at the end
// would be zero-filled, so an added Row without an entry here goes unnoticed at build time.
constexpr std::array<RowSpec, row_count> rows = {{
    {ListKind::header, Text::settings_appearance},
    {ListKind::key_value, Text::settings_theme},
    {ListKind::key_value, Text::chat_folders},
    {ListKind::key_value, Text::settings_background},
    {ListKind::key_value, Text::settings_picture},
    {ListKind::header, Text::settings_images},
    {ListKind::toggle, Text::settings_show_avatars},
    {ListKind::toggle, Text::settings_show_photos},
    {ListKind::toggle, Text::settings_show_link_previews},
    {ListKind::key_value, Text::settings_photo_size},
    {ListKind::header, Text::settings_files},
    {ListKind::key_value, Text::settings_download_folder},
    {ListKind::key_value, Text::settings_cache_size},
    {ListKind::header, Text::settings_notifications},
    {ListKind::toggle, Text::settings_show_notification},
    {ListKind::toggle, Text::settings_play_sound},
    {ListKind::key_value, Text::settings_sound_output},
    {ListKind::key_value, Text::settings_custom_sound},
    {ListKind::header, Text::settings_arexx},
    {ListKind::key_value, Text::settings_arexx_port},
    {ListKind::key_value, Text::settings_script_start},
    {ListKind::key_value, Text::settings_script_quit},
    {ListKind::key_value, Text::settings_script_connect},
    {ListKind::key_value, Text::settings_script_disconnect},
    {ListKind::key_value, Text::settings_script_new_message},
}};

// In the order in which open_window hands the texts to button_row, since the number of the pressed
// button is compared with these values.
enum class Button { save, use, cancel };

// List flags of the rows.
constexpr ListFlags switch_off = 0x20;
// Differs from switch_off in the lowest bit alone.
constexpr ListFlags switch_on = 0x21;
constexpr ListFlags row_disabled = 0x2;

// The dialog's state. Edits touch only copy: open_window fills it from the preferences, edit_row
// changes it, and gui_settings_apply writes it back. The window is built on first use and used
// again later, so the copy must be taken anew at each opening.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    ProgramSettingsCopy copy;
} state;

/// The main window's views that the settings change the look of, from when it is built.
struct {
    // Null until the main window has been built; gui_settings_apply skips whatever is null here.
    ChatView* chat_view = nullptr;
    std::array<ChatList*, 3> lists{};
} views;

// Cuts at the end, so an overlong path loses its file name first. A path of 255 characters or
// fewer comes back whole.
std::string clipped(std::string_view path) {
    return std::string(path.substr(0, longest_path));
}

// Gives the field behind a toggle row by reference, so that the same lookup serves for drawing the
// switch and for flipping it. Any row not named here lands on play_sound, so call it for the five
// toggle rows only.
int16_t& switch_of(int32_t row) {
    ProgramSettingsCopy& copy = state.copy;
    switch (row) {
    case avatars:
        return copy.show_avatars;
    case photos:
        return copy.show_photos;
    case link_previews:
        return copy.show_link_previews;
    case notify:
        return copy.show_notification;
    default:
        return copy.play_sound;
    }
}

// What a row shows for a stored path: the file name alone, or the given catalogue text when no
// path is set.
std::string_view file_part_or(std::string_view path, TextId empty) {
    return path.empty() ? cat_text(empty) : FilePart(path);
}

mui::Area& list_area() {
    return *state.list;
}

/// The entries' ids are their index plus one, so that 0 stays "nothing chosen".
std::optional<int32_t> choose(std::initializer_list<TextId> choices, int32_t current) {
    std::vector<PopupMenuItem> entries;
    int32_t index = 0;
    for (const TextId choice : choices) {
        // The entry at index current gets the tick. Callers pass -1 to tick none, as when a custom
        // file is set and neither "default" nor "choose a file" describes it.
        entries.push_back(
            menu_item(cat_text(choice), Icon::none, index + 1, PMF_CHECKABLE | (index == current ? PMF_CHECKED : 0)));
        ++index;
    }
    const int32_t chosen = PopupMenu_Open(list_area(), entries);
    if (chosen <= 0)
        return std::nullopt;
    // Back from menu id to index: the second entry has id 2 and returns 1. Zero or less has
    // already been turned into "nothing chosen", so callers can leave the setting alone.
    return chosen - 1;
}

/// Everything before the file part, the last "/" or ":" included.
std::string_view drawer_of(std::string_view path) {
    // Works by length: "Work:Pics/a.iff" has 15 characters and its file part 5, which leaves the
    // 10 of "Work:Pics/". A bare file name gives an empty drawer.
    return path.substr(0, path.size() - FilePart(path).size());
}

/// One file for a setting that holds a path: `path` is the current one, and becomes the chosen one. False when
/// nothing was chosen, and then `path` is as it was. The host's dialog is modal.
bool ask_for_file(std::string& path, TextId title) {
    const std::vector<std::string> chosen = AslRequest({
        .title = std::string(cat_text(title)),
        .initial_drawer = std::string(drawer_of(path)),
        .initial_file = std::string(FilePart(path)),
        .window = state.window ? state.window->get(MUIA_Window_Window) : nullptr,
    });
    // An empty list means the dialog was cancelled. A result that ends in "/" or ":" names a
    // drawer and no file, and counts as nothing chosen too.
    if (chosen.empty() || FilePart(chosen.front()).empty())
        return false;
    // Joined apart from the caller's path, which changes only when the whole path fits.
    const std::string joined = AddPart(drawer_of(chosen.front()), FilePart(chosen.front()));
    // An overlong path is refused rather than cut, since a cut path would name a different file.
    if (joined.empty() || joined.size() > longest_path)
        return false;
    path = joined;
    return true;
}

// Lets the dialog work on a copy, so that cancelling leaves path as it was, even when the dialog
// began at start instead of at a stored path.
bool choose_file(std::string& path, TextId title, std::string_view start = {}) {
    std::string chosen = path.empty() ? std::string(start) : path;
    const bool taken = ask_for_file(chosen, title);
    if (taken)
        path = clipped(chosen);
    return taken;
}

/// "Downloads" is what is stored for the desktop's download folder, not a folder of that name.
bool is_default_download_folder(std::string_view folder) {
    // An empty preference and the stored word mean the same, so both open the dialog at
    // downloads_folder().
    return folder.empty() || folder == default_download_folder;
}

void choose_download_folder() {
    const std::vector<std::string> chosen = AslRequest({
        .title = std::string(cat_text(Text::settings_select_download_folder)),
        .initial_drawer =
            is_default_download_folder(state.copy.download_folder) ? downloads_folder() : state.copy.download_folder,
        .drawers_only = true,
        .window = state.window->get(MUIA_Window_Window),
    });
    // On cancel, or when the folder's path is over the limit, the earlier folder stays in the
    // copy.
    if (!chosen.empty() && !chosen.front().empty() && chosen.front().size() <= longest_path)
        state.copy.download_folder = chosen.front();
}

// Offers "none" or a file for one event. An empty script ticks "none"; a set one ticks neither
// entry. Closing the menu changes nothing.
void choose_script(std::string& script) {
    std::string path = script.empty() ? std::string(script_drawer) : script;
    const std::optional<int32_t> choice =
        choose({Text::settings_none, Text::settings_choose_file}, script.empty() ? 0 : -1);
    if (choice == 0) {
        script.clear();
    } else if (choice == 1) {
        // Only path starts out as "REXX:", so cancelling the dialog for an unset script leaves it
        // empty. A script that holds nothing but that drawer names no file and is cleared on
        // cancel.
        if (ask_for_file(path, Text::choose_arexx_script))
            script = clipped(path);
        else if (script == script_drawer)
            script.clear();
    }
}

// Handles a click on one row: it changes the copy and then redraws that row from it. Nothing
// reaches the preferences or the rest of the program until gui_settings_apply. Entry numbers that
// are no editable row, such as -1 or a caption, end in the default case without effect.
void edit_row(int32_t row) {
    ProgramSettingsCopy& copy = state.copy;
    switch (row) {
    case theme:
        if (const auto choice = choose({Text::settings_theme_light, Text::settings_theme_dark,
                                        Text::settings_theme_grey, Text::settings_theme_blue},
                                       copy.theme))
            copy.theme = *choice;
        break;
    case chat_folders:
        if (const auto choice =
                choose({Text::settings_folders_left, Text::settings_folders_top}, copy.folders_on_left ? 0 : 1))
            copy.folders_on_left = *choice == 0;
        break;
    case background_row:
        if (const auto choice = choose(
                {Text::settings_background_off, Text::settings_background_default, Text::settings_background_own},
                copy.background_mode)) {
            copy.background_mode = *choice;
            // Choosing an own picture while none is set asks for the file right away. If that
            // dialog is cancelled, the mode stays 2 and the picture row shows "none".
            if (*choice == 2 && copy.background_picture.empty())
                choose_file(copy.background_picture, Text::choose_background_picture);
        }
        // The picture row is enabled only in mode 2, so a change of mode alters a second row
        // besides the one clicked. This comes after the file dialog so that the row shows the new
        // file name.
        gui_settings_row_refresh(picture);
        break;
    case picture:
        // The list is told that this row is disabled in the other modes; the check keeps an event
        // for it from opening the dialog anyway.
        if (copy.background_mode == 2)
            choose_file(copy.background_picture, Text::choose_background_picture);
        break;
    case avatars:
    case photos:
    case link_previews:
    case notify:
    case sound:
        // Any non-zero value becomes 0 and 0 becomes 1, so the field holds a plain 0 or 1 after a
        // click.
        switch_of(row) = switch_of(row) ? 0 : 1;
        break;
    case photo_size_row:
        if (const auto choice = choose({Text::settings_photo_standard, Text::settings_photo_hd}, copy.photo_hd))
            copy.photo_hd = static_cast<int16_t>(*choice);
        break;
    case download_folder:
        choose_download_folder();
        break;
    case cache: {
        std::vector<PopupMenuItem> entries;
        for (const int32_t size : cache_sizes) {
            // The size itself is the menu id, so a choice of 16 returns 16 and needs no lookup.
            // This works because no size in the list is 0, the menu's "nothing chosen".
            entries.push_back(menu_item(format_text(cat_text(Text::settings_cache_megabytes), size), Icon::none, size,
                                        PMF_CHECKABLE | (copy.cache_megabytes == size ? PMF_CHECKED : 0)));
        }
        // "No limit" is 0, which a menu cannot return: it stands as -1.
        entries.push_back(menu_item(cat_text(Text::settings_cache_no_limit), Icon::none, -1,
                                    PMF_CHECKABLE | (copy.cache_megabytes == 0 ? PMF_CHECKED : 0)));
        const int32_t chosen = PopupMenu_Open(list_area(), entries);
        if (chosen != 0)
            copy.cache_megabytes = chosen < 0 ? 0 : chosen;
        break;
    }
    case sound_output:
        if (const auto choice =
                choose({Text::settings_output_ahi, Text::settings_output_audio_device}, copy.sound_output))
            copy.sound_output = *choice;
        break;
    case custom_sound: {
        const auto choice =
            choose({Text::settings_default_sound, Text::settings_choose_file}, copy.custom_sound.empty() ? 0 : -1);
        if (choice == 0)
            copy.custom_sound.clear();
        else if (choice == 1)
            choose_file(copy.custom_sound, Text::choose_notification_sound);
        break;
    }
    default:
        if (row >= first_script && row <= last_script)
            choose_script(copy.scripts[row - first_script]);
        else
            return; // captions and the port name
        break;
    }
    // Reached by the rows that can be edited, also when a menu was cancelled; the row is then
    // redrawn with the values it had.
    gui_settings_row_refresh(row);
}

// Also called after a failed save, when the window already exists.
void open_window() {
    if (!state.window) {
        state.window =
            add_dialog({.title = Text::program_settings_title,
                        .id = "CVP2",
                        .width = 30,
                        .height = 70,
                        .close_id = RID_SETTINGS_CLOSE},
                       list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_SETTINGS_ROW))),
                       button_row(state.buttons, {Text::button_save, Text::settings_use, Text::button_cancel},
                                  RID_SETTINGS_BUTTONS));
    }
    // Has to come before the loop, because the flags and values of the rows are read from the
    // copy. It also drops edits left over from a dialog that was cancelled or closed.
    gui_settings_snapshot();
    // Lives until the function returns, so it spans all the additions below.
    const ListRefill refill(*state.list);
    for (int32_t row = 0; row < row_count; ++row) {
        state.list->call(MUIM_ListPanel_AddEntry, ListRow{.kind = rows[row].kind,
                                                          .value = -1,
                                                          .flags = gui_settings_row_flags(row),
                                                          .text = gui_catalog_plain_label(rows[row].label),
                                                          .text2 = gui_settings_row_value(row)});
    }
    open_dialog(state.window, state.list);
}

void store(std::string_view key, std::string_view value, PrefsScope scope) {
    gui_prefs_set(key, value, scope);
}

void store_flag(std::string_view key, bool on, PrefsScope scope) {
    store(key, on ? "1" : "0", scope);
}

} // namespace

// Overwrites the whole copy from the settings in use. Paths are clipped on the way in, so the copy
// never starts with one over the limit.
void gui_settings_snapshot() {
    ProgramSettingsCopy& copy = state.copy;
    // Taken from the theme being drawn, not from the stored "theme" key. gui_settings_apply
    // compares against the same source.
    copy.theme = static_cast<int32_t>(draw_theme_index());
    copy.folders_on_left = gui_prefs_bool("folders");
    copy.show_avatars = gui_prefs_bool("avatars");
    copy.show_photos = gui_prefs_bool("photos");
    copy.show_link_previews = gui_prefs_bool("linkpreview");
    copy.show_notification = gui_prefs_bool("notify");
    copy.play_sound = gui_prefs_bool("sound");
    copy.photo_hd = gui_prefs_is_on("photohd");
    // Forces the number into the three modes that the menu and row texts know: a stored 7 becomes
    // 2, and with nothing stored it is 1, the default background.
    copy.background_mode = std::clamp(gui_prefs_int("background", 1), 0, 2);
    copy.sound_output = gui_prefs_is_on("soundout") ? 1 : 0;
    copy.cache_megabytes = gui_prefs_int("cache", default_cache_megabytes);
    copy.background_picture = clipped(gui_prefs_get("backgroundfile"));
    copy.download_folder = clipped(gui_prefs_get("downloads"));
    copy.custom_sound = clipped(gui_prefs_get("soundfile"));
    for (size_t index = 0; index < script_keys.size(); ++index)
        copy.scripts[index] = clipped(gui_prefs_get(script_keys[index]));
}

// Refers to the live copy, so what a caller holds changes with each edit and each snapshot.
const ProgramSettingsCopy& gui_settings_copy() {
    return state.copy;
}

// The flags follow from the copy alone, so filling the list and refreshing a single row give the
// same result.
ListFlags gui_settings_row_flags(int32_t row) {
    switch (row) {
    case avatars:
    case photos:
    case link_previews:
    case notify:
    case sound:
        return switch_of(row) ? switch_on : switch_off;
    case picture:
        return state.copy.background_mode == 2 ? 0 : row_disabled;
    default:
        return 0;
    }
}

std::string gui_settings_row_value(int32_t row) {
    const ProgramSettingsCopy& copy = state.copy;
    switch (row) {
    case theme: {
        // In the order of the theme menu in edit_row, as the menu index is stored as the theme
        // number: 2 is grey in both. The range check below keeps a number outside 0 to 3 from
        // reading past the array; the row is then blank.
        constexpr std::array<TextId, 4> names = {Text::settings_theme_light, Text::settings_theme_dark,
                                                 Text::settings_theme_grey, Text::settings_theme_blue};
        return copy.theme >= 0 && copy.theme < 4 ? std::string(cat_text(names[copy.theme])) : "";
    }
    case chat_folders:
        return std::string(cat_text(copy.folders_on_left ? Text::settings_folders_left : Text::settings_folders_top));
    case background_row:
        return std::string(cat_text(copy.background_mode == 0   ? Text::settings_background_off
                                    : copy.background_mode == 2 ? Text::settings_background_own
                                                                : Text::settings_background_default));
    case picture:
        return std::string(file_part_or(copy.background_picture, Text::settings_none));
    case photo_size_row:
        return std::string(cat_text(copy.photo_hd ? Text::settings_photo_hd : Text::settings_photo_standard));
    case download_folder:
        // Nothing stored is the same folder as the "Downloads" that Save stores for it, and reads the same.
        return copy.download_folder.empty() ? std::string(default_download_folder) : copy.download_folder;
    case cache:
        return copy.cache_megabytes == 0 ? std::string(cat_text(Text::settings_cache_no_limit))
                                         : format_text(cat_text(Text::settings_cache_megabytes), copy.cache_megabytes);
    case sound_output:
        return std::string(
            cat_text(copy.sound_output ? Text::settings_output_audio_device : Text::settings_output_ahi));
    case custom_sound:
        return std::string(file_part_or(copy.custom_sound, Text::settings_default_sound));
    case arexx_port: {
        // Asked for at each drawing, as the port name is not a setting and has no place in the
        // copy.
        const std::string port = scripting_port_name();
        return port.empty() ? std::string(cat_text(Text::settings_none)) : port;
    }
    default:
        if (row >= first_script && row <= last_script)
            return std::string(file_part_or(copy.scripts[row - first_script], Text::settings_none));
        return {};
    }
}

// Does nothing before the window is first built, when there is no list yet.
void gui_settings_row_refresh(int32_t row) {
    if (state.list)
        state.list->call(MUIM_ListPanel_SetFlags, row, gui_settings_row_flags(row), gui_settings_row_value(row));
}

// Puts the copy into the preferences, tells the rest of the program, then saves. A failed save
// does not stop the remaining steps: the settings are in use either way, and the error is returned
// for the caller to report.
IoError gui_settings_apply(PrefsScope scope) {
    const ProgramSettingsCopy& copy = state.copy;
    // The old values must be read before the first store below, since the same keys give the new
    // values afterwards and every comparison would find no change. The strings are owned copies
    // for the same reason.
    const bool old_link_previews = gui_prefs_bool("linkpreview");
    const std::string old_sound_file(gui_prefs_get("soundfile"));
    const int32_t old_sound_output = gui_prefs_is_on("soundout") ? 1 : 0;
    const std::string old_background(gui_prefs_get("background"));
    const std::string old_background_file(gui_prefs_get("backgroundfile"));
    const bool theme_changed = copy.theme != static_cast<int32_t>(draw_theme_index());

    store("theme", format_text("%ld", copy.theme), scope);
    store_flag("folders", copy.folders_on_left, scope);
    store("downloads", copy.download_folder.empty() ? default_download_folder : copy.download_folder, scope);
    store("cache", format_text("%ld", copy.cache_megabytes), scope);
    store_flag("photohd", copy.photo_hd, scope);
    store_flag("notify", copy.show_notification, scope);
    store_flag("sound", copy.play_sound, scope);
    store_flag("soundout", copy.sound_output == 1, scope);
    store("soundfile", copy.custom_sound, scope);
    for (size_t index = 0; index < script_keys.size(); ++index)
        store(script_keys[index], copy.scripts[index], scope);
    store_flag("avatars", copy.show_avatars, scope);
    store_flag("photos", copy.show_photos, scope);
    store_flag("linkpreview", copy.show_link_previews, scope);
    store("background", format_text("%ld", copy.background_mode), scope);
    store("backgroundfile", copy.background_picture, scope);

    program_settings_applied();
    // Read back from the preferences rather than from the copy, so that an empty folder is sent as
    // the "Downloads" stored for it above.
    session.send(SetDownloadFolder{.folder = std::string(gui_prefs_get("downloads"))});
    // A new output needs the sound loaded again as much as a new file does.
    if (copy.sound_output != old_sound_output || copy.custom_sound != old_sound_file)
        notification_sound_chosen(copy.sound_output, copy.custom_sound);

    gui_apply_picture_settings();
    if (ChatView* view = views.chat_view) {
        // Switching link previews on or off calls for a new layout of the messages; for the other
        // settings drawing them again is enough.
        if (old_link_previews != (copy.show_link_previews != 0))
            view->call(MUIM_ChatView_Relayout);
        else
            view->redraw();
    }
    for (ChatList* list : views.lists) {
        if (list)
            list->redraw();
    }
    // The error is fetched right after the save, because IoErr tells about the latest DOS
    // operation and the theme or window work below could replace it.
    const IoError not_saved = gui_save_prefs(scope) ? IoError::none : IoErr();

    // A new theme takes this branch alone; the background check and the reopening below belong to
    // an unchanged theme.
    if (theme_changed) {
        gui_apply_theme(static_cast<Theme>(copy.theme));
    } else {
        // gui_apply_background stands first so that it always runs: behind the comparisons, "||"
        // would skip it whenever a preference differs. Either its own result or a changed mode or
        // file name reopens the main window.
        const bool background_changed = gui_apply_background() || old_background != gui_prefs_get("background")
                                        || old_background_file != gui_prefs_get("backgroundfile");
        if (background_changed)
            gui_reopen_main_window();
    }
    return not_saved;
}

void register_program_settings(Registry& app) {
    app.owns(state);
    app.owns(views);
    // Runs when the main window is built and replaces the whole set of pointers, so that a
    // reopened window does not leave old ones behind.
    on_main_window(app, [](const MainWindow& parts) {
        views = {.chat_view = parts.chat_view, .lists = {parts.chat_list, parts.info_header, parts.chat_header}};
    });
    app.on_id(RID_PROGRAM_SETTINGS, open_window);
    app.on_id(RID_SETTINGS_ROW, [] { edit_row(state.list->get(MUIA_ListPanel_EventEntry)); });
    app.on_id(RID_SETTINGS_BUTTONS, [] {
        // Without buttons the value is -1, which matches neither Save nor Use and so ends like
        // Cancel.
        const int32_t value = state.buttons ? state.buttons->get(MUIA_PanelButton_Value) : -1;
        // The dialog goes first, for every button. The edits are kept in state and not in the
        // window, so they can still be applied afterwards.
        close_dialog(state.window);
        if (value != static_cast<int32_t>(Button::save) && value != static_cast<int32_t>(Button::use))
            return;
        // Save and Use run the same steps and differ only in the scope that goes along with each
        // preference and with the save.
        const IoError not_saved =
            gui_settings_apply(value == static_cast<int32_t>(Button::save) ? PrefsScope::keep : PrefsScope::use);
        if (not_saved == IoError::none)
            return;
        // They are in use; the window comes back with them, so that Save can try again once there is room.
        gui_tell_not_saved(gui_main_window(), cat_text(Text::settings_not_saved), not_saved);
        open_window();
    });
    // Closing the window acts like Cancel: the preferences were never touched, and the next
    // opening overwrites the copy.
    app.on_id(RID_SETTINGS_CLOSE, [] { close_dialog(state.window); });
}
