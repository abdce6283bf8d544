#include "crypto/pin_tries.h"

#include "crypto/guarded_file.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr std::string_view tries_file_name = "tries.bin";
constexpr size_t record_size = 12;
constexpr size_t file_size_max = 64;

struct {
    std::mutex mutex;
    std::optional<SecretArray<32>> mark; ///< Of the key file that `tries` belong to.
    bool read = false;                   ///< Whatever the file held for `mark` is in `tries`.
    PinTries tries;
} kept;

std::optional<PinTries> unseal(const SecretArray<32>& mark, ByteView blob) {
    const std::optional<SecretBytes> record = store_unseal_with(mark, blob);
    if (!record || record->size() != record_size)
        return std::nullopt;
    ByteReader reader(*record);
    PinTries tries;
    tries.failures = static_cast<int32_t>(reader.be<uint32_t>());
    tries.last_failure = Duration(static_cast<int64_t>(reader.be<uint64_t>()));
    if (tries.failures < 0)
        return std::nullopt;
    return tries;
}

/// With the lock held: the tries of the key file as it is now.
PinTries& current() {
    const std::optional<SecretArray<32>> mark = store_key_file_mark();
    if (mark != kept.mark || !kept.read) {
        kept.mark = mark;
        kept.read = true;
        kept.tries = {};
        if (mark) {
            guarded_file_read(tries_file_name, file_size_max, [&](ByteView image) {
                // A record of another key file opens as little as a damaged one, and the next failure replaces it.
                const std::optional<PinTries> tries = unseal(*mark, image);
                if (tries)
                    kept.tries = *tries;
                return tries ? FileVerdict::usable : FileVerdict::damaged;
            });
        }
    }
    // After the machine's clock was set back the wait counts from now.
    kept.tries.last_failure = std::min(kept.tries.last_failure, CurrentTime());
    return kept.tries;
}

void save(const PinTries& tries) {
    if (!kept.mark)
        return;
    if (tries.failures == 0) {
        guarded_file_delete(tries_file_name);
        return;
    }
    Bytes record;
    append_be(record, static_cast<uint32_t>(tries.failures));
    append_be(record, static_cast<uint64_t>(tries.last_failure.count()));
    // Should it fail, the tries are still counted in memory.
    (void)guarded_file_write(tries_file_name, store_seal_with(*kept.mark, record));
}

} // namespace

PinTries store_pin_tries() {
    const std::lock_guard lock(kept.mutex);
    return current();
}

void store_note_pin_try(bool succeeded) {
    const std::lock_guard lock(kept.mutex);
    PinTries& tries = current();
    if (succeeded && tries.failures == 0)
        return;
    tries = succeeded ? PinTries{} : PinTries{.failures = tries.failures + 1, .last_failure = CurrentTime()};
    save(tries);
}
