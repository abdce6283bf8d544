#pragma once

// The service keeps a folder's icon as an emoji.

#include "worker/protocol/folders.h"

struct FolderRecord;

/// That of its emoji, or else one that suits the chats in it.
FolderIcon folder_icon_of(const FolderRecord& folder);

/// UTF-8; empty for a number that is no icon.
std::string folder_icon_emoticon(FolderIcon icon);
