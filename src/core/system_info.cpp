/*
 * Describes the program and its host in short texts: system name, device model and user agent. The
 * sys_os_name, sys_device_model and sys_user_agent texts are made on first use and kept until the
 * program ends, so their references stay valid. Each is cut to a fixed length in bytes.
 */
#include "core/system_info.h"

#include "base/format.h"
#include "platform/system/environment.h"

#include <algorithm>

namespace {

constexpr size_t longest_os_name = 47;
constexpr size_t longest_user_agent = 159;
constexpr size_t longest_device_model = 63;

/// What firmware says where its maker left the field to the vendor of the computer.
constexpr std::string_view placeholders[] = {"To be filled",   "System Product Name", "Default string",
                                             "Not Applicable", "System manufacturer", "O.E.M."};

// Matches anywhere in the name and minds case, so "To be filled by O.E.M." is caught. An empty
// name counts too.
bool is_placeholder(std::string_view name) {
    return name.empty() || std::ranges::any_of(placeholders, [&](std::string_view placeholder) {
               return name.find(placeholder) != std::string_view::npos;
           });
}

std::string_view or_else(std::string_view text, std::string_view fallback) {
    return text.empty() ? fallback : text;
}

} // namespace

std::string sys_version_line(std::string_view name, std::string_view version, std::string_view description,
                             std::string_view credit) {
    return format_text("%s %s - %s %s", name, version, description, credit);
}

std::string sys_detect_os() {
    return host_system_name().substr(0, longest_os_name);
}

const std::string& sys_os_name() {
    static const std::string name = sys_detect_os();
    return name;
}

// Without a usable product name the model is "PC" and the architecture; the cut applies to either
// form.
const std::string& sys_device_model() {
    static const std::string model = [] {
        const std::string product = host_product_name();
        return (is_placeholder(product) ? format_text("PC %s", host_architecture()) : product)
            .substr(0, longest_device_model);
    }();
    return model;
}

// The first call's arguments settle the text; later calls return it whatever they pass.
const std::string& sys_user_agent(std::string_view product, std::string_view version, std::string_view build) {
    static const std::string agent =
        format_text("%s/%s (%s; %s %s; build %s)", or_else(product, "Corv"), or_else(version, "0.0"), sys_os_name(),
                    host_architecture(), or_else(host_processor_model(), "unknown"), or_else(build, "0"))
            .substr(0, longest_user_agent);
    return agent;
}

// Drops each marking "_" and keeps the character after it: "_Save" gives "Save" and "a__b" gives
// "a_b". A lone "_" at the end vanishes.
std::string sys_strip_shortcut(std::string_view label) {
    std::string plain;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] != '_' || ++i < label.size())
            plain += label[i];
    }
    return plain;
}
