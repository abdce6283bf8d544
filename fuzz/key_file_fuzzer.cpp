/*
 * Opens the key store on a file of arbitrary bytes and checks that the reported result, the loaded
 * state and the file left on disk agree.
 */
#include "crypto/master_key.h"
#include "platform/system/files.h"
#include "scratch_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchHome home;
    const ByteView image(data, size);
    VERIFY(write_file("key.bin", image), "The key file cannot be written");

    // Drops the key that an earlier input may have left loaded, so that opening starts from this
    // file.
    store_key_close();
    const KeyOpenResult result = store_key_open();
    VERIFY(result != KeyOpenResult::failed, "No content of the file keeps us from having a key");
    VERIFY(store_key_loaded() == (result == KeyOpenResult::loaded), "The result tells whether the key is loaded");
    if (result != KeyOpenResult::loaded)
        VERIFY(read_file("key.bin", size) == to_bytes(image), "A file that may hold a key is left alone");
    // Either outcome of the attempt is accepted, as its result is not looked at.
    if (result == KeyOpenResult::locked)
        store_unlock("1234");
    return 0;
}
