/*
 * Moves and fills pixels, and keeps the list of texts on a surface in step with them. `copy_from`
 * carries texts along with their pixels: it first drops those that the copy hides, then records
 * the moved ones.
 */
#include "platform/host/surface.h"

#include "base/verify.h"

#include <algorithm>
#include <cstring>

namespace host {

namespace {

bool mostly_covers(Rect cover, Rect target) {
    // Exactly half is not enough: over a 10x10 target, 5 covered columns give 100 > 100, which is
    // false, and 6 give 120.
    const Rect covered = cover.intersected(target);
    return 2 * covered.width * covered.height > target.width * target.height;
}

} // namespace

PixelVector& Pixels::own() {
    VERIFY(!is_lent(), "Lent pixels cannot change in number");
    return m_own;
}

void Surface::forget_texts_under(Rect area) {
    if (!texts.empty())
        std::erase_if(texts, [area](const DrawnText& text) { return mostly_covers(area, text.visible); });
}

void Surface::record_text(DrawnText text) {
    // A text that is drawn piece by piece, through several clip rectangles, is still one text.
    const auto same = std::find_if(texts.begin(), texts.end(), [&text](const DrawnText& other) {
        return other.box == text.box && other.text == text.text;
    });
    if (same == texts.end()) {
        texts.push_back(std::move(text));
        return;
    }
    // The older part is merged in first, since the move below overwrites that entry.
    text.visible = text.visible.united(same->visible);
    *same = std::move(text);
}

void Surface::copy_from(const Surface& source, Rect area, Point to) {
    const Point shift = to - area.origin();
    // Clipped on both sides: 10 columns from x 0 copied to x 95 of a surface 100 wide leave 5.
    const Rect target = area.intersected(source.bounds()).translated(shift).intersected(bounds());
    if (target.empty())
        return;
    const Rect from = target.translated(-shift);

    // Within one surface, no row or pixel may be overwritten before it has been read.
    for (int step = 0; step < target.height; ++step) {
        // Moving down starts at the bottom row; from the top, a shift of 1 would overwrite row 1
        // before it is read.
        const int row = shift.y > 0 ? target.height - 1 - step : step;
        const uint32_t* first = source.at(from.x, from.y + row);
        uint32_t* destination = at(target.x, target.y + row);
        if (shift.x > 0)
            std::copy_backward(first, first + target.width, destination + target.width);
        else if (first != destination)
            std::copy(first, first + target.width, destination);
    }

    // Collected before `texts` changes, because `source.texts` may be the same list.
    std::vector<DrawnText> moved;
    for (const DrawnText& text : source.texts) {
        if (!text.visible.intersects(from))
            continue;
        DrawnText& copy = moved.emplace_back(text);
        copy.box = text.box.translated(shift);
        copy.visible = text.visible.intersected(from).translated(shift);
    }
    forget_texts_under(target);
    for (DrawnText& text : moved)
        record_text(std::move(text));
}

void fill_pixels(std::span<uint32_t> pixels, uint32_t pixel) {
    // What is filled doubles with each copy.
    const size_t seed = std::min<size_t>(pixels.size(), 16);
    std::fill_n(pixels.data(), seed, pixel);
    // 100 pixels grow as 16, 32, 64, then the last 36. A copy is never longer than what is filled,
    // so its two ranges cannot overlap.
    for (size_t filled = seed; filled < pixels.size(); filled *= 2)
        std::memcpy(pixels.data() + filled, pixels.data(), sizeof(uint32_t) * std::min(filled, pixels.size() - filled));
}

} // namespace host
