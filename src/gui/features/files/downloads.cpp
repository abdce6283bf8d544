#include "gui/session/downloads.h"
#include "base/ascii.h"
#include "core/catalog.h"
#include "gui/app/preferences.h"
#include "gui/app/registry.h"
#include "gui/features/files/files_state.h"
#include "gui/kit/external.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "picture/probe.h"
#include "platform/system/paths.h"
#include "texts/files.h"

#include <algorithm>

namespace {

constexpr std::string_view no_warning_key = "NoWarnExt";
constexpr std::string_view address_warning_key = "IpRevealWarn";
constexpr size_t longest_extension = 23;
constexpr size_t longest_extension_list = 511;

/// Opening these may fetch something from the network, and so tell the file's maker where the user is.
constexpr std::string_view address_revealing[] = {"htm",   "html", "svg", "m4v", "m3u",  "m3u8",
                                                  "xhtml", "xml",  "kml", "kmz", "xspf", "wpl"};

/// Pictures that open at once: the content must look like one and the name must say so too, so that a page or a
/// drawing that starts like a picture still asks.
constexpr std::string_view raster_pictures[] = {"jpg", "jpeg", "png", "gif", "bmp", "webp", "iff", "ilbm"};

bool is_listed(std::span<const std::string_view> list, std::string_view extension) {
    return std::ranges::find(list, extension) != list.end();
}

bool is_plain_picture(std::string_view path, const std::optional<std::string>& extension) {
    return extension && is_listed(raster_pictures, *extension) && img_probe(path).has_value();
}

bool asked_to_open(RequesterCheck& check, std::string_view question) {
    const std::string_view title = cat_text(Text::program_name);
    return Requester_Run(gui_main_window(), {}, title, cat_text(Text::open_file_buttons), question,
                         std::span(&check, check.label.empty() ? 0 : 1))
           == 1;
}

bool may_reveal_address() {
    if (gui_prefs_get(address_warning_key).starts_with('0'))
        return true;
    RequesterCheck check{cat_text(Text::dont_ask_again)};
    if (!asked_to_open(check, cat_text(Text::open_reveals_address)))
        return false;
    if (check.checked)
        gui_prefs_store(address_warning_key, "0");
    return true;
}

bool extension_is_trusted(std::string_view extension) {
    const std::string list = format_text(" %s ", gui_prefs_get(no_warning_key));
    return list.find(format_text(" .%s ", extension)) != std::string::npos;
}

void trust_extension(std::string_view extension) {
    const std::string_view list = gui_prefs_get(no_warning_key);
    std::string longer = list.empty() ? format_text(".%s", extension) : format_text("%s .%s", list, extension);
    if (longer.size() <= longest_extension_list)
        gui_prefs_store(no_warning_key, longer);
}

bool may_open(std::string_view path, const std::optional<std::string>& extension) {
    if (extension && is_listed(address_revealing, *extension))
        return may_reveal_address();
    if (extension && extension_is_trusted(*extension))
        return true;
    if (!extension) {
        RequesterCheck none{};
        return asked_to_open(none, cat_format(Text::open_file_named, std::string(FilePart(path))));
    }
    RequesterCheck check{cat_text(Text::remember_extension)};
    if (!asked_to_open(check, cat_format(Text::open_file_with_extension, "." + *extension)))
        return false;
    if (check.checked)
        trust_extension(*extension);
    return true;
}

/// A file that had to be fetched first opens by itself only when it is a picture; others wait for the next click.
void open_downloaded(DocumentKey, std::string_view path, FileWish wish) {
    if (wish == FileWish::none || path.empty())
        return;
    const std::optional<std::string> extension = gui_file_extension(FilePart(path), longest_extension);
    if (is_plain_picture(path, extension))
        gui_open_with_default_tool(path);
    else if (wish == FileWish::open_again && may_open(path, extension))
        gui_open_with_default_tool(path);
}

} // namespace

void register_downloads(Registry& app) {
    app.on(file_downloaded, open_downloaded);
}
