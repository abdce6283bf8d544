#pragma once

// What a feature may ask of the running program.

#include "gui/app/return_ids.h"
#include "gui/app/tool_types.h"
#include "platform/desktop/mui/window.h"

/// Queues an id; its handler runs in a later pass of the loop.
void app_return_id(ReturnId id);

/// A notification's callback that queues an id: `mui::when(MUIA_Pressed, false, raises(RID_SEND_MESSAGE))`.
inline auto raises(ReturnId id) {
    return [id] { app_return_id(id); };
}

/// Whether some feature handles the id. A control whose id none does is left out or disabled.
bool app_handles(ReturnId id);

/// Gives a window to the application for good.
mui::Window* app_add_window(std::unique_ptr<mui::Window> window);

/// Offers Esc to the features in their order; false when none had anything to close.
bool app_escape();

enum class PictureScope {
    waiting_views, ///< those that missed a picture when they last drew
    all_views,
};

/// For an event's handler: has the views drawn again at the end of the batch.
void app_pictures_arrived(PictureScope scope = PictureScope::waiting_views);

enum class Ending {
    quit,
    restart, ///< and start again, as after logging out
    failure, ///< with exit code 20
};

/// Ends the loop after this pass.
void app_end(Ending ending);

const ToolTypes& app_tool_types();

/// The main window has shown after the start: what the start took ahead and did not use goes back, and what it drew
/// is noted for the next one.
void app_start_is_over();

/// The program's name, version and notice in one line.
std::string app_title();
