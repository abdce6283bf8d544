#pragma once

struct Point {
    int x = 0;
    int y = 0;

    constexpr Point operator-() const { return {-x, -y}; }
    friend constexpr Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    friend constexpr bool operator==(Point, Point) = default;
};

struct Size {
    int width = 0;
    int height = 0;

    constexpr bool empty() const { return width <= 0 || height <= 0; }
    friend constexpr bool operator==(Size, Size) = default;
};

/// A rectangle of pixels. `right()` and `bottom()` are the first column and row outside it.
struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    static constexpr Rect at(Point origin, Size size) { return {origin.x, origin.y, size.width, size.height}; }
    /// From two corners that both lie inside.
    static constexpr Rect from_corners(int x0, int y0, int x1, int y1) { return {x0, y0, x1 - x0 + 1, y1 - y0 + 1}; }
    static constexpr Rect from_edges(int left, int top, int right, int bottom) {
        return {left, top, right - left, bottom - top};
    }

    constexpr int right() const { return x + width; }
    constexpr int bottom() const { return y + height; }
    constexpr Point origin() const { return {x, y}; }
    constexpr Point center() const { return {x + width / 2, y + height / 2}; }
    constexpr Size size() const { return {width, height}; }
    constexpr bool empty() const { return width <= 0 || height <= 0; }

    constexpr bool contains(Point point) const {
        return point.x >= x && point.x < right() && point.y >= y && point.y < bottom();
    }
    constexpr bool contains(Rect other) const {
        return other.x >= x && other.right() <= right() && other.y >= y && other.bottom() <= bottom();
    }
    constexpr bool intersects(Rect other) const { return !intersected(other).empty(); }

    constexpr Rect translated(Point by) const { return {x + by.x, y + by.y, width, height}; }
    /// Smaller by `dx` at the left and at the right, and by `dy` at the top and at the bottom.
    constexpr Rect inset(int dx, int dy) const { return {x + dx, y + dy, width - 2 * dx, height - 2 * dy}; }
    constexpr Rect inset(int by) const { return inset(by, by); }

    /// The common part; `Rect{}` when there is none.
    constexpr Rect intersected(Rect other) const {
        const Rect common = from_edges(larger(x, other.x), larger(y, other.y), smaller(right(), other.right()),
                                       smaller(bottom(), other.bottom()));
        return common.empty() ? Rect{} : common;
    }
    /// The smallest rectangle round both; an empty one does not count.
    constexpr Rect united(Rect other) const {
        if (empty() || other.empty())
            return empty() ? other : *this;
        return from_edges(smaller(x, other.x), smaller(y, other.y), larger(right(), other.right()),
                          larger(bottom(), other.bottom()));
    }

    friend constexpr bool operator==(Rect, Rect) = default;

private:
    static constexpr int smaller(int a, int b) { return a < b ? a : b; }
    static constexpr int larger(int a, int b) { return a < b ? b : a; }
};
