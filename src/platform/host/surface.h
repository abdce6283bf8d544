#pragma once

#include "platform/host/geometry.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace host {

/// Makes the elements that a vector grows by without giving them a value, where a plain vector would zero them.
template <typename T>
struct UnsetAllocator : std::allocator<T> {
    using value_type = T;
    template <typename U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };

    UnsetAllocator() = default;
    template <typename U>
    UnsetAllocator(const UnsetAllocator<U>&) noexcept {}

    template <typename U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Arguments>
    void construct(U* at, Arguments&&... arguments) {
        std::construct_at(at, std::forward<Arguments>(arguments)...);
    }
};

/// Pixels row after row. Growing leaves the new ones unset: whoever grows it gives them a value.
using PixelVector = std::vector<uint32_t, UnsetAllocator<uint32_t>>;

/// One run of text as it lies on a surface.
struct DrawnText {
    std::string text; ///< Latin-1.
    Rect box;         ///< The whole run, one line high.
    Rect visible;     ///< The part of `box` that clipping let through.
    uint32_t color = 0;
    bool bold = false;
    std::vector<int> advances; ///< The width of each character.
};

/// The pixels behind a window or a bitmap.
struct Surface {
    Size size;
    /// Row after row with no gap. The low 24 bits of a pixel are its colour; the host ignores the top byte.
    PixelVector pixels;
    /// Kept only for a host that asks for it.
    std::vector<DrawnText> texts;

    Rect bounds() const { return Rect::at({}, size); }
    uint32_t* at(int x, int y) { return pixels.data() + static_cast<size_t>(y) * size.width + x; }
    const uint32_t* at(int x, int y) const { return pixels.data() + static_cast<size_t>(y) * size.width + x; }

    /// Drops the texts that painting over `area` makes unreadable.
    void forget_texts_under(Rect area);
    void record_text(DrawnText text);
    /// Copies pixels together with the texts on them. Both sides are clipped, and `source` may be this surface.
    void copy_from(const Surface& source, Rect area, Point to);
};

/// Sets every one of `pixels` to `pixel` with block copies, which beat a store per pixel many times over.
void fill_pixels(std::span<uint32_t> pixels, uint32_t pixel);

} // namespace host
