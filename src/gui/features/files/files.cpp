/*
 * Puts the files feature together: its window, downloads and file dialog register themselves, then
 * the hooks that other parts raise are tied to the window's functions.
 */
#include "gui/features/files/files.h"

#include "gui/app/registry.h"
#include "gui/features/files/files_state.h"
#include "gui/features/files/pending_files.h"

void register_files(Registry& app) {
    register_send_file_window(app);
    register_downloads(app);
    register_file_requester(app);
    app.on(open_send_files, gui_sendfile_window_open);
    app.on(take_send_files, gui_sendfile_take);
    app.on(send_files_caption_from_input, gui_sendfile_caption_from_input);
    // The user's own files can be among these paths; they are kept.
    app.on(attachments_let_go, [](std::span<const std::string> paths) {
        for (const std::string& path : paths)
            gui_delete_if_temporary(path);
    });
}
