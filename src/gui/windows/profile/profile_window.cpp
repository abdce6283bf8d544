// The Info window and its three editors. A hook records what the user did as bits and asks for RID_PROFILE_ACTION,
// whose handler works through them, so that no modal question runs inside a notification.

#include "gui/windows/profile/profile_window.h"

#include "base/flags.h"
#include "core/phone_numbers.h"
#include "core/service_settings.h"
#include "core/text_encoding.h"
#include "core/time.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/draw/image_cache.h"
#include "gui/kit/formats.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/colors/name_chip.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/profile/profile_rules.h"
#include "platform/desktop/screen.h"
#include "texts/kit.h"
#include "texts/profile.h"
#include "worker/protocol/account.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/message.h"

namespace {

constexpr int32_t longest_bio_field = 1'024;
constexpr int32_t longest_name_field = 512;
constexpr int32_t longest_username = 33;
constexpr int32_t longest_birthday = 11;
constexpr size_t most_channels = 24;
constexpr int32_t remove_channel_id = 1'000;
constexpr int32_t username_taken_rc = 201;

/// The hook's codes; each sets its bit of the pending mask.
enum class Action : uint32_t {
    row = 1u << 0,
    info_buttons = 1u << 1,
    name_buttons = 1u << 2,
    last_name_return = 1u << 3,
    username_buttons = 1u << 4,
    username_changed = 1u << 5,
    username_return = 1u << 6,
    birthday_buttons = 1u << 7,
    birthday_return = 1u << 8,
    account_info = 1u << 9,
    bio_changed = 1u << 10,
    header = 1u << 11,
};

enum class RowKind { none, name, phone, username, personal_channel, birthday, name_color, unavailable };

struct Self {
    bool known = false;
    PeerKey key = 0;
    std::string display_name;
    std::string first_name;
    std::string username;
    std::string phone;
    UserStatusKind status_kind = UserStatusKind::none;
    UnixTime status_time = 0;
    ChatListRow row; ///< For the last-seen text.
};

struct Profile {
    bool loaded = false;
    std::string first_name;
    std::string last_name;
    std::string bio;
    std::string channel_title;
    Birthday birthday;
    int32_t channel_value = 0;
};

struct Busy {
    bool names = false;
    bool bio = false;
    bool username = false;
    bool username_check = false;
    bool birthday = false;
    bool channel = false;
    bool account_info = false;
    bool photo = false;
};

struct {
    mui::Window* info = nullptr;
    ListPanel* header = nullptr;
    TextEdit* bio = nullptr;
    ListPanel* rows = nullptr;
    PanelButton* info_buttons = nullptr;

    mui::Window* names = nullptr;
    TextEdit* first_name = nullptr;
    TextEdit* last_name = nullptr;
    PanelButton* name_buttons = nullptr;

    mui::Window* username = nullptr;
    TextEdit* username_field = nullptr;
    ListPanel* username_hint = nullptr;
    PanelButton* username_buttons = nullptr;

    mui::Window* birthday = nullptr;
    TextEdit* birthday_field = nullptr;
    PanelButton* birthday_buttons = nullptr;

    Flags<Action> pending;
    Self self;
    Profile profile;
    Busy busy;
    std::string shown_bio; ///< As last put into the field.
    std::string shown_first_name;
    std::string shown_last_name;
    std::string tested_username;
    TextId username_status = no_status;
    int32_t account_info_rc = 0;
    std::string account_info;
    std::vector<RowKind> row_kinds;
    std::function<void()> name_color_action;
} state;

void note(Action action) {
    state.pending.set(action);
    app_return_id(RID_PROFILE_ACTION);
}

auto notes(Action action) {
    return [action] { note(action); };
}

std::string field_text(TextEdit* field) {
    return std::string(field->get(MUIA_String_Contents));
}

void activate(TextEdit* field) {
    field->window()->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(field));
}

// Building

