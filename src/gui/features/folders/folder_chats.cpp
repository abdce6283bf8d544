/*
 * Edits a folder's pinned, included and excluded lists for one chat, taking it out of the lists
 * that contradict its new place. Adding and pinning do not check for room, so folder_fits has to
 * be asked before the edit is saved. Nothing is kept between calls.
 */
#include "gui/features/folders/folder_chats.h"

#include <algorithm>

namespace {

void forget(FolderChats& chats, PeerKey peer) {
    std::erase(chats.pinned, peer);
    std::erase(chats.included, peer);
    std::erase(chats.excluded, peer);
}

} // namespace

void add_to_folder(FolderEdit& folder, PeerKey peer) {
    FolderChats& chats = folder.chats;
    std::erase(chats.excluded, peer);
    // A pinned chat is already in the folder and keeps its pin.
    if (std::ranges::count(chats.pinned, peer) == 0 && std::ranges::count(chats.included, peer) == 0)
        chats.included.push_back(peer);
}

void remove_from_folder(FolderEdit& folder, PeerKey peer) {
    forget(folder.chats, peer);
    // Without whole kinds, being in no list is enough to stay out.
    if (folder.flags.has_any(folder_chat_types) && folder.chats.excluded.size() < FolderChats::most_per_list)
        folder.chats.excluded.push_back(peer);
}

void set_pinned_in_folder(FolderEdit& folder, PeerKey peer, bool pinned) {
    if (peer == 0)
        return; // a chat without a key has no place in a folder's lists: the folder goes back as it was
    forget(folder.chats, peer);
    std::vector<PeerKey>& list = pinned ? folder.chats.pinned : folder.chats.included;
    list.insert(list.begin(), peer);
}

bool folder_fits(const FolderChats& chats) {
    constexpr size_t most = FolderChats::most_per_list;
    return chats.pinned.size() <= most && chats.included.size() <= most && chats.excluded.size() <= most;
}
