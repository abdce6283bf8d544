#pragma once

// The account's own profile: the Info window with the photo, the bio and a list of rows, and the editors that those
// rows open: the names, the username (checked while it is typed) and the birthday. Each change goes to the worker as
// WCMD_EDIT_PROFILE and closes its window when the worker says that it was saved.

#include <cstdint>
#include <functional>

class Registry;
struct ChatListRow;
struct WorkerMsg;

namespace mui {
class Window;
} // namespace mui

/// Opens the Info window for the account, and asks the worker for the profile's texts.
void profilewin_open(const ChatListRow* self);
/// The account's row has changed.
void profilewin_set_self(const ChatListRow& self);
/// Of WEVT_PROFILE_ROWS, WEVT_PROFILE_SAVED and WEVT_ACCOUNT_INFO.
void profilewin_reply(const WorkerMsg& event);

/// -1 while the profile is not loaded, else 1 with a birthday and 0 without.
int profilewin_has_birthday();
/// False while the profile is not loaded; else the personal channel's value.
bool profilewin_personal_channel(int32_t& value);
void profilewin_edit_birthday();

/// While a new photo is on its way, the header says so.
void profilewin_set_photo_busy(bool busy);
/// The Info window while it is open, where the photo is changed; else null.
mui::Window* profilewin_window();
/// The name-colour row follows the account's look.
void profilewin_redraw_rows();
void profilewin_refresh();
/// The connection is back: a profile that it did not bring while it was down is asked for again.
void profilewin_reconnected();
void profilewin_close();

/// What "Your Name Color" opens.
void profilewin_set_name_color_action(std::function<void()> action);

void register_profile_window(Registry& app);