void build_info() {
    auto header = mui::make<ListPanel>(mui::keep(state.header), MUIA_ListPanel_FitContent(true));
    header->on(MUIA_ListPanel_EventCount, notes(Action::header));
    auto bio = text_field(state.bio, longest_bio_field + 1, MUIA_TextEdit_Placeholder(cat_text(Text::profile_bio)),
                          MUIA_TextEdit_MaxLines(4));
    bio->on(MUIA_TextEdit_Changed, notes(Action::bio_changed));
    auto bio_group = mui::make<InputGroup>(MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(10), std::move(bio));
    auto rows = list_row(state.rows, MUIA_ListPanel_RowCallback([](RastPort& port, Rect room, uint32_t data) {
                             const std::string_view name = !state.profile.first_name.empty() ? state.profile.first_name
                                                           : !state.self.first_name.empty()  ? state.self.first_name
                                                                                             : state.self.display_name;
                             return peercolor_draw_name(port, room, static_cast<uint32_t>(data), name);
                         }),
                         mui::when(MUIA_ListPanel_EventCount, notes(Action::row)));
    auto buttons = button_row(state.info_buttons, {Text::button_save, Text::button_close}, RID_PROFILE_ACTION);
    buttons->on(MUIA_PanelButton_Value, [] { state.pending.set(Action::info_buttons); });
    state.info = add_dialog({.title = Text::profile_info_title, .id = "CVPI", .width = 30, .height = 70},
                            std::move(header), std::move(bio_group), std::move(rows), std::move(buttons));
}

void build_names() {
    auto first = text_field(state.first_name, longest_name_field + 1,
                            MUIA_TextEdit_Placeholder(cat_text(Text::profile_first_name)));
    auto last = text_field(state.last_name, longest_name_field + 1,
                           MUIA_TextEdit_Placeholder(cat_text(Text::profile_last_name)));
    last->on(MUIA_String_Acknowledge, notes(Action::last_name_return));
    auto buttons = button_row(state.name_buttons, {Text::button_save, Text::button_cancel}, RID_PROFILE_ACTION);
    buttons->on(MUIA_PanelButton_Value, [] { state.pending.set(Action::name_buttons); });
    state.names = add_dialog({.title = Text::profile_edit_name, .id = "CVPN", .width = 22},
                             labelled_group(Text::profile_first_name, std::move(first)),
                             labelled_group(Text::profile_last_name, std::move(last)), std::move(buttons));
}

void build_username() {
    auto field = text_field(state.username_field, longest_username + 1,
                            MUIA_TextEdit_Placeholder(cat_text(Text::profile_username)));
    field->on(MUIA_TextEdit_Changed, notes(Action::username_changed));
    field->on(MUIA_String_Acknowledge, notes(Action::username_return));
    auto buttons = button_row(state.username_buttons, {Text::button_save, Text::button_cancel}, RID_PROFILE_ACTION);
    buttons->on(MUIA_PanelButton_Value, [] { state.pending.set(Action::username_buttons); });
    state.username = add_dialog({.title = Text::profile_username, .id = "CVPU", .width = 25, .height = 35},
                                labelled_group(Text::profile_username, std::move(field)), list_row(state.username_hint),
                                std::move(buttons));
}

void build_birthday() {
    auto field = text_field(state.birthday_field, longest_birthday + 1,
                            MUIA_TextEdit_Placeholder(cat_text(Text::profile_birthday_placeholder)));
    field->on(MUIA_String_Acknowledge, notes(Action::birthday_return));
    auto buttons = button_row(state.birthday_buttons,
                              {Text::button_save, Text::photo_remove_button, Text::button_cancel}, RID_PROFILE_ACTION);
    buttons->on(MUIA_PanelButton_Value, [] { state.pending.set(Action::birthday_buttons); });
    state.birthday =
        add_dialog({.title = Text::profile_your_birthday, .id = "CVPG", .width = 22},
                   labelled_group(Text::profile_birthday_placeholder, std::move(field)), std::move(buttons));
}

