#pragma once

// The "Contacts" window, with its search and the deletion of chosen contacts, and the "New Contact" window.

#include "gui/app/hook.h"
#include "worker/protocol/chat_row.h"

#include <memory>

class Registry;
struct ContactRow;
struct ContactsEnd;
struct PeopleFound;

void register_contacts(Registry& app);

/// Empties and opens the window, and asks for the contacts again.
void gui_contacts_window_open();

/// A contact of a request that the Contacts window did not make, such as a picker's. A list that takes the row
/// moves it out.
inline Hook<void(ContactRow& contact)> contact_row_arrived;
/// The end of such a request.
inline Hook<void(const ContactsEnd& end)> contacts_done_arrived;
/// The people found by a search with a tag other than 0, which the Contacts window does not make.
inline Hook<void(const PeopleFound& found)> picker_people_found;
