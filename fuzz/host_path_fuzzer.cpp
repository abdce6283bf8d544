// Host file names as the desktop hands them over (dropped files, the file requester, the folders of the desktop),
// spelt as program paths and back. A name that does not come back whole would open another file, or none.

#include "base/verify.h"
#include "platform/system/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string host = "/" + std::string(reinterpret_cast<const char*>(data), size);
    if (host.find('\0') != std::string::npos)
        return 0;
    const std::string program = program_path(host);
    VERIFY(host_path(program) == host, "A host path does not come back from its program spelling");
    VERIFY(program_path(host_path(program)) == program, "A program path does not come back from the host");
    return 0;
}
