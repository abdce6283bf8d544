#include "core/opener.h"

#include "base/ascii.h"
#include "core/service_settings.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/programs.h"

#include <algorithm>

namespace {

constexpr std::string_view schemes[] = {"http://", "https://", "ftp://", "mailto:", "tel:", "tg:"};

/// Desktops run these even when they are not marked as programs.
constexpr std::string_view launcher_endings[] = {".desktop", ".jar", ".exe", ".msi", ".bat", ".appimage"};

} // namespace

bool open_address(std::string_view address) {
    const auto has_scheme = [&](std::string_view scheme) { return starts_with_ignoring_case(address, scheme); };
    if (std::ranges::none_of(schemes, has_scheme) || std::ranges::any_of(address, is_control))
        return false;
    return start_program({service_settings().opener, std::string(address)});
}

bool view_file(std::string_view path) {
    const auto has_ending = [&](std::string_view ending) { return ends_with_ignoring_case(path, ending); };
    const std::optional<FileInfo> file = Examine(path);
    if (!file || file->is_executable || std::ranges::any_of(launcher_endings, has_ending))
        return false;
    return start_program({service_settings().opener, host_path(path)});
}
