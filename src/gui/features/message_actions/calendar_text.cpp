/*
 * Escapes text for an iCalendar file after converting it to UTF-8; carriage returns are dropped,
 * so "\r\n" ends up as one "\n".
 */
#include "gui/features/message_actions/calendar_text.h"

#include "core/text_encoding.h"

void gui_ical_write_text(std::string& file, std::string_view text) {
    for (const char c : txt_to_utf8(text)) {
        if (c == '\\' || c == ';' || c == ',')
            file += {'\\', c};
        else if (c == '\n')
            file += "\\n";
        else if (c != '\r')
            file += c;
    }
}