void profilewin_build() {
    if (state.info)
        return;
    build_info();
    build_names();
    build_username();
    build_birthday();
}

// Filling

void fill_header() {
    if (!state.info)
        return;
    const ListRefill refill(*state.header);
    const std::string status = state.busy.photo   ? std::string(cat_text(Text::profile_uploading_photo))
                               : state.self.known ? gui_last_seen_text(state.self.row)
                                                  : std::string();
    state.header->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::profile,
                                                        .data = state.self.key,
                                                        .flags = state.self.known ? ProfileFlag::camera : 0,
                                                        .text = state.self.display_name,
                                                        .text2 = status});
}

std::string value_or_add(std::string_view value, bool has_value) {
    if (has_value)
        return std::string(value);
    return state.profile.loaded ? std::string(cat_text(Text::profile_add)) : std::string();
}

void add_row(Icon icon, TextId label, std::string_view value, RowKind kind, ListFlags flags = ActionFlag::setting,
             uint32_t data = 0) {
    const int32_t index = state.rows->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::action,
                                                                            .value = icon,
                                                                            .data = data,
                                                                            .flags = flags,
                                                                            .text = cat_text(label),
                                                                            .text2 = value});
    if (index >= 0) {
        state.row_kinds.resize(static_cast<size_t>(index));
        state.row_kinds.push_back(kind);
    }
}

void add_note(TextId text) {
    const int32_t index = state.rows->call(MUIM_ListPanel_AddEntry, note_row(cat_text(text)));
    if (index >= 0)
        state.row_kinds.resize(static_cast<size_t>(index) + 1, RowKind::none);
}

void fill_rows() {
    if (!state.info)
        return;
    const ListRefill refill(*state.rows);
    state.row_kinds.clear();
    const Profile& profile = state.profile;
    add_note(Text::profile_bio_hint);
    add_row(Icon::profile, Text::profile_name, state.self.display_name, RowKind::name);
    add_row(Icon::phone, Text::profile_phone, loginwin_format_phone(state.self.phone), RowKind::phone);
    add_row(Icon::username, Text::profile_username,
            state.self.username.empty() ? std::string(cat_text(Text::profile_add_username))
                                        : format_text("@%s", state.self.username),
            RowKind::username);
    add_note(Text::profile_username_note);
    add_row(Icon::channel, Text::profile_personal_channel,
            value_or_add(profile.channel_title, !profile.channel_title.empty()), RowKind::personal_channel);
    add_row(Icon::features, Text::profile_chat_automation, cat_text(Text::settings_background_off),
            RowKind::unavailable);
    add_row(Icon::name_color, Text::profile_name_color, {}, RowKind::name_color,
            ActionFlag::setting | ActionFlag::callback, state.self.key);
    state.rows->call(MUIM_ListPanel_AddEntry, spacer_row());
    state.row_kinds.push_back(RowKind::none);
    add_row(Icon::gift, Text::profile_birthday,
            value_or_add(profile.birthday.day != 0 ? profile_birthday_text(profile.birthday) : std::string(),
                         profile.birthday.day != 0),
            RowKind::birthday);
    add_note(Text::profile_birthday_note);
    add_row(Icon::add_account, Text::profile_add_account, {}, RowKind::unavailable, 0);
}

void fill_bio_counter() {
    if (state.bio)
        state.bio->set(MUIA_TextEdit_StatusText, format_text("%ld", profile_bio_room(field_text(state.bio))));
}

void show_save_error(mui::Window* over, std::string_view error) {
    Requester_Message(over, {}, cat_text(Text::profile_info_title), cat_text(Text::ok_button), "%s",
                      cat_format(Text::profile_save_error, error.empty() ? std::string_view("?") : error));
}

void refill_birthday_buttons() {
    if (state.birthday_buttons)
        state.birthday_buttons->set(MUIA_PanelButton_DisabledMask, state.profile.birthday.day == 0 ? 2u : 0u);
}

