/*
 * Writes bytes as the session file and checks that a file that loads once loads again with the
 * same data centre and key. Each input is tried twice: as the whole file, then sealed behind a
 * fixed header.
 */
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "mtproto/session_file.h"
#include "platform/system/files.h"
#include "scratch_home.h"

namespace {

void load(ByteView image) {
    VERIFY(write_file(main_session_file, image), "The session file cannot be written");
    const auto first = store_session_load(main_session_file);
    if (!first)
        return;
    const auto second = store_session_load(main_session_file);
    VERIFY(second && second->dc == first->dc && second->auth_key == first->auth_key, "A session loads again");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchHome home;
    // The master key has to be open before anything is sealed below.
    VERIFY(store_key_loaded() || store_key_open() == KeyOpenResult::loaded, "There is no master key");
    load({data, size});

    // No mutation passes the seal's check value, so the input is also tried as the record inside.
    Bytes sealed{'C', 'V', 'T', 'P', 2, 0, 0, 0};
    append(sealed, *store_seal({data, size}));
    load(sealed);
    return 0;
}
