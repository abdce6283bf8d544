/*
 * Reads and changes the process's environment variables, and describes the host from uname, /proc
 * and /sys. GetVar and SetVar share one reader-writer lock; the host functions keep no state and
 * ask the system afresh at each call.
 */
#include "platform/system/environment.h"

#include "base/ascii.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <mutex>
#include <shared_mutex>
#include <sys/utsname.h>

namespace {

/// The C library changes the list of variables in place, or moves it: a reader on another thread may miss a variable
/// or read freed memory while it does.
std::shared_mutex& variables_lock() {
    // Made at first use, so that a static object's constructor in another file can already call
    // GetVar.
    static std::shared_mutex lock;
    return lock;
}

utsname host_names() {
    utsname names{};
    uname(&names);
    return names;
}

} // namespace

std::optional<std::string> GetVar(std::string_view name) {
    const std::string key(name);
    // Held until the return: getenv points into the environment itself, and the text is copied out
    // before the lock goes.
    const std::shared_lock reading(variables_lock());
    const char* value = std::getenv(key.c_str());
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

void SetVar(std::string_view name, std::string_view value) {
    const std::unique_lock writing(variables_lock());
    if (value.empty())
        unsetenv(std::string(name).c_str());
    else
        setenv(std::string(name).c_str(), std::string(value).c_str(), 1);
    // The C library keeps the zone that it worked out from TZ, so a change needs tzset, which
    // reads the variable under the same lock.
    if (name == "TZ")
        tzset();
}

std::string host_system_name() {
    const utsname names = host_names();
    const std::string release = names.release;
    // "6.1.0-13" is searched from index 2, stops at the second dot and gives "6.1". Without a dot,
    // npos + 1 is 0 and the search starts at the front.
    const size_t after_minor = release.find_first_not_of("0123456789", release.find('.') + 1);
    return std::string(names.sysname) + ' ' + release.substr(0, after_minor);
}

std::string host_architecture() {
    return host_names().machine;
}

std::string host_processor_model() {
    std::ifstream processors("/proc/cpuinfo");
    for (std::string line; std::getline(processors, line);) {
        if (line.starts_with("model name"))
            return std::string(trim(std::string_view(line).substr(line.find(':') + 1)));
    }
    return {};
}

std::string host_product_name() {
    const auto first_line = [](const char* path) {
        std::ifstream file(path);
        std::string line;
        std::getline(file, line);
        return std::string(trim(line));
    };
    const std::string vendor = first_line("/sys/class/dmi/id/sys_vendor");
    const std::string product = first_line("/sys/class/dmi/id/product_name");
    // A product name that already begins with the maker stands alone, so the maker is not said
    // twice.
    if (product.empty() || vendor.empty() || product.starts_with(vendor))
        return product;
    return vendor + ' ' + product;
}

void debug_print(std::string_view text) {
    if (!text.empty())
        std::fwrite(text.data(), 1, text.size(), stderr);
}
