// The Info window and its editors, built when the window is first opened.

#include "gui/windows/profile/parts.h"

#include "gui/windows/colors/name_chip.h"
#include "texts/kit.h"
#include "texts/profile.h"

namespace profilewin_parts {

namespace {

constexpr int32_t longest_bio_field = 1'024;
// This only bounds the typing; save_names measures the trimmed names against profile_longest_name.
constexpr int32_t longest_name_field = 512;
constexpr int32_t longest_username = 33;
constexpr int32_t longest_birthday = 11;

void build_info() {
    auto header = mui::make<ListPanel>(mui::keep(state.header), MUIA_ListPanel_FitContent(true));
    // The hook says only that something happened in the list; click_header reads the kind of event
    // later.
    header->on(MUIA_ListPanel_EventCount, notes(Action::header));
    auto bio = text_field(state.bio, longest_bio_field + 1, MUIA_TextEdit_Placeholder(cat_text(Text::profile_bio)),
                          MUIA_TextEdit_MaxLines(4));
    bio->on(MUIA_TextEdit_Changed, notes(Action::bio_changed));
    auto bio_group = mui::make<InputGroup>(MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(10), std::move(bio));
    // Draws the name for the name color row, to which fill_rows gives the account's key as data.
    // The loaded profile's first name comes first, then the account's own, then the display name,
    // so there is something to draw before the profile arrives.
    auto rows = list_row(state.rows, MUIA_ListPanel_RowCallback([](RastPort& port, Rect room, uint32_t data) {
                             const std::string_view name = !state.profile.first_name.empty() ? state.profile.first_name
                                                           : !state.self.first_name.empty()  ? state.self.first_name
                                                                                             : state.self.display_name;
                             return peercolor_draw_name(port, room, static_cast<uint32_t>(data), name);
                         }),
                         mui::when(MUIA_ListPanel_EventCount, notes(Action::row)));
    // The order of the texts numbers the buttons: Save is 0 and Close is 1, which
    // profilewin_action relies on.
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
    // Only the last field saves on Return; the first name has no such hook.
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
    // Each change leads to check_username, whose result appears in the hint list below the field.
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
    // Remove sits between Save and Cancel as button 1. Moving it means changing both the numbers
    // in profilewin_action and the mask in refill_birthday_buttons.
    auto buttons = button_row(state.birthday_buttons,
                              {Text::button_save, Text::photo_remove_button, Text::button_cancel}, RID_PROFILE_ACTION);
    buttons->on(MUIA_PanelButton_Value, [] { state.pending.set(Action::birthday_buttons); });
    state.birthday =
        add_dialog({.title = Text::profile_your_birthday, .id = "CVPG", .width = 22},
                   labelled_group(Text::profile_birthday_placeholder, std::move(field)), std::move(buttons));
}

} // namespace

void profilewin_build() {
    // A second build would replace the pointers in the state while the first windows still exist.
    if (state.info)
        return;
    // Sets state.info, the mark tested above.
    build_info();
    build_names();
    build_username();
    build_birthday();
}

} // namespace profilewin_parts
