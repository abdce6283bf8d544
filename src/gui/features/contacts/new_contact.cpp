// The "New Contact" window: a name and a phone number, and what to do when nobody uses that number.

#include "base/ascii.h"
#include "core/phone_numbers.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/contacts/parts.h"
#include "gui/features/contacts/phone_entry.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "texts/people.h"
#include "worker/protocol/records/contacts.h"

namespace {

constexpr int32_t name_size = 65;
constexpr int32_t phone_size = 64;

enum class Page : int32_t { form = 0, not_joined = 1 };

struct {
    mui::Window* window = nullptr;
    mui::Group* pages = nullptr;
    TextEdit* first_name = nullptr;
    TextEdit* last_name = nullptr;
    TextEdit* phone = nullptr;
    InputGroup* name_group = nullptr;
    InputGroup* phone_group = nullptr;
    std::string ghost; ///< As last shown in the phone field.
    ListPanel* note = nullptr;
    PanelButton* buttons = nullptr;
    // Chooses the page and the buttons in gui_new_contact_buttons, and in press_button what a
    // press means.
    bool not_joined = false;
    // True from a sent AddContact until its ContactAdded arrives. Opening the window again does
    // not clear it, so no second request can start before the first is answered.
    bool pending = false;
    // Kept from the submit, because the text about a person who has not joined is written from it
    // when the answer comes.
    std::string name; ///< Of the person last asked for.
} state;

// Page and buttons both follow state.not_joined, so callers set that flag first. The form has two
// buttons, of which 0 creates and 1 cancels; the other page has a single one.
void gui_new_contact_buttons() {
    state.buttons->set(MUIA_PanelButton_Labels, state.not_joined ? PanelLabels{cat_text(Text::try_someone_else)}
                                                                 : PanelLabels{cat_text(Text::new_contact_create),
                                                                               cat_text(Text::button_cancel)});
    state.pages->set(MUIA_Group_ActivePage, to_underlying(state.not_joined ? Page::not_joined : Page::form));
}

/// Groups the digits as they are typed, by the country that the calling code names.
void reformat_phone() {
    const std::string typed(state.phone->get(MUIA_String_Contents));
    // A negative position would turn into a huge size_t, hence the lower bound of 0.
    const auto cursor = static_cast<size_t>(std::max<int32_t>(state.phone->get(MUIA_String_BufferPos), 0));
    const PhoneEntry entry = gui_new_contact_phone_format(typed, cursor);
    if (entry.ghost != state.ghost) {
        state.ghost = entry.ghost;
        state.phone->set(MUIA_TextEdit_GhostText, state.ghost);
    }
    // Text that is already grouped is left alone, and the cursor with it.
    if (entry.text == typed)
        return;
    // Quietly, because a change notification would raise RID_NEWCONTACT_PHONE_CHANGED and bring us
    // back here. The cursor follows after the contents, as its position counts in the new text.
    state.phone->set_quietly(MUIA_String_Contents, entry.text);
    state.phone->set(MUIA_String_BufferPos, static_cast<int32_t>(entry.cursor));
}

// Starts the phone number with the calling code of the account's own number: a code of "44" gives
// "+44" with the cursor at 3, behind it. Without an own row, or without a code for its number, the
// field starts empty.
void gui_new_contact_form_reset() {
    const ChatListRow* own = gui_own_row();
    const std::string code = own ? loginwin_dial_code_of_phone(own->phone.view()) : std::string();
    const std::string prefill = code.empty() ? std::string() : "+" + code;
    state.first_name->set_quietly(MUIA_String_Contents, "");
    state.last_name->set_quietly(MUIA_String_Contents, "");
    state.phone->set_quietly(MUIA_String_Contents, prefill);
    state.phone->set(MUIA_String_BufferPos, static_cast<int32_t>(prefill.size()));
    // Stale, so that the formatting below always sets the pattern.
    state.ghost = "\x01";
    // Called directly, since the quiet change above raises no event that would do it.
    reformat_phone();
    state.name_group->set(MUIA_InputGroup_ErrorFrame, false);
    state.phone_group->set(MUIA_InputGroup_ErrorFrame, false);
}

// Reached from the Create button and from Return in the phone field. The first check that fails
// marks its field, moves the keyboard there and sends nothing.
void gui_new_contact_submit() {
    // While an answer is outstanding a further press does nothing, so the same person is not asked
    // for twice.
    if (state.pending || !gui_has_worker())
        return;
    std::string first_name(trim(state.first_name->get(MUIA_String_Contents)));
    std::string last_name(trim(state.last_name->get(MUIA_String_Contents)));
    const std::string phone(trim(state.phone->get(MUIA_String_Contents)));
    // One of the two names is enough; blanks alone count as empty after the trim.
    if (first_name.empty() && last_name.empty()) {
        state.window->set(MUIA_Window_ActiveObject, state.first_name);
        state.name_group->set(MUIA_InputGroup_ErrorFrame, true);
        return;
    }
    if (!gui_new_contact_phone_valid(phone)) {
        state.window->set(MUIA_Window_ActiveObject, state.phone);
        state.phone_group->set(MUIA_InputGroup_ErrorFrame, true);
        return;
    }
    // A lone last name moves to the first: "" and "Smith" are sent as "Smith" and "", and
    // state.name becomes "Smith" without a leading space.
    if (first_name.empty())
        std::swap(first_name, last_name);
    state.name = last_name.empty() ? first_name : first_name + " " + last_name;
    // If the request could not be sent, pending stays false and the form can be submitted again at
    // once.
    state.pending = session.send(AddContact{.phone = phone, .first_name = first_name, .last_name = last_name});
    // Until the service has answered, the form waits, and says so.
    if (state.pending)
        gui_show_pending(state.window, cat_text(Text::new_contact_title), true);
}

void press_button() {
    const int32_t button = state.buttons->get(MUIA_PanelButton_Value);
    // This page has one button, so its value is not looked at: any press goes back to an empty
    // form. The flag is cleared before gui_new_contact_buttons reads it.
    if (state.not_joined) {
        state.not_joined = false;
        gui_new_contact_form_reset();
        gui_new_contact_buttons();
        state.window->set(MUIA_Window_ActiveObject, state.first_name);
    } else if (button == 0) {
        gui_new_contact_submit();
    } else {
        close_dialog(state.window);
    }
}

/// A refusal says why, and the form stays as it was typed.
void take_answer(ContactAdded& answer) {
    // Done before anything can return, even with the window closed; otherwise pending would stay
    // set and block later submits. The display is touched only if a request was in fact waiting.
    if (std::exchange(state.pending, false))
        gui_show_pending(state.window, cat_text(Text::new_contact_title), false);
    const DialogIndex chat = answer.chat;
    // Comes before the test for an open window: the contact exists now, whether or not the user
    // still has the form in front of them.
    if (chat >= 0 && answer.row)
        gui_contacts_add_row(std::make_unique<ChatListRow>(*answer.row));
    // From here on there are only things to show in this window, so a closed one ends the work.
    if (!is_open(state.window))
        return;
    if (answer.rc != 0)
        return gui_tell_refusal(state.window, cat_text(Text::new_contact_title), answer.rc, answer.error,
                                cat_text(Text::contact_not_added), cat_text(Text::contact_add_unanswered));
    // With a chat to go to, the contacts window closes too and that chat is selected. A negative
    // index closes just this dialog.
    if (answer.joined) {
        close_dialog(state.window);
        if (chat >= 0) {
            gui_contacts_window_close();
            gui_chatlist_select_chat(chat);
        }
        return;
    }
    // The list still holds the note of an earlier attempt, which would otherwise stand above the
    // new one.
    state.note->call(MUIM_ListPanel_Clear);
    const std::string text = cat_format(Text::contact_not_joined, state.name);
    state.note->call(MUIM_ListPanel_AddEntry, note_row(text, NoteFlag::plain | NoteFlag::spacious));
    // Set before the call below, which turns the page and swaps the buttons by it.
    state.not_joined = true;
    gui_new_contact_buttons();
}

// Passes the reference on, so that the pointer in state is filled while the field is built; extra
// carries further attributes, such as the notifications of the phone field.
std::unique_ptr<InputGroup> field(TextEdit*& edit, int32_t size, TextId placeholder, auto... extra) {
    // The label rises above the field while it has the keyboard, so that the first field still says what it wants.
    return labelled_group(placeholder,
                          text_field(edit, size, MUIA_TextEdit_Placeholder(cat_text(placeholder)), extra...));
}

// Notes the raw pointer before ownership moves on into the column. The handle in state is for
// access and does not own the group.
std::unique_ptr<InputGroup> kept(InputGroup*& handle, std::unique_ptr<InputGroup> group) {
    handle = group.get();
    return group;
}

void build_window() {
    // The groups of the first name and the phone number are kept, because submit marks errors on
    // them; the last name needs no handle to its group.
    auto form = tight_column(
        MUIA_Group_Spacing(4), kept(state.name_group, field(state.first_name, name_size, Text::first_name)),
        field(state.last_name, name_size, Text::last_name),
        kept(state.phone_group, field(state.phone, phone_size, Text::phone_number,
                                      mui::when(MUIA_String_Contents, raises(RID_NEWCONTACT_PHONE_CHANGED)),
                                      mui::when(MUIA_String_Acknowledge, raises(RID_NEWCONTACT_ENTER)))));
    state.window = add_dialog(
        {.title = Text::new_contact_title, .id = "CVAC", .width = 25, .close_id = RID_NEWCONTACT_CLOSE},
        mui::pages(mui::keep(state.pages), std::move(form), list_row(state.note, MUIA_ListPanel_FitContent(true))),
        button_row(state.buttons, {Text::new_contact_create, Text::button_cancel}, RID_NEWCONTACT_BUTTONS));
    // Return goes on from field to field; in the phone number it creates.
    state.first_name->on(MUIA_String_Acknowledge, [] { state.window->set(MUIA_Window_ActiveObject, state.last_name); });
    state.last_name->on(MUIA_String_Acknowledge, [] { state.window->set(MUIA_Window_ActiveObject, state.phone); });
}

} // namespace

// The fields and buttons raise ids, and the functions above are tied to those ids here; without
// this the window would open but not react.
void register_new_contact(Registry& app) {
    app.on_id(RID_NEWCONTACT_BUTTONS, press_button);
    app.on_id(RID_NEWCONTACT_CLOSE, [] { close_dialog(state.window); });
    app.on_id(RID_NEWCONTACT_PHONE_CHANGED, reformat_phone);
    app.on_id(RID_NEWCONTACT_ENTER, gui_new_contact_submit);
    app.on<ContactAdded>(take_answer);
    app.on_shutdown(Rank::close_windows, [] { close_dialog(state.window); });
    app.owns(state);
}

void gui_new_contact_open() {
    // Built at the first opening and used again afterwards, which is why the lines below have to
    // put back whatever the last use left.
    if (!state.window)
        build_window();
    state.not_joined = false;
    gui_new_contact_form_reset();
    gui_new_contact_buttons();
    open_dialog(state.window, state.first_name);
}
