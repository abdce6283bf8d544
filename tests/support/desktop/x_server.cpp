/*
 * Runs an Xvfb display of its own for desktop tests, reads what is on it and sends it input. The
 * constructor starts the server, learns its process id and display number from its output, and
 * puts the display into the environment, where xcb and programs started later find it. Pixels,
 * windows and properties are read over the xcb connection, while keys and mouse go through xdotool
 * processes. Programs answer input in their own time, which is what eventually_true can wait for.
 */
#include "support/desktop/x_server.h"

#include "base/format.h"
#include "base/verify.h"
#include "platform/system/environment.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <thread>

namespace {

// A limit and not a delay: only a condition that stays false costs this long.
constexpr auto patience = 60s;

// No shell takes part, so typed text needs no quoting. The exit code is dropped; a failed xdotool
// shows only in what the screen does not do.
void xdotool(Arguments arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    run_program(arguments);
}

// The shell prints its own process id and exec then puts Xvfb in its place under the same id, so
// the number read is the server's. With -displayfd 1 Xvfb picks a free display and writes its
// number to the same pipe once it is ready.
FILE* start_xvfb(Size screen) {
    const std::string command = format_text("echo $$; exec Xvfb -displayfd 1 -screen 0 %dx%dx24 -noreset -nolisten tcp",
                                            screen.width, screen.height);
    return popen(command.c_str(), "r");
}

} // namespace

XServer::XServer(Size screen) : m_output(start_xvfb(screen)) {
    int display = 0;
    // Blocks until both numbers have come, such as 4711 and then 99, so the server takes
    // connections from here on. If Xvfb ends early, the pipe closes and fewer than two are read.
    VERIFY(m_output && std::fscanf(m_output, "%d %d", &m_process, &display) == 2, "Xvfb did not start");
    SetVar("DISPLAY", ":" + std::to_string(display));
    SetVar("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    for (const char* variable : {"QT_SCALE_FACTOR", "QT_IM_MODULE", "QT_QPA_PLATFORMTHEME", "WAYLAND_DISPLAY"})
        SetVar(variable, "");
    // A null name makes xcb read DISPLAY, so this must follow the SetVar above.
    m_connection = xcb_connect(nullptr, nullptr);
}

XServer::~XServer() {
    xcb_disconnect(m_connection);
    // The signal has to come before pclose, which waits for the process to end and would otherwise
    // hang.
    kill(m_process, SIGTERM);
    pclose(m_output);
}

std::vector<uint32_t> XServer::pixels(Rect area) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // The plane mask keeps the 24 colour bits alone, so that pixels compare equal to a plain
    // 0xRRGGBB value. An area that reaches beyond the screen gets an error instead of an image.
    const auto request = xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, static_cast<int16_t>(area.x),
                                       static_cast<int16_t>(area.y), area.width, area.height, 0xFFFFFF);
    const std::unique_ptr<xcb_get_image_reply_t, decltype(&free)> image(
        xcb_get_image_reply(m_connection, request, nullptr), free);
    VERIFY(image, "The area is not on the screen");
    const auto* first = reinterpret_cast<const uint32_t*>(xcb_get_image_data(image.get()));
    return {first, first + area.width * area.height};
}

size_t XServer::count_pixels(Rect area, uint32_t color) const {
    return std::ranges::count(pixels(area), color);
}

// Only pixels whose four neighbours have the colour too are counted, so thin lines and single dots
// are passed over. The result therefore lies one pixel inside a solid shape: a block from (20, 20)
// to (29, 29) gives the corners (21, 21) and (28, 28).
Rect XServer::bounds_of(Rect area, uint32_t color) const {
    const std::vector<uint32_t> seen = pixels(area);
    const auto has = [&](int x, int y) { return seen[static_cast<size_t>(y * area.width + x)] == color; };
    int left = area.width, top = area.height, right = -1, bottom = -1;
    // The outermost pixels of the area are left out as they lack a neighbour in it; an area under
    // three pixels wide or high gives an empty Rect.
    for (int y = 1; y + 1 < area.height; ++y) {
        for (int x = 1; x + 1 < area.width; ++x) {
            if (has(x, y) && has(x - 1, y) && has(x + 1, y) && has(x, y - 1) && has(x, y + 1)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? Rect{} : Rect::from_corners(area.x + left, area.y + top, area.x + right, area.y + bottom);
}

namespace {

xcb_atom_t atom(xcb_connection_t* connection, std::string_view name) {
    const auto request = xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
        xcb_intern_atom_reply(connection, request, nullptr), free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// Returns the raw bytes whatever the property's type, so it serves binary values too. The length
// is asked for in units of four bytes: 256 of them cut the value at 1024 bytes. A missing property
// and an empty one both come back empty.
std::string text_property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const auto request = xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
        xcb_get_property_reply(connection, request, nullptr), free);
    if (!reply || reply->type == XCB_ATOM_NONE)
        return {};
    const auto* first = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(first, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
}

// Viewable means that the window and all its ancestors are mapped, so a window inside a hidden
// parent does not count.
bool is_viewable(xcb_connection_t* connection, xcb_window_t window) {
    const std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), free);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

/// Depth first; a window that the window manager took on, which has a WM_STATE, before any other.
void find_windows(xcb_connection_t* connection, xcb_window_t parent, std::string_view title,
                  std::vector<xcb_window_t>& found) {
    const std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, parent), nullptr), free);
    // The window may have gone since its parent listed it; its branch is then passed over.
    if (!tree)
        return;
    // The span points into the reply, so `tree` must live until the loop is done.
    const std::span children(xcb_query_tree_children(tree.get()), xcb_query_tree_children_length(tree.get()));
    for (const xcb_window_t child : children) {
        if (text_property(connection, child, XCB_ATOM_WM_NAME) == title && is_viewable(connection, child))
            found.push_back(child);
        find_windows(connection, child, title, found);
    }
}

