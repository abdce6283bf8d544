#pragma once

#include "worker/protocol/chat_row.h"

#include <algorithm>
#include <memory>
#include <vector>

enum class ContactOrder { by_presence, by_name };

/// The rows that a list owns, in their order. A row keeps its address until it is removed.
class RowStore {
public:
    using Rows = std::vector<std::unique_ptr<ChatListRow>>;

    Rows::const_iterator begin() const { return m_rows.begin(); }
    Rows::const_iterator end() const { return m_rows.end(); }
    bool empty() const { return m_rows.empty(); }

    /// These give null when there is no such row.
    ChatListRow* at(int32_t index) const;
    ChatListRow* find(int32_t id) const;
    ChatListRow* find_peer(PeerKey peer) const;

    ChatListRow& append(std::unique_ptr<ChatListRow> row);
    void remove(const ChatListRow& row);
    void clear() { m_rows.clear(); }
    /// The rows between the two shift by one.
    void move_to_place_of(const ChatListRow& row, const ChatListRow& target);

    // Chats: pinned ones stay where they are put, and the others stand newest first.

    /// Moves an unpinned row up when it is newer than the unpinned row before it, and down when it is older than the
    /// one after it: its last message may have been deleted.
    void replace_by_date(const ChatListRow& row);
    /// Puts the row before the first unpinned one that is not newer.
    void place_by_date(const ChatListRow& row);
    void move_to_top(const ChatListRow& row);
    void sort_unpinned_by_date();

    // Contacts

    void insert_contact(std::unique_ptr<ChatListRow> row, ContactOrder order);
    void sort_contacts(ContactOrder order);

private:
    Rows::iterator position_of(const ChatListRow& row);

    Rows m_rows;
};

/// The letter under which a name stands in the alphabet index; "#" for what starts with no letter.
char index_letter(std::string_view name);

/// Moves one element to the place of another; those between them shift by one.
template <typename Iterator>
void move_element(Iterator from, Iterator to) {
    if (from < to)
        std::rotate(from, from + 1, to + 1);
    else
        std::rotate(to, from, from + 1);
}
