#include "worker/protocol/records/storage.h"

#include "worker/protocol/message.h"

StorageTrouble StorageTrouble::read(WorkerMsg& event) {
    return {.notice = static_cast<StorageNotice>(event.a), .error = event.b, .file = event.text.str()};
}
