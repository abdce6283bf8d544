#pragma once

// Pictures and peer colours as they arrive, and clicks on the photos and files of messages.

#include "gui/app/hook.h"
#include "gui/session/shared_hooks.h"
#include "worker/protocol/keys.h"

#include <string_view>

class Registry;

void register_media(Registry& app);

/// Opens a photo in the viewer, after fetching it if need be.
void gui_show_photo(PictureKey photo);

/// Forgets that the user clicked this file, so that it does not open when the worker says where it is.
void gui_forget_file_wish(DocumentKey file);
