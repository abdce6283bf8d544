#include "platform/desktop/file_requester.h"

#include "platform/desktop/raw_window.h"
#include "platform/desktop/screen.h"
#include "platform/system/charset.h"
#include "platform/system/paths.h"

namespace {

host::MenuColors (*requester_colors)() = nullptr;

} // namespace

void set_file_requester_colors(host::MenuColors (*colors)()) {
    requester_colors = colors;
}

std::vector<std::string> AslRequest(const FileRequest& request) {
    screen().serve();
    std::vector<std::string> paths = screen().host().choose_files({
        .title = utf8_from_latin1(request.title),
        .folder = request.initial_drawer.empty() ? std::string() : host_path(request.initial_drawer),
        .file = request.initial_file.empty() ? std::string() : utf8_file_name(request.initial_file),
        .extensions = request.extensions,
        .multiple = request.multi_select,
        .drawers_only = request.drawers_only,
        .parent = request.window ? &request.window->host_window() : nullptr,
        .colors = requester_colors ? std::optional(requester_colors()) : std::nullopt,
    });
    for (std::string& path : paths)
        path = program_path(path);
    return paths;
}
