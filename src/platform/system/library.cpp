#include "platform/system/library.h"

#include "platform/system/charset.h"
#include "platform/system/environment.h"
#include "platform/system/openssl.h"

namespace {

/// Sockets and OpenSSL are called directly, so their interfaces only say that they are there.
std::unique_ptr<Interface> make_plain_interface() {
    return std::make_unique<Interface>();
}

struct Known {
    std::string_view name;
    unsigned version;
    std::string (*id_string)(); ///< asked only of the library that is opened: OpenSSL's would load OpenSSL
    std::unique_ptr<Interface> (*make_interface)();
};

constexpr Known known_libraries[] = {
    {"bsdsocket.library", 4, [] { return host_system_name() + " sockets"; }, make_plain_interface},
    {"amisslmaster.library", 5, [] { return std::string(libcrypto().OpenSSL_version(OPENSSL_VERSION)); },
     make_plain_interface},
    {"codesets.library", 6, [] { return std::string("iconv"); }, make_codesets_interface},
};

} // namespace

LibraryBase OpenLibrary(std::string_view name, unsigned version) {
    for (const Known& library : known_libraries) {
        if (library.name == name && library.version >= version)
            return std::make_unique<Library>(
                Library{library.name, library.version, 0, library.id_string(), library.make_interface});
    }
    return nullptr;
}

std::unique_ptr<Interface> GetInterface(const Library& library) {
    return library.make_interface ? library.make_interface() : nullptr;
}
