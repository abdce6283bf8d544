#pragma once

// The "Contacts" window, with its search and the deletion of chosen contacts, and the "New Contact" window.

#include "gui/app/hook.h"
#include "worker/protocol/chat_row.h"

#include <memory>

class Registry;
struct WorkerMsg;

void register_contacts(Registry& app);

/// Empties and opens the window, and asks for the contacts again.
void gui_contacts_window_open();

/// WEVT_CONTACT_ROW of a request that the Contacts window did not make, such as a picker's. A list that takes the
/// row clears `event.data`.
inline Hook<void(WorkerMsg& event)> contact_row_arrived;
/// WEVT_CONTACTS_DONE of such a request.
inline Hook<void(WorkerMsg& event)> contacts_done_arrived;
/// WEVT_PEER_LIST_SEARCH of a search with a tag other than 0, which the Contacts window does not make.
inline Hook<void(WorkerMsg& event)> picker_people_found;
