/*
 * Turns the error of a failed write into a sentence from the catalog and shows it, set into the
 * caller's format, in a box with one button.
 */
#include "gui/kit/disk_trouble.h"

#include "gui/widgets/requesters/requesters.h"
#include "texts/storage.h"

std::string_view gui_write_failure_text(IoError error) {
    switch (error) {
    case IoError::disk_full:
    case IoError::too_large:
        return cat_text(Text::disk_full);
    case IoError::denied:
        return cat_text(Text::disk_denied);
    default:
        return cat_text(Text::disk_failed);
    }
}

void gui_tell_not_saved(mui::Window* over, std::string_view format, IoError error) {
    // The finished text is passed as an argument to "%s", so a percent sign in it is not read as a
    // format.
    Requester_Message(over, {}, cat_text(Text::program_name), cat_text(Text::button_ok), "%s",
                      format_text(format, gui_write_failure_text(error)));
}
