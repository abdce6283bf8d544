#pragma once

// What the parts of the files feature share.

#include "gui/features/files/pending_files.h"

#include <string>

class ListPanel;
class PanelButton;
class TextEdit;
namespace mui {
class Window;
}

class Registry;

struct FilesState {
    PendingFiles pending;
    uint16_t preview_counter = 0;
    std::vector<std::string> dropped; ///< Until RID_FILES_DROPPED takes them.
    uint32_t paste_counter = 0;

    // The window, made when it first opens.
    mui::Window* win_send_file = nullptr;
    ListPanel* send_file_list = nullptr;
    TextEdit* send_file_caption = nullptr;
    PanelButton* send_file_buttons = nullptr;
};

FilesState& files_state();

void register_send_file_window(Registry& app);
void register_file_requester(Registry& app);
void register_downloads(Registry& app);
