/*
 * Packs contact deletions and additions into commands, and reads back how a deletion ended.
 */
#include "worker/protocol/records/contacts.h"

#include "base/format.h"
#include "worker/protocol/message.h"

void DeleteContacts::write(WorkerMsg& command) const {
    command.data = attach(DialogIndexList{chats});
}

ContactsDeleted ContactsDeleted::read(WorkerMsg& event) {
    // The list is only looked at and its chats copied, so the event keeps it; without one, chats
    // is empty.
    const DialogIndexList* sent = event.data.get<DialogIndexList>();
    return {.rc = event.rc,
            .error = std::string(event.text.view()),
            .chats = sent ? sent->dialogs : std::vector<DialogIndex>{}};
}

void AddContact::write(WorkerMsg& command) const {
    // The worker splits the text at its tabs.
    command.text.append(format_text("%s\t%s\t%s", phone, first_name, last_name));
}
