/*
 * Packs a request for a page of the log into a worker message, and unpacks the entries and the
 * page end that answer it. Generation and direction share the integer b, which the request packs
 * and both read functions split again, so these must change together.
 */
#include "worker/protocol/records/admin_log.h"

#include "base/ascii.h"
#include "base/format.h"
#include "worker/protocol/message.h"

namespace {

/// The tag that the answers bring back: the generation, and the direction in its lowest bit.
int32_t tag_of(int32_t generation, bool newer) {
    // Generation 5 asked for newer gives 11; read back, 11 >> 1 is 5 and the lowest bit is 1.
    return generation << 1 | (newer ? 1 : 0);
}

} // namespace

void AdminLogWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = tag_of(generation, newer);
    // The worker reads "max-id min-id has-filter filter has-admins count ids...<TAB>search".
    std::string text = format_text("%ld %ld %ld %lu %ld %ld", below, above, kinds != 0 ? 1 : 0, kinds, admins ? 1 : 0,
                                   admins ? static_cast<int32_t>(admins->size()) : 0);
    // An empty list still sends "1 0", which differs from the "0 0" of no list.
    if (admins) {
        for (const std::string& id : *admins)
            text += " " + id;
    }
    command.set_long_text(text + "\t" + search);
}

AdminLogEntry AdminLogEntry::read(WorkerMsg& event) {
    return {.chat = event.a,
            .generation = event.b >> 1,
            .newer = (event.b & 1) != 0,
            .entry = event.data.take<CVChatMsg>()};
}

AdminLogPageEnd AdminLogPageEnd::read(WorkerMsg& event) {
    AdminLogPageEnd end{.chat = event.a, .generation = event.b >> 1, .newer = (event.b & 1) != 0, .rc = event.rc};
    if (end.rc != 0) {
        end.error = event.text.view();
        return end;
    }
    // "count lowest-id incomplete highest-id built"
    const std::vector<std::string_view> numbers = split(trim(event.text.view()), ' ');
    // A number that is absent or does not parse counts as 0.
    const auto number = [&](size_t index) {
        return index < numbers.size() ? parse_integer<int64_t>(numbers[index]).value_or(0) : 0;
    };
    end.count = number(0);
    end.lowest = number(1);
    end.highest = number(3);
    end.built = number(4);
    return end;
}
