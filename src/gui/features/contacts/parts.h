#pragma once

#include "gui/features/contacts/contacts.h"

void register_new_contact(Registry& app);
void register_phone_sharing(Registry& app);

/// With empty fields.
void gui_new_contact_open();

/// A contact that was added while the window shows the list.
void gui_contacts_add_row(std::unique_ptr<ChatListRow> row);
void gui_contacts_window_close();
