// The index of downloaded documents, which later runs read.

#include "base/verify.h"
#include "platform/system/files.h"
#include "scratch_home.h"
#include "worker/files/download_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchHome home;
    // The process lives on between inputs, so entries remembered from the last one must go, or the
    // lookups could answer from them instead of the new index.
    worker_forget_downloads();
    VERIFY(write_file("downloads.txt", {data, size}), "The index cannot be written");
    // The answers are ignored, since an arbitrary index may or may not name these documents; only
    // the lookup itself is exercised.
    for (const uint64_t document : {uint64_t{1}, uint64_t{7}, UINT64_MAX})
        worker_download_exists(document);
    // Three bytes, the same size that is recorded for document 7 below, so that entry and file
    // agree.
    VERIFY(write_file("document.bin", Bytes(3)), "A document cannot be written");
    worker_record_download(7, 3, "document.bin");
    const auto found = worker_download_exists(7);
    VERIFY(found.has_value(), "A recorded download is found");
    return 0;
}
