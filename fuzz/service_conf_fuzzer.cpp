// The service settings that a user writes by hand.

#include "base/verify.h"
#include "core/service_settings.h"
#include "platform/system/files.h"
#include "scratch_home.h"

// Any content is a legal input, even an empty file, so the checks rest on what the reader falls
// back to.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchHome home;
    VERIFY(write_file(service_settings_path, {data, size}), "The settings cannot be written");
    const ServiceSettingsFile read = read_service_settings();
    VERIFY(!read.settings.link_hosts.empty(), "There is always a link host");
    for (int number = 1; number <= data_centre_count; ++number) {
        // A centre without an address passes; only an address with an empty host fails.
        if (const auto address = read.settings.data_centre(number))
            VERIFY(!address->host.empty(), "A data centre has a host");
    }
    return 0;
}
