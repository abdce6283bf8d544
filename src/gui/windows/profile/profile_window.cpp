// The Info window and its three editors. A hook records what the user did as bits and asks for RID_PROFILE_ACTION,
// whose handler works through them, so that no modal question runs inside a notification.

#include "gui/windows/profile/profile_window.h"

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/windows/profile/parts.h"
#include "worker/protocol/message.h"

namespace profilewin_parts {

ProfileState state;

// The bit is set before the handler is asked for, because the handler finds its work in `pending`
// and gets no argument.
void note(Action action) {
    state.pending.set(action);
    app_return_id(RID_PROFILE_ACTION);
}

// A callback for a widget's notification: it carries the action by value, so it can outlive this
// call.
std::function<void()> notes(Action action) {
    return [action] { note(action); };
}

std::string field_text(TextEdit* field) {
    return std::string(field->get(MUIA_String_Contents));
}

void activate(TextEdit* field) {
    field->window()->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(field));
}

} // namespace profilewin_parts

using namespace profilewin_parts;

// With a null `self` the window shows the account as it was last set. Building comes first, since
// the lines below write through the widgets' pointers.
void profilewin_open(const ChatListRow* self) {
    profilewin_build();
    if (self)
        profilewin_set_self(*self);
    state.bio->set_quietly(MUIA_String_Contents, "");
    state.shown_bio.clear();
    // Until the new answer arrives, the birthday and channel queries report "not loaded" instead
    // of values from an earlier opening.
    state.profile.loaded = false;
    set_saving(state.info, state.busy.bio, false);
    fill_bio_counter();
    fill_header();
    fill_rows();
    open_dialog(state.info);
    gui_send_cmd(WCMD_PROFILE_ROWS, 0, 0);
}

// The copy in `state.self` is brought up to date even while the window is closed, because the next
// opening fills the header and rows from it.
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

// `value` is set to 0 when nothing is loaded, so the result must be looked at to tell this from a
// loaded 0.
bool profilewin_personal_channel(int32_t& value) {
    value = state.profile.loaded ? state.profile.channel_value : 0;
    return state.profile.loaded;
}

void profilewin_edit_birthday() {
    // Before loading, a birthday of day 0 means "unknown" and not "none", and an empty field would
    // mislead the user.
    if (!state.profile.loaded)
        return;
    profilewin_build();
    state.birthday_field->set_quietly(MUIA_String_Contents, profile_birthday_field(state.profile.birthday));
    set_saving(state.birthday, state.busy.birthday, false);
    refill_birthday_buttons();
    open_dialog(state.birthday, state.birthday_field);
}

void profilewin_set_photo_busy(bool busy) {
    state.busy.photo = busy;
    if (is_open(state.info))
        fill_header();
}

mui::Window* profilewin_window() {
    // The window object exists from the first build on, so a pointer alone does not tell whether
    // it is open.
    return is_open(state.info) ? state.info : nullptr;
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

void profilewin_reconnected() {
    // A profile that is already loaded is kept; one still outstanding may have lost its request
    // with the connection.
    if (is_open(state.info) && !state.profile.loaded)
        gui_send_cmd(WCMD_PROFILE_ROWS, 0, 0);
}

void profilewin_close() {
    // The editors go before the Info window that they belong to. A null pointer means that the
    // windows were never built.
    for (mui::Window* window : {state.birthday, state.username, state.names, state.info}) {
        if (window)
            close_dialog(window);
    }
}

void profilewin_set_name_color_action(std::function<void()> action) {
    state.name_color_action = std::move(action);
}

// The three worker events share one entry point, profilewin_reply, which tells them apart by their
// code.
void register_profile_window(Registry& app) {
    app.owns(state);
    app.on_id(RID_PROFILE_ACTION, profilewin_action);
    app.on_event(WEVT_PROFILE_ROWS, [](WorkerMsg& event) { profilewin_reply(event); });
    app.on_event(WEVT_PROFILE_SAVED, [](WorkerMsg& event) { profilewin_reply(event); });
    app.on_event(WEVT_ACCOUNT_INFO, [](WorkerMsg& event) { profilewin_reply(event); });
    app.on_shutdown(Rank::close_windows, profilewin_close);
}
