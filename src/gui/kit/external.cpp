/*
 * Passes links, files and copied text to the desktop, and decides how a link is presented first. A
 * caller can test a link with `gui_link_opens_unasked`, and use `gui_offer_link` where a question
 * is needed; that one shortens the address for display only and opens the full one. Copying counts
 * as done once the clipboard gives the same text back.
 */
#include "gui/kit/external.h"

#include "base/ascii.h"
#include "base/format.h"
#include "base/text_cut.h"
#include "core/opener.h"
#include "core/text_encoding.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/clipboard.h"
#include "texts/kit.h"
#include "texts/program.h"

#include <algorithm>

namespace {

constexpr size_t longest_shown_link = 160;

constexpr std::string_view web_schemes[] = {"https://", "http://"};
constexpr std::string_view unasked_schemes[] = {"https://", "http://", "mailto:"};

bool has_scheme_of(std::string_view address, std::span<const std::string_view> schemes) {
    return std::ranges::any_of(schemes,
                               [&](std::string_view scheme) { return starts_with_ignoring_case(address, scheme); });
}

/// A web address as a reader compares it: without its scheme and a closing "/", in any case.
std::string_view without_scheme(std::string_view address) {
    address = trim(address);
    for (const std::string_view scheme : web_schemes) {
        if (starts_with_ignoring_case(address, scheme))
            address.remove_prefix(scheme.size());
    }
    while (address.ends_with('/'))
        address.remove_suffix(1);
    return address;
}

/// The end of `text` in at most `size` bytes, without splitting a character.
std::string_view last_of(std::string_view text, size_t size) {
    // Whole characters are dropped from the front, so the result can be a little shorter than
    // `size`.
    while (text.size() > size)
        text.remove_prefix(txt_next_unit(text).size);
    return text;
}

} // namespace

bool open_url(std::string_view url) {
    return open_address(txt_to_utf8(url));
}

bool gui_link_opens_unasked(std::string_view address, std::string_view shown) {
    if (!has_scheme_of(address, unasked_schemes))
        return false;
    return shown.empty() || equals_ignoring_case(without_scheme(shown), without_scheme(address));
}

std::string gui_shown_address(std::string_view address) {
    if (address.size() <= longest_shown_link)
        return std::string(address);
    const size_t scheme_end = address.find("://");
    // Without "://" the host is taken to begin at the first byte.
    const size_t host_start = scheme_end == std::string_view::npos ? 0 : scheme_end + 3;
    const size_t host_end = std::min(address.find_first_of("/?#", host_start), address.size());
    const std::string_view scheme = address.substr(0, host_start);
    const std::string_view host = address.substr(host_start, host_end - host_start);
    const size_t room = longest_shown_link - std::min(scheme.size(), longest_shown_link);
    if (host.size() > room)
        return format_text("%s...%s%s", scheme, last_of(host, room), host_end < address.size() ? "..." : "");
    // The host is no longer than `room` here, so this subtraction cannot wrap either.
    return format_text("%s%s%s...", scheme, host, cut_text(address.substr(host_end), room - host.size()));
}

bool gui_offer_link(mui::Window* over, std::string_view address) {
    const std::string shown = gui_shown_address(address);
    // Only the answer 1, the first button, goes on to open the address.
    return Requester_Message(over, {}, cat_text(Text::program_name), cat_text(Text::open_button_link_buttons),
                             cat_text(Text::open_button_link_question), shown)
               == 1
           && open_url(address);
}

bool show_file(std::string_view path) {
    return view_file(path);
}

bool gui_open_with_default_tool(std::string_view path) {
    return view_file(path); // The desktop's opener knows the tool for each type.
}

bool gui_copy_message_text(std::string_view text) {
    if (text.empty())
        return false;
    TextEdit_ClipWriteText(text);
    // Reading the clipboard back shows whether the write took effect; the comparison is in UTF-8,
    // hence the conversion.
    return clipboard_read_text() == txt_to_utf8(text);
}

bool gui_copy_link(std::string_view link, ListPanel& list) {
    if (!gui_copy_message_text(link))
        return false;
    list.set(MUIA_ListPanel_InfoText, cat_text(Text::link_copied));
    return true;
}
