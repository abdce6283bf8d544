/*
 * Decides whether a folder takes a chat and whether a search text fits its title or username. A
 * folder's lists of single chats come before its general rules. Text is compared in lower case,
 * but only the row's side is folded here: the caller has to pass a search text that went through
 * fold_search_text().
 */
#include "gui/chat/list/matching.h"

#include "base/latin1.h"
#include "core/latin1_case.h"

#include <algorithm>

namespace {

bool lists(const std::vector<PeerKey>& peers, PeerKey peer) {
    return std::find(peers.begin(), peers.end(), peer) != peers.end();
}

// Gives a row exactly one category. The bot test comes first, so a bot among the contacts counts
// as a bot, and Saved Messages counts as a contact.
FolderFlag category_of(const ChatListRow& row) {
    if (!row.is_user())
        return row.has(RowFlag::broadcast) ? FolderFlag::channels : FolderFlag::groups;
    if (row.has(RowFlag::bot))
        return FolderFlag::bots;
    const bool is_contact = row.flags.has_any({RowFlag::contact, RowFlag::saved_messages});
    return is_contact ? FolderFlag::contacts : FolderFlag::non_contacts;
}

bool is_excluded_by_rule(const ChatListRow& row, Flags<FolderFlag> rules, UnixTime now) {
    return (rules.has(FolderFlag::exclude_muted) && row.is_muted(now))
           || (rules.has(FolderFlag::exclude_read) && !is_unread(row))
           || (rules.has(FolderFlag::exclude_archived) && row.has(RowFlag::archived));
}

bool contains_folded(std::string_view text, std::string_view folded) {
    return folded.empty() || text_lower_case(text).find(folded) != std::string::npos;
}

std::string_view without_at_sign(std::string_view search) {
    return search.starts_with('@') ? search.substr(1) : search;
}

} // namespace

bool is_pinned_in(const ChatFolder& folder, PeerKey peer) {
    return lists(folder.chats.pinned, peer);
}

bool matches_folder(const ChatListRow& row, const ChatFolder& folder, UnixTime now) {
    // The order matters: exclusion beats even a pin, and a pinned or included chat is taken before
    // the rules are asked, so a muted one stays in a folder that leaves out muted chats.
    if (lists(folder.chats.excluded, row.peer_key))
        return false;
    if (is_pinned_in(folder, row.peer_key) || lists(folder.chats.included, row.peer_key))
        return true;
    return folder.flags.has(category_of(row)) && !is_excluded_by_rule(row, folder.flags, now);
}

std::string fold_search_text(std::string_view text) {
    return text_lower_case(text);
}

bool title_matches(const ChatListRow& row, std::string_view folded_search) {
    return contains_folded(row.title, folded_search);
}

bool username_matches(const ChatListRow& row, std::string_view folded_search) {
    // A lone "@" leaves an empty search, which fits every row that has a username.
    return !row.username.empty() && contains_folded(row.username, without_at_sign(folded_search));
}

size_t matched_username_prefix(const ChatListRow& row, std::string_view folded_search) {
    const std::string_view prefix = without_at_sign(folded_search);
    // User names are ASCII.
    const std::string start = text_lower_case(row.username.view().substr(0, prefix.size()));
    // For "@ann" and the username Annika this gives 3, as the "@" is not counted. A username
    // shorter than the search text cannot be equal to it and gives 0.
    return start == prefix ? prefix.size() : 0;
}
