#include "tl/layout.h"

#include "tl/ids.h"

#include <array>
#include <cstddef>

namespace {

#include "tl/layout_table.inc"

// Ids are checksums, so their low bits spread well over a table with open addressing.
constexpr size_t slot_count = 4096;
constexpr uint16_t free_slot = UINT16_MAX;
static_assert(std::size(layouts_by_id) < slot_count / 2);

constexpr auto slots = [] {
    std::array<uint16_t, slot_count> table{};
    table.fill(free_slot);
    for (uint16_t index = 0; index < std::size(layouts_by_id); ++index) {
        size_t slot = layouts_by_id[index].id % slot_count;
        while (table[slot] != free_slot)
            slot = (slot + 1) % slot_count;
        table[slot] = index;
    }
    return table;
}();

} // namespace

const TlLayout* tl_find_layout(uint32_t id) {
    for (size_t slot = id % slot_count; slots[slot] != free_slot; slot = (slot + 1) % slot_count) {
        if (const TlLayout& layout = layouts_by_id[slots[slot]]; layout.id == id)
            return &layout;
    }
    return nullptr;
}

std::span<const TlLayout> tl_layouts() {
    return layouts_by_id;
}
