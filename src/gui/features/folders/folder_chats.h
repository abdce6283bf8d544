#pragma once

// How the three lists of a folder change for one chat.

#include "worker/protocol/folders.h"

/// The kinds of chat that a folder can take as a whole.
inline constexpr Flags<FolderFlag> folder_chat_types{FolderFlag::contacts, FolderFlag::non_contacts, FolderFlag::groups,
                                                     FolderFlag::channels, FolderFlag::bots};
/// Whether the service can keep the lists whole. Saving one that does not fit would lose chats.
bool folder_fits(const FolderChats& chats);

void add_to_folder(FolderEdit& folder, PeerKey peer);

/// A folder that takes whole kinds of chats has to exclude it by name, while its excluded list has room.
void remove_from_folder(FolderEdit& folder, PeerKey peer);

/// Either way the chat is in the folder afterwards, as the first of its list.
void set_pinned_in_folder(FolderEdit& folder, PeerKey peer, bool pinned);
