#pragma once

#include "gui/features/folders/folders.h"

void register_folder_bars(Registry& app);
void register_folder_editing(Registry& app);

/// Null beyond the table.
const ChatFolder* folder_at(int32_t index);

/// Makes the chat list show the folder, and loads what it lacks.
void select_folder(int32_t index);

/// Gives both bars the tabs of the table.
void fill_folder_bars();