// The username editor

void fill_username_hint() {
    const std::string text = field_text(state.username_field);
    std::string hint;
    if (state.username_status != no_status)
        hint = std::string(cat_text(state.username_status)) + "\n\n";
    hint += cat_text(Text::profile_username_about);
    hint += "\n\n";
    hint += cat_text(Text::link_rules);
    if (!text.empty() && profile_username_syntax(text) == no_status) {
        FixedText<56> link(format_text("https://%s/%s", service_settings().link_host(), text));
        hint += "\n\n" + cat_format(Text::profile_username_link, link.view());
    }
    constexpr size_t longest_hint = 699;
    if (hint.size() > longest_hint)
        hint.resize(longest_hint);
    const ListRefill refill(*state.username_hint);
    state.username_hint->call(MUIM_ListPanel_AddEntry, note_row(hint));
}

void check_username() {
    const std::string text = field_text(state.username_field);
    state.username_status = profile_username_syntax(text);
    if (state.username_status == no_status && !text.empty()) {
        if (profile_same_username(text, state.self.username)) {
            state.username_status = no_status;
        } else {
            state.username_status = Text::profile_username_checking;
            if (!state.busy.username_check) {
                state.busy.username_check = true;
                state.tested_username = text;
                gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::username_check, 0, text);
            }
        }
    }
    fill_username_hint();
}

void save_username() {
    if (state.busy.username)
        return;
    const std::string text = field_text(state.username_field);
    if (text == state.self.username)
        return close_dialog(state.username);
    if (const TextId status = profile_username_syntax(text); status != no_status) {
        state.username_status = status;
        fill_username_hint();
        DisplayBeep();
        return;
    }
    state.busy.username = true;
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::username, 0, text);
}

void open_username() {
    state.username_field->set_quietly(MUIA_String_Contents, state.self.username);
    state.username_status = no_status;
    state.busy.username = false;
    fill_username_hint();
    open_dialog(state.username, state.username_field);
}

// The other editors

void open_names() {
    const Profile& profile = state.profile;
    const std::string first = profile.loaded ? profile.first_name : state.self.display_name;
    const std::string last = profile.loaded ? profile.last_name : std::string();
    state.shown_first_name = txt_to_shortcodes(first).text;
    state.shown_last_name = txt_to_shortcodes(last).text;
    state.first_name->set_quietly(MUIA_String_Contents, state.shown_first_name);
    state.last_name->set_quietly(MUIA_String_Contents, state.shown_last_name);
    state.busy.names = false;
    open_dialog(state.names, state.first_name);
}

void save_names() {
    if (state.busy.names)
        return;
    const std::string first(profile_trim_blanks(field_text(state.first_name)));
    const std::string last(profile_trim_blanks(field_text(state.last_name)));
    const auto too_long = [](std::string_view name) { return txt_utf16_length(name) > profile_longest_name; };
    if (first.empty() || too_long(first) || too_long(last)) {
        DisplayBeep();
        activate(first.empty() || too_long(first) ? state.first_name : state.last_name);
        return;
    }
    if (first == state.shown_first_name && last == state.shown_last_name)
        return close_dialog(state.names);
    state.busy.names = true;
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::name, 0, format_text("%s\t%s", first, last));
}

void save_bio() {
    if (state.busy.bio)
        return;
    const std::string bio = field_text(state.bio);
    if (!state.profile.loaded || bio == state.shown_bio)
        return close_dialog(state.info);
    if (profile_bio_room(bio) < 0) {
        DisplayBeep();
        activate(state.bio);
        return;
    }
    state.busy.bio = true;
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::bio, 0, bio);
}

int current_local_year() {
    return time_civil_from_days(time_today()).year;
}

