#pragma once

#include "base/fixed_text.h"
#include "base/flags.h"
#include "worker/protocol/keys.h"

/// The kinds of chat that a folder takes, and those that it leaves out. The values are the service's.
enum class FolderFlag : uint32_t {
    contacts = 0x1,
    non_contacts = 0x2,
    groups = 0x4,
    channels = 0x8,
    bots = 0x10,
    exclude_muted = 0x800,
    exclude_read = 0x1000,
    exclude_archived = 0x2000,
};

/// The icons that are chosen by rule; the user may pick any number below `folder_icon_count`.
enum class FolderIcon : uint8_t {
    person = 13,
    group = 14,
    all_chats = 15,
    unread = 16,
    bot = 17,
    unmuted = 26,
    channel = 27,
    folder = 28,
    unchanged = 255, ///< In a FolderEdit.
};
inline constexpr uint8_t folder_icon_count = 30;

/// The chats that a folder names one by one.
struct FolderChats {
    static constexpr size_t most_per_list = 100;

    std::vector<PeerKey> pinned;
    std::vector<PeerKey> included;
    std::vector<PeerKey> excluded;

    bool operator==(const FolderChats&) const = default;
};

struct ChatFolder {
    static constexpr int32_t all_chats_id = -1;

    int32_t id = all_chats_id;
    Flags<FolderFlag> flags;
    FixedText<48> title;
    FolderIcon icon = FolderIcon::all_chats;
    FolderChats chats;
    bool cut = false; ///< The service's lists or title were longer than these: saving it would lose chats.

    bool is_all_chats() const { return id == all_chats_id; }
};

struct FolderList {
    static constexpr size_t most_folders = 16;

    std::vector<ChatFolder> folders;
};

/// A folder to save or delete.
/// What a WEVT_FOLDER_SAVED answers.
enum class FolderChange : int32_t { saved, removed, ordered };

struct FolderEdit {
    int32_t id = 0; ///< 0 for a new folder.
    bool remove = false;
    Flags<FolderFlag> flags;
    FixedText<256> title;
    FolderIcon icon = FolderIcon::unchanged;
    FolderChats chats;
};

struct FolderOrder {
    std::vector<int32_t> ids; ///< 0 stands for the all-chats entry.
};
