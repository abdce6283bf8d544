#include "worker/protocol/records/reactions.h"

#include "base/format.h"
#include "worker/protocol/message.h"

namespace {

/// The worker takes the emoji and the offset from one line.
constexpr size_t longest_page_query = 95;

} // namespace

void ReactorsPageWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads "emoji<tab>offset".
    command.text.append(format_text("%s\t%s", emoji, offset).substr(0, longest_page_query));
}

void ReadDatesWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = message;
    // The worker reads one byte of the query's bits, then the emoji.
    const auto bits = static_cast<char>(query.bits());
    command.text.append(std::string_view(&bits, 1));
    command.text.append(emoji);
}
