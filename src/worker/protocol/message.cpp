#include "worker/protocol/message.h"

#include "base/secret.h"

std::string_view WorkerMsg::long_text() const {
    return data.holds<std::string>() ? std::string_view(*data.get<std::string>()) : text.view();
}

void WorkerMsg::set_long_text(std::string_view long_text) {
    if (long_text.size() <= InlineText::capacity)
        text.append(long_text);
    else
        data = attach(std::string(long_text));
}

void WorkerMsg::wipe_text() {
    static_assert(std::is_trivially_copyable_v<InlineText>);
    wipe({reinterpret_cast<uint8_t*>(&text), sizeof text});
}
