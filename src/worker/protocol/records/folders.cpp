/*
 * Carries the folder table, an edit and the order as attached objects, and a save's result as
 * plain fields.
 */
#include "worker/protocol/records/folders.h"

#include "worker/protocol/message.h"

Folders Folders::read(WorkerMsg& event) {
    return {.list = event.data.take<FolderList>()};
}

void SaveFolder::write(WorkerMsg& command) const {
    // Attaches a copy, since this const record keeps its own folder.
    command.data = attach(FolderEdit(folder));
}

void OrderFolders::write(WorkerMsg& command) const {
    command.data = attach(FolderOrder(order));
}

FolderSaved FolderSaved::read(WorkerMsg& event) {
    return {.rc = event.rc, .error = std::string(event.text.view())};
}
