#include "support/desktop/x_server.h"

#include "base/format.h"
#include "base/verify.h"
#include "platform/system/environment.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <thread>

namespace {

constexpr auto patience = 60s;

void xdotool(Arguments arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    run_program(arguments);
}

FILE* start_xvfb(Size screen) {
    const std::string command = format_text("echo $$; exec Xvfb -displayfd 1 -screen 0 %dx%dx24 -noreset -nolisten tcp",
                                            screen.width, screen.height);
    return popen(command.c_str(), "r");
}

} // namespace

XServer::XServer(Size screen) : m_output(start_xvfb(screen)) {
    int display = 0;
    VERIFY(m_output && std::fscanf(m_output, "%d %d", &m_process, &display) == 2, "Xvfb did not start");
    SetVar("DISPLAY", ":" + std::to_string(display));
    SetVar("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    for (const char* variable : {"QT_SCALE_FACTOR", "QT_IM_MODULE", "QT_QPA_PLATFORMTHEME", "WAYLAND_DISPLAY"})
        SetVar(variable, "");
    m_connection = xcb_connect(nullptr, nullptr);
}

XServer::~XServer() {
    xcb_disconnect(m_connection);
    kill(m_process, SIGTERM);
    pclose(m_output);
}

std::vector<uint32_t> XServer::pixels(Rect area) const {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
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

void XServer::type(const std::string& text) {
    std::string keys = text;
    std::ranges::replace(keys, '\n', '\r');
    xdotool({"type", keys});
}

void XServer::press(const std::string& keys) {
    xdotool({"key", keys});
}

void XServer::click(Point point) {
    xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "1"});
}

void XServer::wheel_up(Point point, int notches) {
    xdotool({"mousemove", std::to_string(point.x), std::to_string(point.y), "click", "--delay", "1", "--repeat",
             std::to_string(notches), "4"});
}

void XServer::focus_window(const std::string& title) {
    xdotool({"search", "--onlyvisible", "--name", "^" + title + "$", "windowfocus", "--sync"});
}

bool eventually_true(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}
