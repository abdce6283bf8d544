// The outbox file, which keeps what waits to be sent across a crash. No mutation passes the seal's check value, so
// the input is the record inside: the first byte chooses the file's version.

#include "base/verify.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "scratch_home.h"
#include "worker/outbox/outbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchHome home;
    VERIFY(store_key_loaded() || store_key_open() == KeyOpenResult::loaded, "There is no master key");
    if (size == 0)
        return 0;
    Bytes image{'C', 'V', 'O', 'B', static_cast<uint8_t>(data[0] % 5), 0, 0, 0};
    append(image, *store_seal({data + 1, size - 1}));
    const auto entries = wk_outbox_decode(image);
    if (!entries)
        return 0;
    const std::optional<Bytes> again = wk_outbox_encode(*entries);
    VERIFY(again.has_value(), "What was read cannot be written");
    VERIFY(wk_outbox_decode(*again) == entries, "The outbox reads back as another");
    return 0;
}
