#include "worker/session/local_pin.h"

#include "crypto/master_key.h"
#include "platform/system/files.h"
#include "worker/files/download_folder.h"
#include "worker/files/downloads.h"
#include "worker/outbox/outbox.h"
#include "worker/request.h"

namespace {

/// Lies beside the key file from before a first passcode is written until the files that were kept plain before it
/// are gone, so that a start behind the passcode takes away what a kill in between left.
constexpr std::string_view first_pin_mark = "first_passcode.mark";

PinResult done_if(bool succeeded) {
    return succeeded ? PinResult::done : PinResult::failed;
}

PinResult check_pin(std::string_view pin) {
    const UnlockResult result = store_unlock(pin);
    return result == UnlockResult::wrong_pin ? PinResult::wrong : done_if(result == UnlockResult::unlocked);
}

PinResult perform(PinOp operation, std::string_view pin) {
    switch (operation) {
    case PinOp::unlock:
    case PinOp::verify:
        return check_pin(pin);
    case PinOp::set:
        return worker_set_pin(pin);
    case PinOp::remove:
        if (!store_set_pin({}))
            return PinResult::failed;
        worker_reseal_download_records(); // plain again
        return PinResult::done;
    case PinOp::reset:
        // As a log out: the messages waiting to go and the drafts go with the account, whose key is gone.
        worker_registry().on_logged_out.run();
        worker_delete_account_files();
        return done_if(store_key_reset());
    }
    return PinResult::failed;
}

void worker_local_pin(WorkerMsg& command) {
    const auto operation = static_cast<PinOp>(command.a);
    const bool was_locked = !store_key_loaded();
    const PinResult result = perform(operation, command.text);
    // A failure to write the key file says why; a wrong passcode writes nothing.
    const IoError error = result == PinResult::failed && operation != PinOp::unlock && operation != PinOp::verify
                              ? IoErr()
                              : IoError::none;
    command.wipe_text();

    worker_post_event(WEVT_LOCAL_PASSCODE_DONE, {.a = operation, .b = static_cast<int32_t>(error), .rc = result});
    if (operation != PinOp::verify && result != PinResult::wrong)
        worker_post_key_state();
    if (was_locked && store_key_loaded() && (operation == PinOp::unlock || operation == PinOp::reset))
        worker_session_start();
}

} // namespace

PinResult worker_set_pin(std::string_view pin) {
    const bool is_first = !store_pin_is_set();
    if (pin.empty())
        return PinResult::failed;
    // Should the mark not be written, the files still go at once; only a kill before that would leave them.
    if (is_first)
        static_cast<void>(write_file_atomically(first_pin_mark, {}));
    // After a failure the mark stays, so that the key file's error is the one told; the next start, which finds no
    // passcode, deletes it.
    if (!store_set_pin(pin))
        return PinResult::failed;
    worker_reseal_download_records();
    if (is_first) {
        worker_purge_plain_chat_files(); // They were written unsealed.
        wk_outbox_seal_copies();
        DeleteFile(first_pin_mark);
    }
    return PinResult::done;
}

void worker_finish_first_pin() {
    if (!file_exists(first_pin_mark))
        return;
    // The outbox seals its plain copies itself once the key is open.
    if (store_pin_is_set())
        worker_purge_plain_chat_files();
    DeleteFile(first_pin_mark);
}

void worker_post_key_state() {
    worker_post_event(WEVT_LOCAL_KEY_STATE, {.a = store_pin_is_set(), .b = !store_key_loaded()});
}

IoError worker_drop_local_pin() {
    if (!store_pin_is_set())
        return IoError::none;
    // A key that is still locked cannot be rewritten, only replaced.
    IoError error = IoError::none;
    if (!(store_key_loaded() ? store_set_pin({}) : store_key_reset())) {
        error = IoErr() == IoError::none ? IoError::other : IoErr();
        worker_report("key.bin nicht schreibbar");
    } else {
        worker_reseal_download_records();
    }
    worker_post_key_state();
    return error;
}

void register_local_pin(WorkerRegistry& registry) {
    registry.on_command(WCMD_LOCAL_PASSCODE, worker_local_pin);
    // The lock's passcode is checked against the open key alone, and opens the lock at once while the service is slow.
    registry.take_during_calls(WCMD_LOCAL_PASSCODE, [](const WorkerMsg& command) {
        return static_cast<PinOp>(command.a) == PinOp::verify && store_key_loaded();
    });
}
