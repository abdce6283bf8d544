/*
 * Hands out interfaces from a table that is searched without a lock and changed only inside a
 * ForbidScope. A miss fetches the interface first, then searches again inside the scope, and
 * stores the new one only if no other task has done so meanwhile.
 */
#include "core/interface_cache.h"

#include "base/format.h"
#include "platform/system/environment.h"
#include "platform/system/task.h"

#include <array>
#include <atomic>
#include <vector>

namespace {

struct Row {
    std::atomic<const Library*> base = nullptr; ///< null in a free row; written after `interface`
    std::unique_ptr<Interface> interface;
};

struct InterfaceCache {
    std::array<Row, 64> rows;
    std::vector<std::unique_ptr<Interface>> overflow; ///< handed out while the table was full
} cache;

Row* find_row(const Library* base) {
    for (Row& row : cache.rows) {
        if (row.base == base)
            return &row;
    }
    return nullptr;
}

} // namespace

Interface* corv_iface(const LibraryBase& base) {
    if (!base)
        return nullptr;
    if (const Row* row = find_row(base.get()))
        return row->interface.get();

    std::unique_ptr<Interface> interface = GetInterface(*base);
    if (!interface)
        return nullptr;

    const ForbidScope forbid;
    if (const Row* row = find_row(base.get()))
        return row->interface.get(); // another task was quicker
    Row* free_row = find_row(nullptr);
    if (!free_row) {
        debug_print(format_text("corv_iface: Tabelle voll (%ld)\n", cache.rows.size()));
        return cache.overflow.emplace_back(std::move(interface)).get();
    }
    free_row->interface = std::move(interface);
    // Written last, as this makes the row visible to searches that hold no lock.
    free_row->base = base.get();
    return free_row->interface.get();
}

void corv_iface_drop(const LibraryBase& base) {
    const ForbidScope forbid;
    // A null `base` would match a free row, hence the check before the search.
    if (Row* row = base ? find_row(base.get()) : nullptr) {
        row->base = nullptr;
        row->interface.reset();
    }
}

void corv_iface_close(LibraryBase& base) {
    // Must come before the reset, while `base` still holds the pointer that is the key; a library
    // opened later at the same address could otherwise hit the old row.
    corv_iface_drop(base);
    base.reset();
}
