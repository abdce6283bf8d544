#include "core/catalog.h"
#include "gui/app/registry.h"
#include "gui/features/files/files.h"
#include "gui/features/files/files_state.h"
#include "platform/desktop/file_requester.h"
#include "platform/desktop/mui/window.h"
#include "platform/system/paths.h"
#include "texts/files.h"

namespace {

struct {
    std::string last_drawer; ///< Empty until a file was chosen: the requester then starts at home.
} requester;

const std::vector<std::string> media_extensions = {"jpg", "jpeg", "png", "gif", "iff", "ilbm",
                                                   "bmp", "mp4",  "mov", "avi", "mkv", "webm"};

/// Everything before the file part, the last "/" or ":" included.
std::string_view drawer_of(std::string_view path) {
    return path.substr(0, path.size() - FilePart(path).size());
}

/// The host's dialog is modal: the program's windows take no input while it is open.
std::vector<std::string> run_requester(const FileRequest& request) {
    return AslRequest(request);
}

RawWindow* host_window_of(mui::Window* window) {
    return window ? window->get(MUIA_Window_Window) : nullptr;
}

} // namespace

std::vector<std::string> gui_pick_files_to_send(mui::Window* over, FileChoice choice) {
    std::string& drawer = requester.last_drawer;
    std::vector<std::string> paths = run_requester({
        .title = std::string(cat_text(Text::send_file_requester)),
        .initial_drawer = drawer,
        .extensions = choice == FileChoice::media ? media_extensions : std::vector<std::string>{},
        .multi_select = true,
        .window = host_window_of(over),
    });
    std::erase_if(paths, [](const std::string& path) { return path.empty() || FilePart(path).empty(); });
    if (!paths.empty())
        drawer = std::string(drawer_of(paths.front()));
    return paths;
}

void register_file_requester(Registry& app) {
    app.owns(requester);
    app.on(pick_files_to_send, gui_pick_files_to_send);
}