void save_birthday() {
    if (state.busy.birthday)
        return;
    const std::optional<Birthday> birthday =
        profile_parse_birthday(field_text(state.birthday_field), current_local_year());
    if (!birthday) {
        Requester_Message(state.birthday, {}, cat_text(Text::profile_your_birthday), cat_text(Text::ok_button), "%s",
                          cat_text(Text::profile_invalid_date));
        return;
    }
    state.busy.birthday = true;
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::birthday, 0,
                      format_text("%ld %ld %ld", birthday->day, birthday->month, birthday->year));
}

void remove_birthday() {
    if (state.profile.birthday.day == 0 || state.busy.birthday)
        return;
    state.busy.birthday = true;
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::birthday, 0, "0 0 0");
}

void choose_personal_channel() {
    if (state.account_info_rc != 0)
        return show_save_error(state.info, {});
    const bool has_channel = !state.profile.channel_title.empty();
    std::vector<PopupMenuItem> items;
    std::string_view rest = state.account_info;
    while (!rest.empty() && items.size() < most_channels) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!line.empty())
            items.push_back(menu_item(line, Icon::channel, static_cast<int32_t>(items.size()) + 1));
    }
    if (items.empty() && !has_channel) {
        Requester_Message(state.info, {}, cat_text(Text::profile_personal_channel), cat_text(Text::ok_button), "%s",
                          cat_text(Text::profile_no_channels));
        return;
    }
    if (has_channel)
        items.push_back(menu_item(cat_text(Text::profile_remove_channel), Icon::info_delete, remove_channel_id,
                                  items.empty() ? PMF_DANGER : PMF_SEPARATOR | PMF_DANGER));
    const int32_t chosen = PopupMenu_Open(*state.rows, items);
    if (chosen <= 0)
        return;
    state.busy.channel = true;
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::personal_channel, 0,
                      format_text("%ld", chosen == remove_channel_id ? -1 : chosen - 1));
}

void click_row() {
    const int32_t index = state.rows->get(MUIA_ListPanel_EventEntry);
    if (index < 0 || index > 15 || index >= std::ssize(state.row_kinds))
        return;
    switch (state.row_kinds[static_cast<size_t>(index)]) {
    case RowKind::name:
        return open_names();
    case RowKind::phone:
        Requester_Message(state.info, {}, cat_text(Text::profile_phone), cat_text(Text::ok_button), "%s",
                          cat_text(Text::profile_phone_note));
        return;
    case RowKind::username:
        return open_username();
    case RowKind::personal_channel:
        if (state.profile.loaded && !state.busy.account_info && !state.busy.channel) {
            state.busy.account_info = true;
            gui_send_cmd1(WCMD_GET_ACCOUNT_INFO, 0);
        }
        return;
    case RowKind::birthday:
        return profilewin_edit_birthday();
    case RowKind::name_color:
        if (state.self.known && state.name_color_action)
            state.name_color_action();
        return;
    case RowKind::unavailable: {
        const ListPanelEntry* entry = state.rows->call(MUIM_ListPanel_GetEntry, index);
        Requester_Message(state.info, {}, entry ? std::string_view(entry->text) : std::string_view(),
                          cat_text(Text::done_button), "%s", cat_text(Text::not_available_yet));
        return;
    }
    case RowKind::none:
        return;
    }
}

void click_header() {
    if (state.header->get(MUIA_ListPanel_EventKind) != ListEvent::camera || state.busy.photo || !state.self.known)
        return;
    const bool has_photo = img_ready_path(PictureKind::avatar, state.self.key).has_value();
    const bool remove = photowin_menu(*state.header, state.info, has_photo, Text::profile_photo_crop_hint,
                                      PhotoKind::profile, [](const std::string& path, PhotoKind) {
                                          if (gui_send_cmd_text(WCMD_SET_PROFILE_PHOTO, PhotoTarget::profile, 0, path))
                                              profilewin_set_photo_busy(true);
                                      });
    if (remove && gui_send_cmd_text(WCMD_SET_PROFILE_PHOTO, PhotoTarget::profile, 0, {}))
        profilewin_set_photo_busy(true);
}

