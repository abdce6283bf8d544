/*
 * Opens the host's file dialog and returns the chosen paths in the program's own form. Titles,
 * folders and names are converted on the way in, paths on the way out. Optional hooks, set
 * beforehand, supply colours and work to be done while the dialog is open.
 */
#include "platform/desktop/file_requester.h"

#include "platform/desktop/raw_window.h"
#include "platform/desktop/screen.h"
#include "platform/system/charset.h"
#include "platform/system/paths.h"

namespace {

host::MenuColors (*requester_colors)() = nullptr;
std::function<FileRequesterBeside(const RawWindow* window)> make_beside;

} // namespace

void set_file_requester_colors(host::MenuColors (*colors)()) {
    requester_colors = colors;
}

void set_file_requester_beside(std::function<FileRequesterBeside(const RawWindow* window)> make) {
    make_beside = std::move(make);
}

std::vector<std::string> AslRequest(const FileRequest& request) {
    screen().serve();
    const FileRequesterBeside beside = make_beside ? make_beside(request.window) : FileRequesterBeside();
    // Raised by the host's `closed` callback to wake the wait in `meanwhile`, which could
    // otherwise sleep on after the dialog has gone.
    const SignalBit closed;
    std::vector<std::string> paths = screen().host().choose_files({
        .title = utf8_from_latin1(request.title),
        .folder = request.initial_drawer.empty() ? std::string() : host_path(request.initial_drawer),
        .file = request.initial_file.empty() ? std::string() : utf8_file_name(request.initial_file),
        .extensions = request.extensions,
        .multiple = request.multi_select,
        .drawers_only = request.drawers_only,
        .parent = request.window ? &request.window->host_window() : nullptr,
        .colors = requester_colors ? std::optional(requester_colors()) : std::nullopt,
        .meanwhile = !beside ? std::function<bool(const std::function<void()>&)>()
                             : [&beside, &closed](const std::function<void()>& cancel) {
                                   // Each call does one round of the work beside the dialog. No
                                   // mask means that work has ended, so it returns false;
                                   // otherwise it waits for the signals asked for, the closing or
                                   // the period.
                                   const std::optional<SignalMask> more = beside(cancel);
                                   if (!more)
                                       return false;
                                   Wait(*more | closed.mask(), file_requester_beside_period);
                                   return true;
                               },
        .closed = [&closed] { closed.raise(); },
    });
    for (std::string& path : paths)
        path = program_path(path);
    return paths;
}
