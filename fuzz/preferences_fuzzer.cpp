// The preference file, and what it gives back once it has been changed and saved.

#include "base/verify.h"
#include "core/prefs.h"
#include "platform/system/files.h"
#include "scratch_home.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchHome home;
    [[maybe_unused]] static const bool made = CreateDir("ENVARC:fuzz") && CreateDir("ENV:fuzz");
    VERIFY(write_file("ENVARC:fuzz/fuzz.prefs", {data, size}), "The preference file cannot be written");

    auto store = prefs_open("fuzz", "fuzz.prefs");
    VERIFY(store.has_value(), "A plain name opens a store");
    DeleteFile("ENV:fuzz/fuzz.prefs");
    prefs_load(*store);
    for (const PrefsNode& node : store->nodes) {
        if (!node.key.empty())
            VERIFY(prefs_get(*store, node.key).size() <= longest_prefs_value, "A value is longer than allowed");
    }
    prefs_get_int(*store, "width", 0);
    prefs_get_bool(*store, "sound", false);
    prefs_set(*store, "fuzzed", "yes");
    // Any value that is taken comes back as it was given, and adds no setting of its own.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string_view value = input.substr(0, input.find('\n'));
    const bool taken = prefs_set(*store, "given", value);
    const size_t settings = store->nodes.size();
    prefs_save(*store);

    auto again = prefs_open("fuzz", "fuzz.prefs");
    prefs_load(*again);
    VERIFY(prefs_get(*again, "fuzzed") == "yes", "A saved setting is read back");
    VERIFY(!taken || prefs_get(*again, "given") == value, "A saved value is read back as it was given");
    VERIFY(again->nodes.size() <= settings, "Saving made settings of a value");
    return 0;
}
