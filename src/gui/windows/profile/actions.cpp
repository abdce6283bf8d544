// What the user did, as the hooks noted it: a row or the photo clicked, a button pressed, a field changed.

#include "gui/windows/profile/parts.h"

#include "gui/app/worker_link.h"
#include "gui/draw/image_cache.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/crop/photo_window.h"
#include "gui/windows/profile/profile_window.h"
#include "texts/kit.h"
#include "texts/profile.h"
#include "worker/protocol/account.h"

namespace profilewin_parts {

namespace {

// Works through the user actions that the hooks collected in state.pending. profilewin_action
// takes the whole mask at once and goes through it in a fixed order, reading each widget's present
// value to learn which row or button was meant. Clicks on the rows and the header are handled
// here, while the opening, checking and saving is left to the editors' functions. Some actions
// only start a request, and the rest follows when the worker's answer arrives.
void click_row() {
    const int32_t index = state.rows->get(MUIA_ListPanel_EventEntry);
    // row_kinds runs parallel to the list, so the index must lie inside it. fill_rows adds twelve
    // entries, 0 to 11; a negative index is dropped.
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
        // The click only asks for the channels; the menu opens once take_account_info has noted
        // Action::account_info. The profile must be loaded because the menu depends on its channel
        // title.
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
                                          // The busy mark is set only if the command was sent,
                                          // since otherwise no answer would clear it.
                                          if (gui_send_cmd_text(WCMD_SET_PROFILE_PHOTO, PhotoTarget::profile, 0, path))
                                              profilewin_set_photo_busy(true);
                                      });
    // Removing is the same command with an empty path.
    if (remove && gui_send_cmd_text(WCMD_SET_PROFILE_PHOTO, PhotoTarget::profile, 0, {}))
        profilewin_set_photo_busy(true);
}

} // namespace

void profilewin_action() {
    if (!state.info)
        return;
    // Emptied before the handlers run, so that an action noted by one of them waits for the next
    // call instead of being wiped.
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
        // Button 1 is Cancel. A button outranks Return, so one round neither saves twice nor saves
        // after Cancel.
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
        // Numbered as in build_birthday: 0 saves, 1 removes, and anything else closes.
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
    // Noted by take_account_info rather than by a widget.
    if (pending.has(Action::account_info))
        choose_personal_channel();
    if (pending.has(Action::bio_changed))
        fill_bio_counter();
    if (pending.has(Action::header))
        click_header();
}

} // namespace profilewin_parts
