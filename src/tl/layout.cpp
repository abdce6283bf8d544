#include "tl/layout.h"

#include "tl/ids.h"

#include <array>
#include <bit>
#include <cstddef>

namespace {

#include "tl/layout_table.inc"

/// A hash table with open addressing, filled while compiling. Its entries are row numbers of one of the two tables.
template <size_t SlotCount>
class RowIndex {
public:
    constexpr RowIndex() { m_slots.fill(free_slot); }

    constexpr void add(size_t hash, size_t row) {
        while (m_slots[hash % SlotCount] != free_slot)
            ++hash;
        m_slots[hash % SlotCount] = static_cast<uint16_t>(row);
    }

    template <typename Row, typename Matches>
    const Row* find(const Row* rows, size_t hash, Matches matches) const {
        for (; m_slots[hash % SlotCount] != free_slot; ++hash) {
            if (const Row* row = rows + m_slots[hash % SlotCount]; matches(row))
                return row;
        }
        return nullptr;
    }

private:
    static constexpr uint16_t free_slot = UINT16_MAX;
    std::array<uint16_t, SlotCount> m_slots{};
};

/// Ids are checksums, so they serve as hashes as they are. The factor keeps the fields of one constructor apart.
constexpr size_t field_hash(const TlLayout& layout, TlField name) {
    return layout.id + static_cast<size_t>(name) * 7919;
}

constexpr auto layout_index = [] {
    RowIndex<std::bit_ceil(2 * std::size(layouts_by_id))> index;
    for (const TlLayout& layout : layouts_by_id)
        index.add(layout.id, &layout - layouts_by_id);
    return index;
}();

constexpr auto field_index = [] {
    RowIndex<std::bit_ceil(2 * std::size(all_fields))> index;
    for (const TlLayout& layout : layouts_by_id) {
        for (const TlFieldLayout& field : layout.fields)
            index.add(field_hash(layout, field.name), &field - all_fields);
    }
    return index;
}();

} // namespace

const TlLayout* tl_find_layout(uint32_t id) {
    return layout_index.find(layouts_by_id, id, [id](const TlLayout* layout) { return layout->id == id; });
}

const TlFieldLayout* tl_find_field(const TlLayout& layout, TlField name) {
    const TlFieldLayout* first = layout.fields.data();
    return field_index.find(all_fields, field_hash(layout, name), [&](const TlFieldLayout* field) {
        return field->name == name && field >= first && field < first + layout.fields.size();
    });
}

std::span<const TlLayout> tl_layouts() {
    return layouts_by_id;
}
