#include "platform/desktop/mui/look.h"

#include "platform/desktop/file_requester.h"
#include "platform/host/host.h"

namespace mui {

namespace {

/// In the order of `ColorRole`.
constexpr Rgb light_colors[] = {0xFFFFFF, 0x1C1E21, 0x8A8F94, 0xE2E4E6, 0xEEF1F4, 0x3A8FD6, 0x2E3338, 0xFFFFFF};

std::function<Rgb(ColorRole)> color_hook;

host::MenuColors file_requester_colors() {
    return {.background = color_of(ColorRole::window),
            .text = color_of(ColorRole::text),
            .disabled_text = color_of(ColorRole::secondary_text),
            .highlight = color_of(ColorRole::highlight),
            .divider = color_of(ColorRole::divider)};
}

} // namespace

void set_color_hook(std::function<Rgb(ColorRole)> hook) {
    color_hook = std::move(hook);
    // The desktop's file dialog opens in the same colours as the menus.
    set_file_requester_colors(file_requester_colors);
}

Rgb color_of(ColorRole role) {
    return color_hook ? color_hook(role) : light_colors[static_cast<int>(role)];
}

} // namespace mui
