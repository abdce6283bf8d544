#include "gui/features/files/files.h"

#include "gui/features/files/files_state.h"

void register_files(Registry& app) {
    register_send_file_window(app);
    register_downloads(app);
}
