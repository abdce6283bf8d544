#pragma once

#include "platform/host/geometry.h"
#include "platform/system/programs.h"

#include <cstdio>

struct xcb_connection_t;

/// An X server without a window manager, which DISPLAY names from now on, and a user who sits in front of it.
class XServer {
public:
    explicit XServer(Size screen);
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer();

    /// 0xRRGGBB, row by row.
    std::vector<uint32_t> pixels(Rect area) const;
    size_t count_pixels(Rect area, uint32_t color) const;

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
