#pragma once

// The pictures behind emoji.h: unpacking, scaling, and keeping the recent ones.

#include "base/bytes.h"
#include "core/emoji.h"

#include <list>
#include <unordered_map>

struct EmojiPictureKey {
    EmojiNumber emoji = 0;
    int size = 0;

    bool operator==(const EmojiPictureKey&) const = default;
};

/// The pictures that the cache of `txt_emoji_picture` holds and that were drawn, the least recently used first.
std::vector<EmojiPictureKey> txt_emoji_pictures_kept();

/// Unpacks pictures into that cache ahead of their first use, whether or not pictures are on yet, in this order; those
/// that the table lacks or that are out of range are left out. Before the GUI thread draws any.
void txt_emoji_pictures_ahead(std::span<const EmojiPictureKey> pictures);

/// A square of premultiplied ARGB pixels.
using EmojiPixels = std::vector<uint32_t>;

/// Unpacks a glyph (a palette and deflated indexes into it) of `side` pixels and scales it to `size`.
std::optional<EmojiPixels> decode_emoji_glyph(ByteView glyph, size_t side, size_t size);

/// Drops the least recently used pictures when it grows beyond its budget.
class EmojiPictureCache {
public:
    static constexpr size_t budget_bytes = 3 << 20;

    /// Empty when the picture is not there. A picture found counts as drawn.
    std::span<const uint32_t> find(EmojiNumber emoji, int size);
    bool holds(EmojiNumber emoji, int size) const;
    /// `drawn` is false for a picture made before it is asked for.
    std::span<const uint32_t> insert(EmojiNumber emoji, int size, EmojiPixels pixels, bool drawn = true);

    size_t bytes() const { return m_bytes; }
    /// Those of the pictures held that were drawn, the least recently used first.
    std::vector<uint32_t> keys() const;

private:
    struct Entry {
        uint32_t key;
        EmojiPixels pixels;
        bool drawn;
    };

    static uint32_t key_of(EmojiNumber emoji, int size) { return uint32_t{emoji} << 16 | size; }

    std::list<Entry> m_by_age; ///< the newest first
    std::unordered_map<uint32_t, std::list<Entry>::iterator> m_by_key;
    size_t m_bytes = 0;
};
