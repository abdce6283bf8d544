#pragma once

// The "Contacts" window, with its search and the deletion of chosen contacts, and the "New Contact" window.

#include "gui/app/hook.h"
#include "worker/protocol/chat_row.h"

#include <memory>

class Registry;

void register_contacts(Registry& app);

/// Empties and opens the window, and asks for the contacts again.
void gui_contacts_window_open();
