#include "worker/protocol/records/boosts.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void BoostStatusWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = to_underlying(purpose);
}

BoostStatus BoostStatus::read(WorkerMsg& event) {
    return {.chat = event.a,
            .purpose = BoostPurpose{event.b},
            .rc = event.rc,
            .error = std::string(event.text.view()),
            .info = event.data.take<ChannelBoostInfo>()};
}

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

BoostSlots BoostSlots::read(WorkerMsg& event) {
    return {.chat = event.a,
            .rc = event.rc,
            .error = std::string(event.text.view()),
            .slots = event.data.take<BoostSlotList>()};
}