void profilewin_action() {
    if (!state.info)
        return;
    const Flags<Action> pending = std::exchange(state.pending, {});
    if (pending.has(Action::row))
        click_row();
    if (pending.has(Action::info_buttons)) {
        if (state.info_buttons->get(MUIA_PanelButton_Value) == 1)
            close_dialog(state.info);
        else
            save_bio();
    }
    if (pending.has(Action::name_buttons)) {
        if (state.name_buttons->get(MUIA_PanelButton_Value) == 1)
            close_dialog(state.names);
        else
            save_names();
    } else if (pending.has(Action::last_name_return)) {
        save_names();
    }
    if (pending.has(Action::username_changed))
        check_username();
    if (pending.has(Action::username_buttons)) {
        if (state.username_buttons->get(MUIA_PanelButton_Value) == 1)
            close_dialog(state.username);
        else
            save_username();
    } else if (pending.has(Action::username_return)) {
        save_username();
    }
    if (pending.has(Action::birthday_buttons)) {
        const int32_t button = state.birthday_buttons->get(MUIA_PanelButton_Value);
        if (button == 0)
            save_birthday();
        else if (button == 1)
            remove_birthday();
        else
            close_dialog(state.birthday);
    } else if (pending.has(Action::birthday_return)) {
        save_birthday();
    }
    if (pending.has(Action::account_info))
        choose_personal_channel();
    if (pending.has(Action::bio_changed))
        fill_bio_counter();
    if (pending.has(Action::header))
        click_header();
}

// The worker's answers

void take_rows(const WorkerMsg& event) {
    if (event.rc != 0)
        return;
    Profile& profile = state.profile;
    profile.channel_value = event.b;
    std::string_view rest = event.text.view().substr(0, 511);
    std::string_view parts[4];
    for (std::string_view& part : parts) {
        const size_t tab = rest.find('\t');
        part = rest.substr(0, tab);
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    }
    profile.birthday = profile_unpack_birthday(event.a);
    profile.first_name = parts[0];
    profile.last_name = parts[1];
    profile.channel_title = parts[3];
    const bool editing = profile.loaded && state.bio && field_text(state.bio) != state.shown_bio;
    profile.bio = parts[2];
    if (!editing) {
        profile.loaded = true;
        if (!state.busy.bio && state.bio) {
            state.shown_bio = txt_to_shortcodes(profile.bio, TextFlag::multi_line).text;
            state.bio->set_quietly(MUIA_String_Contents, state.shown_bio);
            fill_bio_counter();
        }
    }
    if (is_open(state.info))
        fill_rows();
    if (is_open(state.birthday))
        refill_birthday_buttons();
}

void show_username_status(TextId status) {
    state.username_status = status;
    fill_username_hint();
}

void take_saved(const WorkerMsg& event) {
    const auto field = static_cast<ProfileField>(event.a);
    const std::string_view error = event.text.view();
    const bool saved = event.rc == 0 || error.find("NOT_MODIFIED") != std::string_view::npos;
    if (field == ProfileField::username_check) {
        state.busy.username_check = false;
        if (!is_open(state.username))
            return;
        if (field_text(state.username_field) != state.tested_username)
            return check_username();
        show_username_status(event.rc == 0                   ? Text::profile_username_available
                             : event.rc == username_taken_rc ? Text::profile_username_taken
                                                             : profile_username_error(error));
        return;
    }
    switch (field) {
    case ProfileField::name:
        state.busy.names = false;
        if (saved)
            return close_dialog(state.names);
        return show_save_error(state.names, error);
    case ProfileField::bio:
        state.busy.bio = false;
        if (saved) {
            state.shown_bio = field_text(state.bio);
            return close_dialog(state.info);
        }
        return show_save_error(state.info, error);
    case ProfileField::username:
        state.busy.username = false;
        if (saved)
            return close_dialog(state.username);
        if (const TextId status = profile_username_error(error); status != no_status)
            return show_username_status(status);
        return show_save_error(state.username, error);
    case ProfileField::birthday:
        state.busy.birthday = false;
        if (saved)
            return close_dialog(state.birthday);
        return show_save_error(state.birthday, error);
    case ProfileField::personal_channel:
        state.busy.channel = false;
        if (!saved)
            show_save_error(state.info, error);
        return;
    default:
        return;
    }
}

