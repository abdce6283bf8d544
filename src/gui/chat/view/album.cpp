#include "gui/chat/view/album.h"

#include "picture/picture_shape.h"

#include <algorithm>
#include <climits>
#include <numeric>

namespace {

// A ratio is a width in thousandths of the height.
constexpr int square = 1000;
constexpr int narrowest_ratio = 50;
constexpr int widest_ratio = 20'000;
constexpr int narrow_below = 800;
constexpr int wide_above = 1200;
constexpr int very_wide_above = 2000;

constexpr int most_rows = 4;
constexpr int most_in_row = 3;

bool is_wide(int ratio) {
    return ratio > wide_above;
}

bool is_narrow(int ratio) {
    return ratio < narrow_below;
}

int height_at(int width, int ratio) {
    return width * square / ratio;
}

int width_at(int height, int ratio) {
    return height * ratio / square;
}

class Mosaic {
public:
    Mosaic(std::span<const Size> pictures, int side, int gap) : m_side(side), m_gap(gap) {
        for (const Size picture : pictures)
            m_ratios.push_back(std::clamp(picture.width * square / picture.height, narrowest_ratio, widest_ratio));
        m_average = std::accumulate(m_ratios.begin(), m_ratios.end(), square) / count();
    }

    std::vector<Rect> arrange() {
        if (count() > 4 || *std::max_element(m_ratios.begin(), m_ratios.end()) > very_wide_above)
            return best_rows();
        if (count() == 2)
            return pair();
        if (count() == 3)
            return is_narrow(m_ratios[0]) ? one_beside_two() : one_above_two();
        return is_wide(m_ratios[0]) ? one_above_three() : one_beside_three();
    }

private:
    using RowSizes = std::vector<int>;

    int count() const { return static_cast<int>(m_ratios.size()); }
    /// What is left of a side for this many tiles.
    int room_for(int tiles) const { return m_side - (tiles - 1) * m_gap; }
    int smallest_tile() const { return m_side / 4; }
    int top_tile_height() const { return std::min(height_at(m_side, m_ratios[0]), room_for(2) * 66 / 100); }

    std::vector<Rect> pair() const {
        const int first = m_ratios[0];
        const int second = m_ratios[1];
        const int half = room_for(2) / 2;
        const bool both_wide = is_wide(first) && is_wide(second);
        if (both_wide && m_average > 1400 && second - first < 200) {
            const int height = std::min(height_at(m_side, std::max(first, second)), half);
            return {{0, 0, m_side, height}, {0, height + m_gap, m_side, height}};
        }
        if (both_wide || !(is_wide(std::max(first, second)) || is_narrow(std::min(first, second)))) {
            const int height = std::min(height_at(half, std::max(first, second)), m_side);
            return {{0, 0, half, height}, {half + m_gap, 0, half, height}};
        }
        const int share = std::max(room_for(2) * second / (first + second), room_for(2) * 4 / 10);
        const int right = std::min(share, room_for(2) - 3 * smallest_tile() / 2);
        const int left = room_for(2) - right;
        const int height = std::min({height_at(right, second), height_at(left, first), m_side});
        return {{0, 0, left, height}, {m_side - right, 0, right, height}};
    }

    std::vector<Rect> one_beside_two() const {
        const int half = room_for(2) / 2;
        const int lower = std::min(half, room_for(2) * m_ratios[1] / (m_ratios[1] + m_ratios[2]));
        const int upper = room_for(2) - lower;
        const int right =
            std::max(std::min({half, width_at(lower, m_ratios[2]), width_at(upper, m_ratios[1])}), smallest_tile());
        const int left = std::min(width_at(m_side, m_ratios[0]), room_for(2) - right);
        return {{0, 0, left, m_side}, {left + m_gap, 0, right, upper}, {left + m_gap, m_side - lower, right, lower}};
    }

    std::vector<Rect> one_above_two() const {
        const int top = top_tile_height();
        const int half = room_for(2) / 2;
        const int bottom = std::min(height_at(half, std::max(m_ratios[1], m_ratios[2])), room_for(2) - top);
        const int y = top + m_gap;
        return {{0, 0, m_side, top}, {0, y, half, bottom}, {half + m_gap, y, room_for(2) - half, bottom}};
    }

