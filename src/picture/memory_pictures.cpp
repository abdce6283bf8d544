/*
 * Keeps whole picture files in one list behind one mutex, evicting the least recently used when a
 * new one needs room. Each public function that touches the list locks it for its whole run, and
 * reading returns a copy, so no caller holds on to an entry that another thread may erase.
 */
#include "picture/memory_pictures.h"

#include <algorithm>
#include <mutex>

namespace {

struct HeldPicture {
    std::string path;
    Bytes contents;
    uint64_t last_use = 0;
};

struct MemoryPictures {
    std::mutex lock;
    std::vector<HeldPicture> pictures;
    // The sum of all the contents' sizes; whatever adds or removes a picture must update it.
    size_t size = 0;
    uint64_t use_clock = 0;
};

MemoryPictures memory;

// The caller must hold the lock, here and in `erase`, and for as long as it uses the iterator.
std::vector<HeldPicture>::iterator find(std::string_view path) {
    return std::ranges::find(memory.pictures, path, &HeldPicture::path);
}

void erase(std::vector<HeldPicture>::iterator held) {
    memory.size -= held->contents.size();
    memory.pictures.erase(held);
}

} // namespace

bool img_is_memory_path(std::string_view path) {
    return path.starts_with(memory_pictures_volume);
}

bool img_memory_keep(std::string_view path, ByteView contents) {
    if (!img_is_memory_path(path) || contents.size() > memory_pictures_limit)
        return false;
    const std::scoped_lock guard(memory.lock);
    // The old contents go first, so that a path is never listed twice and its old bytes do not
    // force out others.
    if (const auto held = find(path); held != memory.pictures.end())
        erase(held);
    // Ends at the latest with an empty list, where `size` is 0 and the contents fit by the check
    // above; so there is always an element to erase.
    while (memory.size + contents.size() > memory_pictures_limit)
        erase(std::ranges::min_element(memory.pictures, {}, &HeldPicture::last_use));
    memory.pictures.push_back({std::string(path), Bytes(contents.begin(), contents.end()), ++memory.use_clock});
    memory.size += contents.size();
    return true;
}

std::optional<Bytes> img_memory_read(std::string_view path) {
    const std::scoped_lock guard(memory.lock);
    const auto held = find(path);
    if (held == memory.pictures.end())
        return std::nullopt;
    held->last_use = ++memory.use_clock;
    return held->contents;
}

bool img_memory_holds(std::string_view path) {
    const std::scoped_lock guard(memory.lock);
    return find(path) != memory.pictures.end();
}

void img_memory_drop(std::string_view path) {
    const std::scoped_lock guard(memory.lock);
    if (const auto held = find(path); held != memory.pictures.end())
        erase(held);
}

void img_memory_drop_all() {
    const std::scoped_lock guard(memory.lock);
    memory.pictures.clear();
    memory.size = 0;
}

size_t img_memory_size() {
    const std::scoped_lock guard(memory.lock);
    return memory.size;
}
