#pragma once

#include "platform/host/geometry.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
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

/// The pixels of a surface: its own, or for a while those of a window system, which lends them so that what is drawn
/// into them is shown without a copy. A copy always has pixels of its own; only pixels of its own can change in number.
class Pixels {
public:
    using value_type = uint32_t;
    using size_type = size_t;
    using iterator = uint32_t*;
    using const_iterator = const uint32_t*;
    using reference = uint32_t&;
    using const_reference = const uint32_t&;

    Pixels() = default;
    Pixels(std::initializer_list<uint32_t> pixels) : m_own(pixels) {}
    Pixels(const Pixels& other) : m_own(other.begin(), other.end()) {}
    Pixels(Pixels&& other) noexcept : m_own(std::move(other.m_own)), m_lent(std::exchange(other.m_lent, {})) {}
    Pixels& operator=(const Pixels& other) {
        if (this != &other) {
            m_own.assign(other.begin(), other.end());
            m_lent = {};
        }
        return *this;
    }
    Pixels& operator=(Pixels&& other) noexcept {
        m_own = std::move(other.m_own);
        m_lent = std::exchange(other.m_lent, {});
        return *this;
    }
    ~Pixels() = default;

    /// Gives up its own pixels for `lent`, whose owner keeps them alive for as long as they are in use here.
    static Pixels lent(std::span<uint32_t> lent) {
        Pixels pixels;
        pixels.m_lent = lent;
        return pixels;
    }
    bool is_lent() const { return m_lent.data() != nullptr; }

    uint32_t* data() { return is_lent() ? m_lent.data() : m_own.data(); }
    const uint32_t* data() const { return is_lent() ? m_lent.data() : m_own.data(); }
    size_t size() const { return is_lent() ? m_lent.size() : m_own.size(); }
    bool empty() const { return size() == 0; }
    /// Of its own pixels.
    size_t capacity() const { return m_own.capacity(); }
    uint32_t* begin() { return data(); }
    uint32_t* end() { return data() + size(); }
    const uint32_t* begin() const { return data(); }
    const uint32_t* end() const { return data() + size(); }
    uint32_t& operator[](size_t index) { return data()[index]; }
    uint32_t operator[](size_t index) const { return data()[index]; }
    uint32_t& front() { return *data(); }
    uint32_t front() const { return *data(); }
    uint32_t& back() { return data()[size() - 1]; }
    uint32_t back() const { return data()[size() - 1]; }

    friend bool operator==(const Pixels& one, const Pixels& other) {
        return std::equal(one.begin(), one.end(), other.begin(), other.end());
    }

    /// New pixels are unset.
    void resize(size_t count) { own().resize(count); }
    void resize(size_t count, uint32_t pixel) { own().resize(count, pixel); }

private:
    PixelVector& own();

    PixelVector m_own;
    std::span<uint32_t> m_lent;
};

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
    Pixels pixels;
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
