#include "worker/protocol/records/calls.h"

#include "base/ascii.h"
#include "worker/protocol/message.h"

#include <string_view>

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
