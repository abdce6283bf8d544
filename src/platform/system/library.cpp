#include "platform/system/library.h"

#include "platform/system/charset.h"
#include "platform/system/environment.h"

#include <openssl/crypto.h>

namespace {

/// Sockets and OpenSSL are linked in and called directly, so their interfaces only say that they are there.
std::unique_ptr<Interface> make_plain_interface() {
    return std::make_unique<Interface>();
}

} // namespace

LibraryBase OpenLibrary(std::string_view name, unsigned version) {
    const Library libraries[] = {
        {"bsdsocket.library", 4, 0, host_system_name() + " sockets", make_plain_interface},
        {"amisslmaster.library", 5, 0, OpenSSL_version(OPENSSL_VERSION), make_plain_interface},
        {"codesets.library", 6, 0, "iconv", make_codesets_interface},
    };
    for (const Library& library : libraries) {
        if (library.name == name && library.version >= version)
            return std::make_unique<Library>(library);
    }
    return nullptr;
}

std::unique_ptr<Interface> GetInterface(const Library& library) {
    return library.make_interface ? library.make_interface() : nullptr;
}
