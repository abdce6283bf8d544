#pragma once

#include "gui/widgets/list_panel/list_panel.h"

#include <optional>
#include <vector>

/// Fills a `ListPanel` and remembers what each row stands for, so that a click on a row leads back to its meaning.
///
///     const ListRefill refill = rows.refill(*list);
///     rows.add(header_row(cat_text(Text::privacy)));
///     rows.add({.kind = ListKind::action, .text = cat_text(Text::blocked_users)}, Setting::blocked_users);
///     ...
///     if (const auto setting = rows.clicked()) ...
template <typename Action>
class RowActions {
public:
    /// Empties the list, which stays quiet for as long as the result lives.
    ListRefill refill(ListPanel& list, ListRefill::Scroll scroll = ListRefill::Scroll::to_top) {
        m_list = &list;
        m_actions.clear();
        return ListRefill(list, scroll);
    }

    /// Returns the row's index, or -1 when the list is full.
    int32_t add(const ListRow& row, std::optional<Action> action = std::nullopt) {
        const int32_t index = m_list->call(MUIM_ListPanel_AddEntry, row);
        if (index >= 0) {
            m_actions.resize(index);
            m_actions.push_back(std::move(action));
        }
        return index;
    }

    std::optional<Action> at(int32_t index) const {
        return index >= 0 && index < std::ssize(m_actions) ? m_actions[index] : std::nullopt;
    }

    /// Of the row that the user last acted on.
    std::optional<Action> clicked() const { return m_list ? at(m_list->get(MUIA_ListPanel_EventEntry)) : std::nullopt; }

    /// The first row that stands for `action`.
    std::optional<int32_t> index_of(const Action& action) const {
        for (int32_t index = 0; index < std::ssize(m_actions); ++index) {
            if (m_actions[index] == action)
                return index;
        }
        return std::nullopt;
    }

private:
    ListPanel* m_list = nullptr;
    std::vector<std::optional<Action>> m_actions;
};