void take_account_info(const WorkerMsg& event) {
    state.account_info_rc = event.rc;
    state.account_info = event.text.view().substr(0, 511);
    state.busy.account_info = false;
    if (is_open(state.info))
        note(Action::account_info);
}

} // namespace

void profilewin_open(const ChatListRow* self) {
    profilewin_build();
    if (self)
        profilewin_set_self(*self);
    state.bio->set_quietly(MUIA_String_Contents, "");
    state.shown_bio.clear();
    state.profile.loaded = false;
    state.busy.bio = false;
    fill_bio_counter();
    fill_header();
    fill_rows();
    open_dialog(state.info);
    gui_send_cmd(WCMD_PROFILE_ROWS, 0, 0);
}

void profilewin_set_self(const ChatListRow& self) {
    Self& own = state.self;
    own.known = true;
    own.key = self.peer_key;
    own.display_name = self.title.view();
    own.first_name = self.short_name.view();
    own.username = self.username.view();
    own.phone = self.phone.view();
    own.status_kind = self.status_kind;
    own.status_time = self.status_time;
    own.row = self;
    if (is_open(state.info)) {
        fill_header();
        fill_rows();
    }
}

void profilewin_reply(const WorkerMsg& event) {
    if (event.code == WEVT_PROFILE_ROWS)
        take_rows(event);
    else if (event.code == WEVT_PROFILE_SAVED)
        take_saved(event);
    else if (event.code == WEVT_ACCOUNT_INFO)
        take_account_info(event);
}

int profilewin_has_birthday() {
    if (!state.profile.loaded)
        return -1;
    return state.profile.birthday.day != 0 ? 1 : 0;
}

bool profilewin_personal_channel(int32_t& value) {
    value = state.profile.loaded ? state.profile.channel_value : 0;
    return state.profile.loaded;
}

void profilewin_edit_birthday() {
    if (!state.profile.loaded)
        return;
    profilewin_build();
    state.birthday_field->set_quietly(MUIA_String_Contents, profile_birthday_field(state.profile.birthday));
    state.busy.birthday = false;
    refill_birthday_buttons();
    open_dialog(state.birthday, state.birthday_field);
}

void profilewin_set_photo_busy(bool busy) {
    state.busy.photo = busy;
    if (is_open(state.info))
        fill_header();
}

void profilewin_redraw_rows() {
    if (is_open(state.info))
        state.rows->redraw();
}

void profilewin_refresh() {
    if (is_open(state.info))
        state.header->redraw();
    profilewin_redraw_rows();
}

void profilewin_close() {
    for (mui::Window* window : {state.birthday, state.username, state.names, state.info}) {
        if (window)
            close_dialog(window);
    }
}

void profilewin_set_name_color_action(std::function<void()> action) {
    state.name_color_action = std::move(action);
}

void register_profile_window(Registry& app) {
    app.owns(state);
    app.on_id(RID_PROFILE_ACTION, profilewin_action);
    app.on_event(WEVT_PROFILE_ROWS, [](WorkerMsg& event) { profilewin_reply(event); });
    app.on_event(WEVT_PROFILE_SAVED, [](WorkerMsg& event) { profilewin_reply(event); });
    app.on_event(WEVT_ACCOUNT_INFO, [](WorkerMsg& event) { profilewin_reply(event); });
    app.on_shutdown(Rank::close_windows, profilewin_close);
}
