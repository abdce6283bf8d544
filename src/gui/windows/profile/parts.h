#pragma once

// What the files of the Info window share: its widgets, what it knows of the account, and the steps that one file
// takes and another calls.

#include "base/flags.h"
#include "core/time.h"
#include "gui/kit/window_kit.h"
#include "gui/windows/profile/profile_rules.h"
#include "worker/protocol/chat_row.h"

#include <functional>
#include <string>
#include <vector>

struct WorkerMsg;

namespace profilewin_parts {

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

struct ProfileState {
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
};

extern ProfileState state;

void note(Action action);
std::function<void()> notes(Action action);
std::string field_text(TextEdit* field);
void activate(TextEdit* field);

// Building
void profilewin_build();

// Filling
void fill_header();
void fill_rows();
void fill_bio_counter();
void show_save_error(mui::Window* over, std::string_view error);
/// For a change that got no answer, and so may have been made.
void show_save_unanswered(mui::Window* over);
void refill_birthday_buttons();

// The username editor
void fill_username_hint();
void check_username();
void save_username();
void open_username();

// The other editors
void open_names();
void save_names();
void save_bio();
void save_birthday();
void remove_birthday();
void choose_personal_channel();
/// A save of one of the editors (the Info window's bio, the names, the username, the birthday) begins or ends:
/// `busy` follows, and while the save waits for the service the editor sleeps and its title says so.
void set_saving(mui::Window* editor, bool& busy, bool saving);

// What the user did
void profilewin_action();

// The worker's answers
void take_rows(const WorkerMsg& event);
void take_saved(const WorkerMsg& event);
void take_account_info(const WorkerMsg& event);

} // namespace profilewin_parts