// A window manager's frame can bear the same title and comes first in the search, hence the
// preference for WM_STATE. Without a window manager the first match is taken.
std::optional<xcb_window_t> find_window(xcb_connection_t* connection, xcb_window_t root, std::string_view title) {
    std::vector<xcb_window_t> found;
    find_windows(connection, root, title, found);
    const xcb_atom_t managed = atom(connection, "WM_STATE");
    const auto is_managed = [&](xcb_window_t window) { return !text_property(connection, window, managed).empty(); };
    if (const auto window = std::ranges::find_if(found, is_managed); window != found.end())
        return *window;
    return found.empty() ? std::nullopt : std::optional(found.front());
}

} // namespace

bool XServer::is_managed() const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    return !text_property(m_connection, root, atom(m_connection, "_NET_SUPPORTING_WM_CHECK")).empty();
}

std::optional<XServer::FrameButtons> XServer::frame_buttons(std::string_view title) const {
    // The hints that Motif defined and every window manager reads: flags, functions, decorations, ...
    constexpr uint32_t functions_given = 1, minimize = 8, maximize = 16, close = 32, all = 1;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const std::optional<xcb_window_t> window = find_window(m_connection, root, title);
    if (!window)
        return std::nullopt;
    const std::string hints = text_property(m_connection, *window, atom(m_connection, "_MOTIF_WM_HINTS"));
    std::array<uint32_t, 2> words{};
    if (hints.size() < sizeof(words))
        return std::nullopt;
    // The first two 32-bit words are the flags and the functions. Flags 1 with functions 40, which
    // is 8 + 32, means minimize and close but no maximize.
    std::memcpy(words.data(), hints.data(), sizeof(words));
    // With the `all` bit set, the other bits name functions taken away instead of given, so they
    // are not read as buttons.
    if (!(words[0] & functions_given) || (words[1] & all))
        return std::nullopt;
    return FrameButtons{.minimize = (words[1] & minimize) != 0,
                        .maximize = (words[1] & maximize) != 0,
                        .close = (words[1] & close) != 0};
}

std::optional<Point> XServer::window_origin(std::string_view title) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const std::optional<xcb_window_t> window = find_window(m_connection, root, title);
    if (!window)
        return std::nullopt;
    // Translates the window's own corner to the root, because a window inside a frame has its
    // position relative to that frame.
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> place(
        xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, *window, root, 0, 0),
                                        nullptr),
        free);
    return place ? std::optional(Point{place->dst_x, place->dst_y}) : std::nullopt;
}

std::optional<Rect> XServer::window_box(std::string_view title) const {
    const std::optional<Point> origin = window_origin(title);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    const std::optional<xcb_window_t> window = find_window(m_connection, root, title);
    if (!origin || !window)
        return std::nullopt;
    // Only the size is used; the x and y in this reply are relative to the parent.
    const std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> geometry(
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, *window), nullptr), free);
    return geometry ? std::optional(Rect::at(*origin, {geometry->width, geometry->height})) : std::nullopt;
}

void XServer::type(const std::string& text) {
    std::string keys = text;
    // A carriage return is the character of the Return key.
    std::ranges::replace(keys, '\n', '\r');
    xdotool({"type", keys});
}

void XServer::press(const std::string& keys) {
    xdotool({"key", keys});
}

void XServer::click(Point point) {
    xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
}

// X reports the wheel as buttons: one click of button 4 is one notch up.
void XServer::wheel_up(Point point, int notches) {
    xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "--delay", "1", "--repeat",
             std::to_string(notches), "4"});
}

// xdotool reads the name as a regular expression; the anchors keep "Log" from matching "Log 2".
// With --sync it returns once the window has the focus, so keys sent next arrive there.
void XServer::focus_window(const std::string& title) {
    xdotool({"search", "--onlyvisible", "--name", "^" + title + "$", "windowfocus", "--sync"});
}

bool eventually_true(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The condition is tested before the clock, so it runs at least once, and once more after the
    // last sleep even if the deadline passed meanwhile.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}
