#pragma once

// The list of one chat's shared media of one kind, which takes the place of the info panel's profile.

#include "worker/protocol/chat_row.h"
#include "worker/protocol/message_lists.h"

class Registry;

void register_shared_media(Registry& app);

/// Shows the panel and asks for its first page; another kind starts from an empty list.
void gui_media_panel_show(MediaTab tab, DialogIndex chat);
/// Nothing when it is not shown.
void gui_media_panel_hide();
