#pragma once

// How the three lists of a folder change for one chat.

#include "worker/protocol/folders.h"

void add_to_folder(FolderEdit& folder, PeerKey peer);

/// A folder that takes whole kinds of chats has to exclude it by name.
void remove_from_folder(FolderEdit& folder, PeerKey peer);

/// Either way the chat is in the folder afterwards, as the first of its list.
void set_pinned_in_folder(FolderEdit& folder, PeerKey peer, bool pinned);
