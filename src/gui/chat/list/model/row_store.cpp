#include "gui/chat/list/model/row_store.h"

#include "base/latin1.h"

namespace {

/// In lower case and without its accent. Letters of their own, such as ø, stay.
char base_letter(char character) {
    constexpr std::string_view accented = "àáâãäåçèéêëìíîïñòóôõöùúûüýÿ"_l1;
    constexpr std::string_view plain = "aaaaaaceeeeiiiinooooouuuuyy";
    static_assert(accented.size() == plain.size());

    const char small = to_latin1_lower(character);
    const size_t found = small < accented.front() ? std::string_view::npos : accented.find(small);
    return found == std::string_view::npos ? small : plain[found];
}

struct ContactLess {
    ContactOrder order;
    UnixTime now = time_now();

    /// Everybody who is online shares the highest rank, and those who hide their time the lowest.
    int64_t presence(const ChatListRow& row) const {
        const bool has_time = row.status_kind == UserStatusKind::online || row.status_kind == UserStatusKind::offline;
        return has_time ? std::min<int64_t>(int64_t{now} + 1, row.status_time) : 0;
    }

    bool operator()(const std::unique_ptr<ChatListRow>& a, const std::unique_ptr<ChatListRow>& b) const {
        if (order == ContactOrder::by_presence && presence(*a) != presence(*b))
            return presence(*a) > presence(*b);
        return std::lexicographical_compare(a->title.begin(), a->title.end(), b->title.begin(), b->title.end(),
                                            [](char x, char y) { return base_letter(x) < base_letter(y); });
    }
};

bool is_unpinned(const std::unique_ptr<ChatListRow>& row) {
    return !row->has(RowFlag::pinned);
}

/// The date that places a row: that of its last message, or of a newer one that the user wrote and that waits for the
/// service, which stands at the top as it will once sent.
UnixTime order_date(const ChatListRow& row) {
    return row.waiting_state == SendState::sent ? row.top_date : std::max(row.top_date, row.waiting_date);
}

ChatListRow* first_row(const RowStore::Rows& rows, auto is_wanted) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return is_wanted(*row); });
    return found == rows.end() ? nullptr : found->get();
}

} // namespace

char index_letter(std::string_view name) {
    if (name.empty() || is_digit(name.front()) || !is_latin1_alnum(name.front()))
        return '#';
    return to_latin1_upper(base_letter(name.front()));
}

ChatListRow* RowStore::at(int32_t index) const {
    return index >= 0 && index < std::ssize(m_rows) ? m_rows[index].get() : nullptr;
}

ChatListRow* RowStore::find(int32_t id) const {
    return first_row(m_rows, [id](const ChatListRow& row) { return row.id == id; });
}

ChatListRow* RowStore::find_peer(PeerKey peer) const {
    // An opened thread or topic carries the key of its chat.
    return first_row(m_rows,
                     [peer](const ChatListRow& row) { return row.peer_key == peer && !row.has(RowFlag::thread_view); });
}

RowStore::Rows::iterator RowStore::position_of(const ChatListRow& row) {
    // From the end, where a row that was just added stands.
    const auto found = std::find_if(m_rows.rbegin(), m_rows.rend(), [&](const auto& own) { return own.get() == &row; });
    VERIFY(found != m_rows.rend(), "The row is not one of this list");
    return std::prev(found.base());
}

ChatListRow& RowStore::append(std::unique_ptr<ChatListRow> row) {
    return *m_rows.emplace_back(std::move(row));
}

void RowStore::remove(const ChatListRow& row) {
    m_rows.erase(position_of(row));
}

void RowStore::move_to_place_of(const ChatListRow& row, const ChatListRow& target) {
    move_element(position_of(row), position_of(target));
}

void RowStore::move_to_top(const ChatListRow& row) {
    move_element(position_of(row), m_rows.begin());
}

void RowStore::replace_by_date(const ChatListRow& row) {
    if (row.has(RowFlag::pinned))
        return;
    const auto place = position_of(row);
    const auto before = std::find_if(std::make_reverse_iterator(place), m_rows.rend(), is_unpinned);
    const auto after = std::find_if(place + 1, m_rows.end(), is_unpinned);
    if ((before != m_rows.rend() && order_date(**before) < order_date(row))
        || (after != m_rows.end() && order_date(**after) > order_date(row)))
        place_by_date(row);
}

void RowStore::place_by_date(const ChatListRow& row) {
    const auto from = position_of(row);
    const auto next = std::find_if(m_rows.begin(), m_rows.end(), [&](const auto& other) {
        return other.get() != &row && is_unpinned(other) && order_date(*other) <= order_date(row);
    });
    move_element(from, next > from ? next - 1 : next);
}

void RowStore::sort_unpinned_by_date() {
    Rows unpinned;
    for (auto& row : m_rows) {
        if (is_unpinned(row))
            unpinned.push_back(std::move(row));
    }
    std::stable_sort(unpinned.begin(), unpinned.end(),
                     [](const auto& a, const auto& b) { return order_date(*a) > order_date(*b); });
    auto next = unpinned.begin();
    for (auto& place : m_rows) {
        if (!place)
            place = std::move(*next++);
    }
}

void RowStore::insert_contact(std::unique_ptr<ChatListRow> row, ContactOrder order) {
    const ContactLess less{order};
    const auto before = std::find_if(m_rows.rbegin(), m_rows.rend(), [&](const auto& own) { return !less(row, own); });
    m_rows.insert(before.base(), std::move(row));
}

void RowStore::sort_contacts(ContactOrder order) {
    std::stable_sort(m_rows.begin(), m_rows.end(), ContactLess{order});
}
