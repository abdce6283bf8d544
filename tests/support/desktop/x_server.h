#pragma once

#include "platform/host/geometry.h"
#include "platform/system/programs.h"

#include <cstdio>

struct xcb_connection_t;

/// An X server, which DISPLAY names from now on, and a user who sits in front of it. It has no window manager until one
/// is started on it.
class XServer {
public:
    explicit XServer(Size screen);
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    /// 0xRRGGBB, row by row.
    std::vector<uint32_t> pixels(Rect area) const;
    size_t count_pixels(Rect area, uint32_t color) const;
    /// The smallest rectangle round the areas of that colour, leaving out pixels that are not inside one (whose four
    /// neighbours do not all have it too). Empty when there are none.
    Rect bounds_of(Rect area, uint32_t color) const;

    /// Whether a window manager has announced itself.
    bool is_managed() const;
    /// Where the inside of a shown window with this title begins on the screen, below any frame.
    std::optional<Point> window_origin(std::string_view title) const;
    /// The inside of a shown window with this title, on the screen.
    std::optional<Rect> window_box(std::string_view title) const;
    /// The buttons that a shown window asks its frame for, or nothing when it asks for none in particular.
    struct FrameButtons {
        bool minimize = false;
        bool maximize = false;
        bool close = false;
    };
    std::optional<FrameButtons> frame_buttons(std::string_view title) const;

    /// A line feed is Return.
    static void type(const std::string& text);
    /// Such as "super+q".
    static void press(const std::string& keys);
    static void click(Point point);
    static void wheel_up(Point point, int notches);
    static void focus_window(const std::string& title);

private:
    FILE* m_output;
    int m_process = 0;
    xcb_connection_t* m_connection = nullptr;
};

/// Looks again and again, in real time; false when `condition` has not come true in a generous while.
bool eventually_true(const std::function<bool()>& condition);
