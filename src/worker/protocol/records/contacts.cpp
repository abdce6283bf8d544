#include "worker/protocol/records/contacts.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void ContactsWanted::write(WorkerMsg& command) const {
    command.a = tag;
}

ContactRow ContactRow::read(WorkerMsg& event) {
    return {.chat = event.a, .tag = event.b, .row = event.data.take<ChatListRow>()};
}

ContactsEnd ContactsEnd::read(WorkerMsg& event) {
    return {.count = event.a, .tag = event.b, .rc = event.rc};
}

void DeleteContacts::write(WorkerMsg& command) const {
    command.data = attach(DialogIndexList{chats});
}

ContactsDeleted ContactsDeleted::read(WorkerMsg& event) {
    const DialogIndexList* sent = event.data.get<DialogIndexList>();
    return {.rc = event.rc,
            .error = std::string(event.text.view()),
            .chats = sent ? sent->dialogs : std::vector<DialogIndex>{}};
}

void PeopleWanted::write(WorkerMsg& command) const {
    command.a = tag;
    command.text.append(query);
}

PeopleFound PeopleFound::read(WorkerMsg& event) {
    return {.tag = event.a,
            .query = std::string(event.text.view()),
            .rc = event.rc,
            .found = event.data.take<PeerSearchList>()};
}

void AddContact::write(WorkerMsg& command) const {
    // The worker splits the text at its tabs.
    command.text.append(format_text("%s\t%s\t%s", phone, first_name, last_name));
}

ContactAdded ContactAdded::read(WorkerMsg& event) {
    return {.chat = event.a,
            .joined = event.b != 0,
            .rc = event.rc,
            .error = std::string(event.text.view()),
            .row = event.data.take<ChatListRow>()};
}
