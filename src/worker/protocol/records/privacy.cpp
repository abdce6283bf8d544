#include "worker/protocol/records/privacy.h"

#include "worker/protocol/message.h"

void PrivacyWanted::write(WorkerMsg&) const {}

Privacy Privacy::read(WorkerMsg& event) {
    return {.rc = event.rc, .settings = event.data.take<PrivacySettings>()};
}

void SetPrivacyRule::write(WorkerMsg& command) const {
    command.a = static_cast<int32_t>(key);
    command.data = attach(PrivacyKeyBlock(rule));
}

void SetGlobalPrivacy::write(WorkerMsg& command) const {
    command.data = attach(GlobalPrivacy(global));
}
