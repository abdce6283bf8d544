#pragma once

#include "worker/protocol/chat_row.h"

#include <optional>
#include <vector>

struct ListState;

enum class SectionKind : uint8_t {
    pinned = 0,
    chats = 1,
    found_messages = 2,
    global_results = 3,
    letter = 4,
    user_types = 5,
    users_and_groups = 6,
};

struct Section {
    int first_row = 0;
    SectionKind kind = SectionKind::pinned;
    char letter = 0;
    int top = 0;
    int height = 0;
};

/// What a list shows, in order. Positions are measured from the end of the list's head part.
struct ShownRows {
    struct Entry {
        ChatListRow* row = nullptr; ///< Of the store or the search results, or the archive row.
        int top = 0;
        int height = 0;
    };

    static constexpr size_t most_sections = 48;

    std::vector<Entry> entries;
    std::vector<Section> sections;
    std::optional<int> first_result; ///< From here on the rows are found chats and messages.
    int height = 0;

    int count() const { return static_cast<int>(entries.size()); }
    /// Null for an index out of range.
    ChatListRow* row(int index) const { return index >= 0 && index < count() ? entries[index].row : nullptr; }
    bool is_result(int index) const { return first_result && index >= *first_result; }

    std::optional<int> index_of(int32_t id) const;
    /// The first row that reaches below `y`; `count()` when none does.
    int first_below(int y) const;
    /// None on a section header, and outside the rows.
    std::optional<int> index_at(int y) const;
};

/// Chooses the rows by the list's mode, folder and search text, and places them. It also fills the archive row.
ShownRows build_shown_rows(ListState& list);
