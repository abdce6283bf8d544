/*
 * Passes one line of text from the screen's host to a stored note, and back to the host at the
 * next start.
 */
#include "gui/app/host_ahead.h"

#include "gui/app/ahead_list.h"
#include "platform/desktop/screen.h"

namespace {

constexpr std::string_view list_file = ahead_host_note;
constexpr size_t largest_note = 4 << 10;

} // namespace

void host_ahead_start() {
    const std::string stored = ahead_read_list(list_file, largest_note);
    // Without a newline `find` gives `npos`, and the whole text is the note.
    const std::string_view note = std::string_view(stored).substr(0, stored.find('\n'));
    screen().host().take_start_note(note);
}

void host_ahead_store() {
    // A start that has measured nothing yet keeps the last one's.
    if (const std::string note = screen().host().start_note(); !note.empty() && note.find('\n') == std::string::npos)
        ahead_store_list(list_file, note + '\n');
}
