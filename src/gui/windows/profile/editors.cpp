// The names, the bio, the birthday and the personal channel, sent to the worker when they are saved.

#include "gui/windows/profile/parts.h"

#include "core/text_encoding.h"
#include "gui/app/worker_link.h"
#include "gui/kit/formats.h"
#include "gui/kit/refusals.h"
#include "gui/widgets/popups/popup_menu.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/screen.h"
#include "texts/kit.h"
#include "texts/profile.h"
#include "worker/protocol/account.h"

namespace profilewin_parts {

namespace {

// Checks what the user entered and sends it to the worker as WCMD_EDIT_PROFILE, one ProfileField
// at a time. The names, bio and birthday go the same way: a save already under way blocks another,
// the input is checked, set_saving starts the wait, and the command is sent; take_saved ends the
// wait. Unchanged names and an unchanged bio close their window without a command. The personal
// channel is picked from a menu made of the list that take_account_info stored.
constexpr size_t most_channels = 24;
// Must stay above most_channels, as the channels take the menu numbers 1 to 24.
constexpr int32_t remove_channel_id = 1'000;

int current_local_year() {
    return time_civil_from_days(time_today()).year;
}

// The bio is edited in the Info window itself, so that title is the fallback.
TextId editor_title(const mui::Window* editor) {
    if (editor == state.names)
        return Text::profile_edit_name;
    if (editor == state.username)
        return Text::profile_username;
    if (editor == state.birthday)
        return Text::profile_your_birthday;
    return Text::profile_info_title;
}

} // namespace

void set_saving(mui::Window* editor, bool& busy, bool saving) {
    // Stores the new state and stops if nothing changed, so callers may end a wait that never
    // began.
    if (std::exchange(busy, saving) == saving)
        return;
    gui_show_pending(editor, cat_text(editor_title(editor)), saving);
}

void open_names() {
    const Profile& profile = state.profile;
    // Until the profile is loaded the display name stands in as the first name, and the last name
    // stays empty.
    const std::string first = profile.loaded ? profile.first_name : state.self.display_name;
    const std::string last = profile.loaded ? profile.last_name : std::string();
    state.shown_first_name = txt_to_shortcodes(first).text;
    state.shown_last_name = txt_to_shortcodes(last).text;
    state.first_name->set_quietly(MUIA_String_Contents, state.shown_first_name);
    state.last_name->set_quietly(MUIA_String_Contents, state.shown_last_name);
    // Ends a wait left from an earlier save; otherwise save_names would return at once.
    set_saving(state.names, state.busy.names, false);
    open_dialog(state.names, state.first_name);
}

void save_names() {
    if (state.busy.names)
        return;
    const std::string first(profile_trim_blanks(field_text(state.first_name)));
    const std::string last(profile_trim_blanks(field_text(state.last_name)));
    // Counted in UTF-16 units, so an emoji outside the basic plane takes two.
    const auto too_long = [](std::string_view name) { return txt_utf16_length(name) > profile_longest_name; };
    if (first.empty() || too_long(first) || too_long(last)) {
        DisplayBeep();
        // Goes to the first field at fault; an empty last name is allowed.
        activate(first.empty() || too_long(first) ? state.first_name : state.last_name);
        return;
    }
    if (first == state.shown_first_name && last == state.shown_last_name)
        return close_dialog(state.names);
    set_saving(state.names, state.busy.names, true);
    // The tab parts the two names, as it does in the text that take_rows splits.
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::name, 0, format_text("%s\t%s", first, last));
}

void save_bio() {
    if (state.busy.bio)
        return;
    const std::string bio = field_text(state.bio);
    // A bio typed before the profile came cannot be compared with it yet; closing would lose it.
    if (!state.profile.loaded && bio != state.shown_bio) {
        DisplayBeep();
        activate(state.bio);
        return;
    }
    // Without a loaded profile the text is known to be unchanged here, so closing loses nothing.
    if (!state.profile.loaded || bio == state.shown_bio)
        return close_dialog(state.info);
    // Zero room still fits; only a negative value is too long.
    if (profile_bio_room(bio) < 0) {
        DisplayBeep();
        activate(state.bio);
        return;
    }
    set_saving(state.info, state.busy.bio, true);
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::bio, 0, bio);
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
    set_saving(state.birthday, state.busy.birthday, true);
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::birthday, 0,
                      format_text("%ld %ld %ld", birthday->day, birthday->month, birthday->year));
}

void remove_birthday() {
    // Day 0 stands for no birthday, so there is nothing to remove.
    if (state.profile.birthday.day == 0 || state.busy.birthday)
        return;
    set_saving(state.birthday, state.busy.birthday, true);
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::birthday, 0, "0 0 0");
}

void choose_personal_channel() {
    if (state.account_info_rc != 0)
        return show_save_error(state.info, {});
    const bool has_channel = !state.profile.channel_title.empty();
    std::vector<PopupMenuItem> items;
    std::string_view rest = state.account_info;
    // The worker knows a channel by its line, so an empty line, left out, still counts.
    for (int32_t position = 0; !rest.empty() && position < static_cast<int32_t>(most_channels); ++position) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // The number is the line's position plus one, because 0 or less means that nothing was
        // chosen. With "A\n\nB" the items get 1 and 3, and choosing B sends 2.
        if (!line.empty())
            items.push_back(menu_item(line, Icon::channel, position + 1));
    }
    if (items.empty() && !has_channel) {
        Requester_Message(state.info, {}, cat_text(Text::profile_personal_channel), cat_text(Text::ok_button), "%s",
                          cat_text(Text::profile_no_channels));
        return;
    }
    // The separator is left out when no channel stands above it.
    if (has_channel)
        items.push_back(menu_item(cat_text(Text::profile_remove_channel), Icon::info_delete, remove_channel_id,
                                  items.empty() ? PMF_DANGER : PMF_SEPARATOR | PMF_DANGER));
    const int32_t chosen = PopupMenu_Open(*state.rows, items);
    if (chosen <= 0)
        return;
    // Keeps click_row from starting another choice until take_saved clears it.
    state.busy.channel = true;
    // Sends the line's position counted from 0, or -1 to remove the channel.
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::personal_channel, 0,
                      format_text("%ld", chosen == remove_channel_id ? -1 : chosen - 1));
}

} // namespace profilewin_parts
