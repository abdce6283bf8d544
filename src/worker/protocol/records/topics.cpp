#include "worker/protocol/records/topics.h"

#include "base/ascii.h"
#include "base/format.h"
#include "worker/protocol/message.h"

void OpenTopic::write(WorkerMsg& command) const {
    command.a = forum;
    command.b = topic;
    // The worker reads the message in decimal, after "?" when it is to find the topic.
    if (find_topic)
        command.text.append(format_text("?%ld", message));
    else if (message != 0)
        command.text.append(format_text("%ld", message));
}

/// "colour:title"
void CreateTopic::write(WorkerMsg& command) const {
    command.a = forum;
    command.b = static_cast<int32_t>(icon);
    command.set_long_text(format_text("%ld:%s", static_cast<int32_t>(color), title));
}

/// "scope<TAB>sender<TAB>text", which the answer brings back.
void ScopedSearchWanted::write(WorkerMsg& command) const {
    command.a = chat;
    command.b = further ? 1 : 0;
    command.text.append(format_text("%ld\t%s\t%s", static_cast<int32_t>(query.scope), query.sender, query.text));
}

ScopedSearchResults ScopedSearchResults::read(WorkerMsg& event) {
    ScopedSearchResults results{
        .chat = event.a, .further = event.b != 0, .rc = event.rc, .found = event.data.take<ChatRowList>()};
    const auto [scope, rest] = split_once(event.text.view(), '\t');
    const auto [sender, text] = split_once(rest, '\t');
    results.query = {.scope = MessageSearchScope{parse_integer<int32_t>(scope).value_or(-1)},
                     .sender = std::string(sender),
                     .text = std::string(text)};
    return results;
}
