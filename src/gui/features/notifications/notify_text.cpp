/*
 * Turns program text into notification text unit by unit, so that the size limit never cuts a
 * character or an emoji name in half.
 */
#include "gui/features/notifications/notify_text.h"

#include "core/text_encoding.h"
#include "integration/notifications/desktop_notifications.h"

std::string gui_notify_text(std::string_view text, size_t size) {
    std::string out;
    // Adding 1 on the left, not subtracting it on the right, keeps a size of 0 from wrapping
    // around; the result is then empty.
    while (!text.empty() && out.size() + 1 < size) {
        const TextUnit unit = txt_next_unit(text);
        // At least one byte is taken, so the loop ends even if a unit reports size 0.
        const size_t length = std::clamp<size_t>(unit.size, 1, text.size());
        const std::string_view bytes = text.substr(0, length);
        text.remove_prefix(length);
        if (unit.is_emoji()) {
            const std::optional<std::string_view> name = notify_emoji_shortname(txt_to_utf8(bytes));
            if (name && !name->empty() && out.size() + name->size() + 3 < size)
                out.append(":").append(*name).append(":");
        } else if ((unit.kind == TextUnit::Kind::plain || unit.is_character()) && out.size() + bytes.size() < size) {
            out += bytes;
        }
    }
    return out;
}
