#pragma once

#include "gui/widgets/list_panel/row.h"

#include <vector>

/// A panel's entries and their places, counted from the top left corner of the first. Rows are measured when somebody
/// asks, and only from the first that changed, so that filling a list takes time in proportion to its length.
class RowList {
public:
    static constexpr int32_t no_entry = -1;

    int32_t count() const { return static_cast<int32_t>(m_entries.size()); }
    /// Null outside the list.
    const ListPanelEntry* find(int32_t index) const;
    /// The same, for an entry that is about to change.
    ListPanelEntry* edit(int32_t index);

    void add(const ListRow& row);
    void truncate(int32_t length);
    void move(int32_t from, int32_t to);
    /// Checks or clears the children of a group's header.
    void select_all(int32_t header);

    /// Nothing below can be asked before this.
    void set_metrics(const ListMetrics& metrics);
    const ListMetrics& metrics() const { return *m_metrics; }

    int height() const;
    /// For a list whose top left corner is at `origin`. A tile's box is its square.
    Row row(int32_t index, Point origin = {}) const;
    /// The first entry that reaches below `y`, or the count.
    int32_t first_below(int y) const;
    int32_t entry_at(Point point) const;

private:
    void forget_places_from(int32_t index);
    void number_tile(int32_t index);
    void number_tiles();
    const std::vector<int>& bottoms() const;

    std::vector<ListPanelEntry> m_entries;
    std::optional<ListMetrics> m_metrics;
    mutable std::vector<int> m_bottoms; ///< Of the entries that were measured.
};
