#include "worker/protocol/seam.h"

#include "worker/protocol/message.h"

bool SeamBinding::matches(const WorkerMsg& message) const {
    if (message.code != code)
        return false;
    switch (selector) {
    case SeamSelector::none:
        return true;
    case SeamSelector::a:
        return message.a == value;
    case SeamSelector::b:
        return message.b == value;
    }
    return false;
}

namespace seam_detail {

int32_t& number_slot(WorkerMsg& message, SeamSlot slot) {
    switch (slot) {
    case SeamSlot::a:
        return message.a;
    case SeamSlot::b:
        return message.b;
    default:
        VERIFY(slot == SeamSlot::rc, "A place of a message that holds no number");
        return message.rc;
    }
}

void put_text(WorkerMsg& message, std::string_view text) {
    message.text.append(text);
}

void put_long_text(WorkerMsg& message, std::string_view text) {
    message.set_long_text(text);
}

std::string_view text_of(const WorkerMsg& message) {
    return message.text.view();
}

std::string_view long_text_of(const WorkerMsg& message) {
    return message.long_text();
}

Attachment& data_of(WorkerMsg& message) {
    return message.data;
}

} // namespace seam_detail
