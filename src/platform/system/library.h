#pragma once

// The optional services of the platform, opened by name. Callers get their interfaces through core/interface_cache.h.

#include <memory>
#include <string>
#include <string_view>

/// What a library is called through. Making one can be costly.
struct Interface {
    virtual ~Interface() = default;
};

struct Library {
    std::string_view name;
    unsigned version = 0;
    unsigned revision = 0;
    std::string id_string;
    std::unique_ptr<Interface> (*make_interface)() = nullptr;
};

/// The library closes with it.
using LibraryBase = std::unique_ptr<const Library>;

/// Knows "bsdsocket.library", "amisslmaster.library" and "codesets.library". Null for others, or a later version.
LibraryBase OpenLibrary(std::string_view name, unsigned version);

/// Null when the library cannot serve.
std::unique_ptr<Interface> GetInterface(const Library& library);