    std::vector<Rect> one_above_three() const {
        const int top = top_tile_height();
        const int shared = height_at(room_for(3), m_ratios[1] + m_ratios[2] + m_ratios[3]);
        const int left = std::max(std::min(room_for(3) * 4 / 10, width_at(shared, m_ratios[1])), smallest_tile());
        const int wanted = std::max({room_for(3) * 33 / 100, width_at(shared, m_ratios[3]), smallest_tile()});
        const int right = std::min(wanted, room_for(3) - left - smallest_tile() / 4);
        const int bottom = std::min(shared, room_for(2) - top);
        const int y = top + m_gap;
        return {{0, 0, m_side, top},
                {0, y, left, bottom},
                {left + m_gap, y, room_for(3) - left - right, bottom},
                {m_side - right, y, right, bottom}};
    }

    std::vector<Rect> one_beside_three() const {
        const int left = std::min(width_at(m_side, m_ratios[0]), room_for(2) * 6 / 10);
        const auto tallness = [this](int member) { return square * square / m_ratios[member]; };
        const int shared = room_for(3) * square / (tallness(1) + tallness(2) + tallness(3));
        const int upper = height_at(shared, m_ratios[1]);
        const int middle = height_at(shared, m_ratios[2]);
        const int lower = room_for(3) - upper - middle;
        const int right = std::max(std::min(room_for(2) - left, shared), smallest_tile());
        const int x = left + m_gap;
        return {{0, 0, left, m_side},
                {x, 0, right, upper},
                {x, upper + m_gap, right, middle},
                {x, m_side - lower, right, lower}};
    }

    std::vector<Rect> best_rows() {
        const bool mostly_tall = m_average <= 1100;
        for (int& ratio : m_ratios)
            ratio = mostly_tall ? std::clamp(ratio, 667, square) : std::clamp(ratio, square, 2750);
        for (int rows = 2; rows <= most_rows; ++rows) {
            RowSizes sizes;
            try_splits(sizes, rows, count());
        }
        return tiles_of(m_best);
    }

    /// Completes `sizes` to `rows` rows in every way that places the `left` remaining pictures.
    void try_splits(RowSizes& sizes, int rows, int left) {
        if (std::ssize(sizes) == rows) {
            if (left == 0 && score_of(sizes) < m_best_score) {
                m_best_score = score_of(sizes);
                m_best = sizes;
            }
            return;
        }
        const bool takes_one_more = rows == 3 && sizes.size() == 1 && m_average < 850;
        for (int size = 1; size <= std::min(most_in_row + takes_one_more, left); ++size) {
            sizes.push_back(size);
            try_splits(sizes, rows, left - size);
            sizes.pop_back();
        }
    }

    /// Lower is better: the mosaic should be a little higher than wide, without low rows, and fuller further down.
    int score_of(const RowSizes& sizes) const {
        const std::vector<Rect> tiles = tiles_of(sizes);
        int score = std::abs(tiles.back().bottom() - 4 * m_side / 3) * 4;
        if (std::any_of(tiles.begin(), tiles.end(), [this](Rect tile) { return tile.height < smallest_tile(); }))
            score = score * 3 / 2;
        return std::is_sorted(sizes.begin(), sizes.end()) ? score : score * 3 / 2;
    }

    std::vector<Rect> tiles_of(const RowSizes& sizes) const {
        std::vector<Rect> tiles;
        int y = 0;
        for (const int size : sizes) {
            const auto row = std::span(m_ratios).subspan(tiles.size(), size);
            const int height = height_at(room_for(size), std::accumulate(row.begin(), row.end(), 0));
            int x = 0;
            for (const int ratio : row) {
                tiles.push_back({x, y, width_at(height, ratio), height});
                x = tiles.back().right() + m_gap;
            }
            tiles.back().width = m_side - tiles.back().x;
            y += height + m_gap;
        }
        return tiles;
    }

    int m_side;
    int m_gap;
    std::vector<int> m_ratios;
    int m_average = 0;
    RowSizes m_best;
    int m_best_score = INT_MAX;
};

} // namespace

std::vector<Rect> arrange_album(std::span<const Size> pictures, int side, int gap) {
    std::vector<Rect> tiles = Mosaic(pictures, side, gap).arrange();
    for (Rect& tile : tiles)
        tile = Rect::at(tile.origin(), {std::max(tile.width, 1), std::max(tile.height, 1)});
    return tiles;
}

int outer_corners(Rect tile, Size mosaic) {
    const bool left = tile.x == 0;
    const bool top = tile.y == 0;
    const bool right = tile.right() == mosaic.width;
    const bool bottom = tile.bottom() == mosaic.height;
    return (left && top ? PictureShape::top_left : 0) | (right && top ? PictureShape::top_right : 0)
           | (left && bottom ? PictureShape::bottom_left : 0) | (right && bottom ? PictureShape::bottom_right : 0);
}
