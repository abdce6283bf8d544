#pragma once

// The Contacts window takes every answer about contacts; those of requests that it did not make go on here, to the
// pickers that asked.

#include "gui/app/hook.h"

struct ContactRow;
struct ContactsEnd;
struct PeopleFound;

/// A contact of another request. A list that takes the row moves it out.
inline Hook<void(ContactRow& contact)> contact_row_arrived;
/// The end of such a request.
inline Hook<void(const ContactsEnd& end)> contacts_done_arrived;
/// The people found by a search with a tag other than 0.
inline Hook<void(const PeopleFound& found)> picker_people_found;
