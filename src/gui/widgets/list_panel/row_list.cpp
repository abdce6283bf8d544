/*
 * Keeps the entries in order, together with a running list of their bottom edges from which
 * positions are worked out. A change in the middle cuts that list back to the first entry
 * concerned, and the next question about a place measures the rest again. Entries may be added
 * before set_metrics, but places need the metrics first. Tiles that follow one another share rows,
 * so placing one also takes its column.
 */
#include "gui/widgets/list_panel/row_list.h"

#include <algorithm>

const ListPanelEntry* RowList::find(int32_t index) const {
    return index >= 0 && index < count() ? &m_entries[index] : nullptr;
}

ListPanelEntry* RowList::edit(int32_t index) {
    if (!find(index))
        return nullptr;
    // Dropped before the caller writes: a place asked for between this call and the write would be
    // measured from the old content and kept. The pointer lasts until entries are added or
    // removed.
    forget_places_from(index);
    return &m_entries[index];
}

void RowList::add(const ListRow& row) {
    ListPanelEntry entry{.kind = row.kind,
                         .value = row.value,
                         .data = row.data,
                         .flags = row.flags,
                         .text = row.text,
                         .text2 = row.text2};
    if ((row.kind == ListKind::toggle || row.kind == ListKind::check) && entry.has(ListFlag::group_child)) {
        const auto header = std::find_if(m_entries.rbegin(), m_entries.rend(), [&](const ListPanelEntry& earlier) {
            return earlier.kind == row.kind && earlier.has(ListFlag::group_header);
        });
        // A header at index 3 gives 4 - 1 = 3. With no header before it the search ends at rend(),
        // and the parent becomes -1.
        entry.parent = static_cast<int32_t>(m_entries.rend() - header) - 1;
    }
    m_entries.push_back(entry);
    number_tile(count() - 1);
}

void RowList::truncate(int32_t length) {
    m_entries.resize(length);
    forget_places_from(length);
}

void RowList::move(int32_t from, int32_t to) {
    const ListPanelEntry moved = m_entries[from];
    m_entries.erase(m_entries.begin() + from);
    m_entries.insert(m_entries.begin() + to, moved);
    for (ListPanelEntry& entry : m_entries) {
        const int32_t closed_up = entry.parent - (entry.parent > from);
        entry.parent = closed_up + (closed_up >= to);
    }
    number_tiles();
}

void RowList::select_all(int32_t header) {
    // A switch is on as soon as one child is, a check box only when all are; a click turns over what is shown.
    const GroupCount group = row(header).count_group();
    const bool is_switch = m_entries[header].kind == ListKind::toggle;
    const bool check = is_switch ? group.checked == 0 : group.checked != group.children;
    for (ListPanelEntry& entry : m_entries) {
        if (entry.parent == header && !(is_switch && entry.has(ListFlag::disabled)))
            entry.flags = (entry.flags & ~ListFlag::checked) | (check ? ListFlag::checked : 0);
    }
}

void RowList::set_metrics(const ListMetrics& metrics) {
    m_metrics.emplace(metrics);
    number_tiles();
}

void RowList::number_tile(int32_t index) {
    const ListPanelEntry* previous = find(index - 1);
    const bool continues_run = m_entries[index].kind == ListKind::tile && previous && previous->kind == ListKind::tile;
    // A run of five tiles in 3 columns gets 0, 1, 2, 0, 1. This builds on the previous entry's
    // column, so numbering must go from front to back. Without metrics the column stays 0 until
    // set_metrics numbers again.
    m_entries[index].column = continues_run && m_metrics ? (previous->column + 1) % m_metrics->columns : 0;
}

void RowList::number_tiles() {
    for (int32_t index = 0; index < count(); ++index)
        number_tile(index);
    forget_places_from(0);
}

void RowList::forget_places_from(int32_t index) {
    m_bottoms.resize(std::min<size_t>(m_bottoms.size(), index));
}

const std::vector<int>& RowList::bottoms() const {
    for (auto index = static_cast<int32_t>(m_bottoms.size()); index < count(); ++index) {
        const Row unplaced{metrics(), m_entries, index, {.width = metrics().width}};
        // Heights of 20, 30 and 0 give 20, 50, 50. The row passed for measuring has a width but no
        // position yet, so a height must not depend on more of its box.
        m_bottoms.push_back((index > 0 ? m_bottoms.back() : 0) + row_kind(unplaced.entry.kind).height(unplaced));
    }
    return m_bottoms;
}

int RowList::height() const {
    return m_entries.empty() ? 0 : bottoms().back();
}

Row RowList::row(int32_t index, Point origin) const {
    const ListPanelEntry& entry = m_entries[index];
    // A tile takes its top from the entry before its row: index 7 in column 2 starts at the bottom
    // of entry 4.
    const int32_t first = index - entry.column;
    Rect box = Rect::from_edges(0, first > 0 ? bottoms()[first - 1] : 0, metrics().width, bottoms()[index]);
    if (entry.kind == ListKind::tile) {
        const int side = metrics().tile_width;
        box = {metrics().tile_margin + entry.column * (side + metrics().tile_gap), box.y, side, side};
    }
    return {metrics(), m_entries, index, box.translated(origin)};
}

int32_t RowList::first_below(int y) const {
    return static_cast<int32_t>(std::ranges::upper_bound(bottoms(), y) - m_bottoms.begin());
}

int32_t RowList::entry_at(Point point) const {
    const int32_t index = first_below(point.y);
    if (point.y < 0 || index == count())
        return no_entry;
    if (m_entries[index].kind != ListKind::tile)
        return index;
    const int column = (point.x - metrics().tile_margin) / (metrics().tile_width + metrics().tile_gap);
    const ListPanelEntry* tile = find(index + column);
    // With 3 columns, an x beyond the third gives column 3. The tile found there is the next row's
    // first, in column 0, so the comparison of columns rejects it.
    return tile && tile->kind == ListKind::tile && tile->column == column && row(index + column).box.y <= point.y
               ? index + column
               : no_entry;
}
