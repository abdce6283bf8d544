#include "worker/protocol/records/account_settings.h"

#include "worker/protocol/message.h"

/// Bit 0 the credentials, bit 1 the order information.
void ClearSavedInfo::write(WorkerMsg& command) const {
    command.a = (credentials ? 1 : 0) | (order_info ? 2 : 0);
}
