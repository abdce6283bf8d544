#pragma once

// The pictures behind emoji.h: unpacking, scaling, and keeping the recent ones.

#include "base/bytes.h"
#include "core/emoji.h"

#include <list>
#include <unordered_map>

/// A square of premultiplied ARGB pixels.
using EmojiPixels = std::vector<uint32_t>;

/// Unpacks a glyph (a palette and deflated indexes into it) of `side` pixels and scales it to `size`.
std::optional<EmojiPixels> decode_emoji_glyph(ByteView glyph, size_t side, size_t size);

/// Drops the least recently used pictures when it grows beyond its budget.
class EmojiPictureCache {
public:
    static constexpr size_t budget_bytes = 3 << 20;

    /// Empty when the picture is not there.
    std::span<const uint32_t> find(EmojiNumber emoji, int size);
    std::span<const uint32_t> insert(EmojiNumber emoji, int size, EmojiPixels pixels);

    size_t bytes() const { return m_bytes; }

private:
    struct Entry {
        uint32_t key;
        EmojiPixels pixels;
    };

    static uint32_t key_of(EmojiNumber emoji, int size) { return uint32_t{emoji} << 16 | size; }

    std::list<Entry> m_by_age; ///< the newest first
    std::unordered_map<uint32_t, std::list<Entry>::iterator> m_by_key;
    size_t m_bytes = 0;
};
