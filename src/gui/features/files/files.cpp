#include "gui/features/files/files.h"

#include "gui/app/registry.h"
#include "gui/features/files/files_state.h"

void register_files(Registry& app) {
    register_send_file_window(app);
    register_downloads(app);
    app.on(pick_files_to_send, gui_pick_files_to_send);
    app.on(open_send_files, gui_sendfile_window_open);
}
