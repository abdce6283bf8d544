#pragma once

// Pictures and peer colours as they arrive, and clicks on the photos and files of messages.

#include "gui/session/downloads.h"
#include "worker/protocol/keys.h"

class Registry;

void register_media(Registry& app);

/// Opens a photo in the viewer, after fetching it if need be.
void gui_show_photo(PictureKey photo);

// The downloads' hooks are in gui/session/downloads.h.
