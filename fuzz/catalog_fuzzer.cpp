// Translated catalogs, which come from anyone who translates.

#include "base/verify.h"
#include "platform/system/files.h"
#include "platform/system/locale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Being static, this runs for the first input only. The outer drawer comes first, since the
    // inner one is created inside it.
    [[maybe_unused]] static const bool made = CreateDir("PROGDIR:Catalogs") && CreateDir("PROGDIR:Catalogs/fuzzish");
    VERIFY(write_file("PROGDIR:Catalogs/fuzzish/fuzz.catalog", {data, size}), "A catalog cannot be written");
    // A file that is refused as a catalog is a normal outcome. Texts are held against the size of
    // the whole file, so a length field that claims more than the file has would show here.
    if (const auto catalog = OpenCatalog(OpenLocale(), "fuzz.catalog", "fuzzish")) {
        for (const auto& [number, text] : *catalog)
            VERIFY(text.size() <= size, "A text is longer than its catalog");
    }
    return 0;
}
