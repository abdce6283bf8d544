// The header and the rows of the Info window, and the texts that the editors show.

#include "gui/windows/profile/parts.h"

#include "core/phone_numbers.h"
#include "gui/kit/formats.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/kit.h"
#include "texts/profile.h"

namespace profilewin_parts {

namespace {

// Puts what the shared state knows into the widgets and words the requesters for failed saves.
// fill_header and fill_rows make their lists anew on each call, so they can be called whenever the
// account or the profile changes. While the rows are added, row_kinds records what each one stands
// for, which is how click_row later turns an index into an action. Nothing here is sent to the
// worker.
std::string value_or_add(std::string_view value, bool has_value) {
    if (has_value)
        return std::string(value);
    // Before the profile is loaded a missing value stays blank, since it is not yet known whether
    // there is one to add.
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
    // A negative index means that no entry was added, so no kind is recorded either.
    if (index >= 0) {
        // Brings the kinds to exactly the number of entries before this one. With index 5 and four
        // kinds recorded, slot 4 is filled with RowKind::none, the enum's zero value, and the new
        // kind lands in slot 5.
        state.row_kinds.resize(static_cast<size_t>(index));
        state.row_kinds.push_back(kind);
    }
}

void add_note(TextId text) {
    const int32_t index = state.rows->call(MUIM_ListPanel_AddEntry, note_row(cat_text(text)));
    // A note has no action, so a click on it does nothing.
    if (index >= 0)
        state.row_kinds.resize(static_cast<size_t>(index) + 1, RowKind::none);
}

} // namespace

void fill_header() {
    // The state can change before the window is built; then there is no list to fill.
    if (!state.info)
        return;
    const ListRefill refill(*state.header);
    // A running upload outranks the last-seen text, and an unknown account shows no status.
    const std::string status = state.busy.photo   ? std::string(cat_text(Text::profile_uploading_photo))
                               : state.self.known ? gui_last_seen_text(state.self.row)
                                                  : std::string();
    state.header->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::profile,
                                                        .data = state.self.key,
                                                        .flags = state.self.known ? ProfileFlag::camera : 0,
                                                        .text = state.self.display_name,
                                                        .text2 = status});
}

void fill_rows() {
    if (!state.info)
        return;
    const ListRefill refill(*state.rows);
    // Cleared together with the refill, so that kinds from the previous rows cannot be matched
    // with the new ones.
    state.row_kinds.clear();
    const Profile& profile = state.profile;
    add_note(Text::profile_bio_hint);
    add_row(Icon::profile, Text::profile_name, state.self.display_name, RowKind::name);
    add_row(Icon::phone, Text::profile_phone, loginwin_format_phone(state.self.phone), RowKind::phone);
    // The username comes from the account and not from the profile, so the offer to add one need
    // not wait for profile.loaded.
    add_row(Icon::username, Text::profile_username,
            state.self.username.empty() ? std::string(cat_text(Text::profile_add_username))
                                        : format_text("@%s", state.self.username),
            RowKind::username);
    add_note(Text::profile_username_note);
    add_row(Icon::channel, Text::profile_personal_channel,
            value_or_add(profile.channel_title, !profile.channel_title.empty()), RowKind::personal_channel);
    add_row(Icon::features, Text::profile_chat_automation, cat_text(Text::settings_background_off),
            RowKind::unavailable);
    // The callback flag and the key serve the drawing callback set in build_info, which paints the
    // name in this row.
    add_row(Icon::name_color, Text::profile_name_color, {}, RowKind::name_color,
            ActionFlag::setting | ActionFlag::callback, state.self.key);
    state.rows->call(MUIM_ListPanel_AddEntry, spacer_row());
    // The spacer is added without add_row, so its kind is recorded by hand.
    state.row_kinds.push_back(RowKind::none);
    add_row(Icon::gift, Text::profile_birthday,
            value_or_add(profile.birthday.day != 0 ? profile_birthday_text(profile.birthday) : std::string(),
                         profile.birthday.day != 0),
            RowKind::birthday);
    add_note(Text::profile_birthday_note);
    // The flags are 0 here in place of the default ActionFlag::setting.
    add_row(Icon::add_account, Text::profile_add_account, {}, RowKind::unavailable, 0);
}

void fill_bio_counter() {
    // The number falls below zero when the bio is too long, which is when save_bio refuses it.
    if (state.bio)
        state.bio->set(MUIA_TextEdit_StatusText, format_text("%ld", profile_bio_room(field_text(state.bio))));
}

void show_save_error(mui::Window* over, std::string_view error) {
    // The finished text is passed through "%s", so a percent sign in the service's reason is not
    // read as a format. An empty reason is shown as a question mark.
    Requester_Message(over, {}, cat_text(Text::profile_info_title), cat_text(Text::ok_button), "%s",
                      cat_format(Text::profile_save_error, error.empty() ? std::string_view("?") : error));
}

void show_save_unanswered(mui::Window* over) {
    Requester_Message(over, {}, cat_text(Text::profile_info_title), cat_text(Text::ok_button), "%s",
                      cat_text(Text::profile_save_unanswered));
}

void refill_birthday_buttons() {
    // The mask has one bit per button: 2 is bit 1, the Remove button, which is disabled while no
    // birthday is set.
    if (state.birthday_buttons)
        state.birthday_buttons->set(MUIA_PanelButton_DisabledMask, state.profile.birthday.day == 0 ? 2u : 0u);
}

} // namespace profilewin_parts
