#include "worker/protocol/records/calls.h"

#include "base/ascii.h"
#include "worker/protocol/message.h"

#include <string_view>

void CallsPageWanted::write(WorkerMsg& command) const {
    command.a = offset;
    command.b = tag;
}

CallRow CallRow::read(WorkerMsg& event) {
    return {.kind = Flags<CallFlag>::from_bits(event.a), .tag = event.b, .row = event.data.take<ChatListRow>()};
}

CallsPageEnd CallsPageEnd::read(WorkerMsg& event) {
    CallsPageEnd end{.tag = event.b, .rc = event.rc};
    // The text is "grp" after the group calls alone, and otherwise "calls total limit".
    if (event.text.view() == "grp") {
        end.group_calls_only = true;
        return end;
    }
    const std::vector<std::string_view> numbers = split(event.text.view(), ' ');
    const auto number = [&](size_t i) { return i < numbers.size() ? parse_integer(numbers[i]).value_or(0) : 0; };
    end.next_offset = event.a;
    end.calls = number(0);
    end.total = number(1);
    end.participant_limit = number(2);
    return end;
}

void DeleteCalls::write(WorkerMsg& command) const {
    command.a = for_everyone ? 1 : 0;
}

CallsDeleted CallsDeleted::read(WorkerMsg& event) {
    return {.rc = event.rc, .error = std::string(event.text.view())};
}

GroupCallsChanged GroupCallsChanged::read(WorkerMsg&) {
    return {};
}
