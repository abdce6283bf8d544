#include "worker/protocol/records/boosts.h"

#include "base/format.h"
#include "worker/protocol/message.h"

/// The slots' numbers, separated by blanks, as many as the text holds whole.
void BoostChat::write(WorkerMsg& command) const {
    command.a = chat;
    std::string text;
    for (const int32_t slot : slots) {
        const std::string item = format_text("%s%ld", text.empty() ? "" : " ", slot);
        if (text.size() + item.size() > WorkerMsg::InlineText::capacity)
            break;
        text += item;
    }
    command.text.append(text);
}
