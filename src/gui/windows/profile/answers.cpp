// The worker's answers: the profile's texts, what was saved, and the channels that the account may show.

#include "gui/windows/profile/parts.h"

#include "core/service_results.h"
#include "core/text_encoding.h"
#include "texts/profile.h"
#include "worker/protocol/account.h"
#include "worker/protocol/message.h"

namespace profilewin_parts {

namespace {

// Takes the worker's answers into the shared state and brings the windows up to date. take_rows
// stores a freshly fetched profile, take_saved ends the wait for one field and closes its editor
// or tells what went wrong, and take_account_info keeps the channel list for the menu. The user
// may have typed more or closed a window in the meantime, so typed text is compared before it is
// overwritten or judged.
constexpr int32_t username_taken_rc = 201;

void show_username_status(TextId status) {
    state.username_status = status;
    fill_username_hint();
}

/// A refusal says the service's reason; without an answer the change may have been made, and no reason is known.
void tell_not_saved(mui::Window* over, const WorkerMsg& event) {
    if (event.rc == API_ERR_TRANSPORT)
        return show_save_unanswered(over);
    show_save_error(over, event.text.view());
}

} // namespace

void take_rows(const WorkerMsg& event) {
    if (event.rc != 0)
        return;
    Profile& profile = state.profile;
    profile.channel_value = event.b;
    std::string_view rest = event.text.view().substr(0, 511);
    std::string_view parts[4];
    // Missing parts come out empty and a fifth is ignored: "Ann\tLee\tHi" gives the names Ann and
    // Lee, the bio Hi and no channel title.
    for (std::string_view& part : parts) {
        const size_t tab = rest.find('\t');
        part = rest.substr(0, tab);
        rest = tab == std::string_view::npos ? std::string_view() : rest.substr(tab + 1);
    }
    profile.birthday = profile_unpack_birthday(event.a);
    profile.first_name = parts[0];
    profile.last_name = parts[1];
    profile.channel_title = parts[3];
    // What the user typed meanwhile, even before the profile first came, stays in the field.
    const bool editing = state.bio && field_text(state.bio) != state.shown_bio;
    profile.bio = parts[2];
    // Set before fill_rows, which offers to add a missing value only once the profile is loaded.
    profile.loaded = true;
    if (!editing) {
        // While a bio is being saved the field is left alone, because take_saved reads it to learn
        // what was stored.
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

void take_saved(const WorkerMsg& event) {
    const auto field = static_cast<ProfileField>(event.a);
    const std::string_view error = event.text.view();
    // A refusal with NOT_MODIFIED means that the service already holds this value, so it counts as
    // saved.
    const bool saved = event.rc == 0 || error.find("NOT_MODIFIED") != std::string_view::npos;
    if (field == ProfileField::username_check) {
        state.busy.username_check = false;
        if (!is_open(state.username))
            return;
        // The answer belongs to an older text: if "anna" was tested and the field now holds
        // "anna1", the new name is checked instead.
        if (field_text(state.username_field) != state.tested_username)
            return check_username();
        show_username_status(event.rc == 0                   ? Text::profile_username_available
                             : event.rc == username_taken_rc ? Text::profile_username_taken
                                                             : profile_username_error(error));
        return;
    }
    switch (field) {
    case ProfileField::name:
        // The wait ends before the outcome is known, so an editor that stays open after an error
        // can be used again.
        set_saving(state.names, state.busy.names, false);
        if (saved)
            return close_dialog(state.names);
        return tell_not_saved(state.names, event);
    case ProfileField::bio:
        set_saving(state.info, state.busy.bio, false);
        if (saved) {
            // From now on the field counts as unedited, and take_rows may refresh it.
            state.shown_bio = field_text(state.bio);
            return close_dialog(state.info);
        }
        return tell_not_saved(state.info, event);
    case ProfileField::username:
        set_saving(state.username, state.busy.username, false);
        if (saved)
            return close_dialog(state.username);
        // A reason with its own hint text is shown in the editor; the others need a requester.
        if (const TextId status = profile_username_error(error); status != no_status && event.rc != API_ERR_TRANSPORT)
            return show_username_status(status);
        return tell_not_saved(state.username, event);
    case ProfileField::birthday:
        set_saving(state.birthday, state.busy.birthday, false);
        if (saved)
            return close_dialog(state.birthday);
        return tell_not_saved(state.birthday, event);
    case ProfileField::personal_channel:
        state.busy.channel = false;
        if (!saved)
            tell_not_saved(state.info, event);
        return;
    default:
        return;
    }
}

void take_account_info(const WorkerMsg& event) {
    // A failure is kept too; choose_personal_channel reports it.
    state.account_info_rc = event.rc;
    state.account_info = event.text.view().substr(0, 511);
    state.busy.account_info = false;
    if (is_open(state.info))
        note(Action::account_info);
}

} // namespace profilewin_parts
