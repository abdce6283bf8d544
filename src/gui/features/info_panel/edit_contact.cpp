// The "Edit contact" window: a first and a last name for a person, which makes them a contact.

#include "base/ascii.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/info_panel/parts.h"
#include "gui/kit/window_kit.h"
#include "gui/session/open_chat/open_chat.h"
#include "texts/people.h"

namespace {

constexpr int32_t name_size = 129;

// The window is built when it is first opened and then used again, so each opening must set its
// title and both names anew.
struct {
    mui::Window* window = nullptr;
    TextEdit* first_name = nullptr;
    TextEdit* last_name = nullptr;
    PanelButton* buttons = nullptr;
    // Whom the window is for. It outlives a save, so that gui_edit_contact_names can match the
    // answer to it; cancelling clears it.
    DialogIndex contact = no_dialog;
    std::pair<std::string, std::string> saved; ///< For the answer, which names the contact anew.
} state;

enum class Button : int32_t { save = 0, cancel = 1 };

// The field is handed back through the reference, for the state to keep; the placeholder also
// labels the group.
std::unique_ptr<InputGroup> name_field(TextEdit*& field, TextId placeholder) {
    return labelled_group(placeholder, text_field(field, name_size, MUIA_TextEdit_Placeholder(cat_text(placeholder))));
}

void build_window() {
    state.window =
        add_dialog({.title = Text::info_edit_contact, .id = "CVCE", .width = 22, .close_id = RID_EDIT_CONTACT_CLOSE},
                   tight_column(MUIA_Group_Spacing(4), name_field(state.first_name, Text::first_name),
                                name_field(state.last_name, Text::last_name)),
                   button_row(state.buttons, {Text::button_save, Text::button_cancel}, RID_EDIT_CONTACT_BUTTONS));
    // Return in the first name goes on to the last name, which saves.
    state.first_name->on(MUIA_String_Acknowledge, [] { state.window->set(MUIA_Window_ActiveObject, state.last_name); });
    state.last_name->on(MUIA_String_Acknowledge, raises(RID_EDIT_CONTACT_SAVE));
}

// Used for cancelling: without a contact, a save that is still to come sends nothing.
void close_window() {
    close_dialog(state.window);
    state.contact = no_dialog;
}

// Only the first name is required. If nothing but blanks is in it, the window stays open with the
// cursor there; an empty last name is accepted.
void save() {
    const std::string first_name(trim(state.first_name->get(MUIA_String_Contents)));
    const std::string last_name(trim(state.last_name->get(MUIA_String_Contents)));
    if (first_name.empty()) {
        state.window->set(MUIA_Window_ActiveObject, state.first_name);
        return;
    }
    // Read before the dialog closes and put back below, so that the answer finds the contact
    // whatever closing does to the state.
    const DialogIndex contact = state.contact;
    close_dialog(state.window);
    if (contact == no_dialog)
        return;
    // Both are stored before the names are sent, so they are in place whenever the answer comes.
    state.saved = {first_name, last_name};
    state.contact = contact;
    send_contact_names(contact, first_name, last_name);
}

void press_button() {
    // Any value other than that of the save button counts as cancelling.
    if (static_cast<Button>(state.buttons->get(MUIA_PanelButton_Value)) == Button::save)
        save();
    else
        close_window();
}

/// The "Add contact" of a shared contact: the worker has found the person, with the names the card gave.
void open_with_names(DialogIndex user, std::string_view first_name, std::string_view last_name) {
    // The contact is set before the window opens, since save reads it from the state and not from
    // the fields.
    state.contact = user;
    if (!state.window)
        build_window();
    state.window->set(MUIA_Window_Title, cat_text(Text::info_add_to_contacts));
    state.first_name->set(MUIA_String_Contents, txt_to_shortcodes(first_name).text);
    state.last_name->set(MUIA_String_Contents, txt_to_shortcodes(last_name).text);
    open_dialog(state.window, state.first_name);
}

} // namespace

void register_edit_contact(Registry& app) {
    app.owns(state);
    app.on_id(RID_EDIT_CONTACT_SAVE, save);
    app.on_id(RID_EDIT_CONTACT_BUTTONS, press_button);
    app.on_id(RID_EDIT_CONTACT_CLOSE, close_window);
    app.on(contact_names_resolved, open_with_names);
    app.on_shutdown(Rank::close_windows, [] { close_dialog(state.window); });
}

void gui_edit_contact_open(const ChatListRow& profile) {
    // Emoji stay emoji: the worker turns their shortcodes back when it saves the names.
    const std::string name = txt_to_shortcodes(profile.title.view()).text;
    // The title is a single string, so the names are parted at a blank: "Anna Berg" fills the
    // fields with "Anna" and "Berg". The user can correct the parting before saving.
    const auto [first_name, last_name] = split_once(name, ' ');
    state.contact = profile.id;
    if (!state.window)
        build_window();
    // The same window serves to add and to edit; only the title, chosen by the contact flag, tells
    // them apart.
    state.window->set(MUIA_Window_Title,
                      cat_text(profile.has(RowFlag::contact) ? Text::info_edit_contact : Text::info_add_to_contacts));
    state.first_name->set(MUIA_String_Contents, first_name);
    state.last_name->set(MUIA_String_Contents, last_name);
    open_dialog(state.window, state.first_name);
}

// Gives the saved names out once: the contact and the names are cleared, so a later answer for the
// same chat gets an empty pair, as does one for another chat.
std::pair<std::string, std::string> gui_edit_contact_names(DialogIndex chat) {
    if (chat != state.contact)
        return {};
    state.contact = no_dialog;
    return std::exchange(state.saved, {});
}
