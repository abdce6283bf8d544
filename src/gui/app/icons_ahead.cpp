#include "gui/app/icons_ahead.h"

#include "base/ascii.h"
#include "base/format.h"
#include "platform/system/files.h"

namespace {

constexpr std::string_view list_file = "icon_sizes.txt";
constexpr size_t largest_list = 16 << 10;
constexpr size_t most_icons = 512;
/// Beyond any font height that the program uses.
constexpr int largest_size = 1000;

std::string stored;

} // namespace

std::string icons_ahead_format(std::span<const IconSize> sizes) {
    std::string text;
    for (const IconSize& drawn : sizes)
        text += format_text("%ld %ld\n", static_cast<long>(drawn.icon), static_cast<long>(drawn.size));
    return text;
}

std::vector<IconSize> icons_ahead_parse(std::string_view text) {
    std::vector<IconSize> sizes;
    while (!text.empty() && sizes.size() < most_icons) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t gap = line.find(' ');
        if (gap == std::string_view::npos)
            continue;
        const auto icon = parse_integer<int16_t>(line.substr(0, gap));
        const auto size = parse_integer<int>(line.substr(gap + 1));
        if (icon && size && *size > 0 && *size <= largest_size)
            sizes.push_back({static_cast<Icon>(*icon), *size});
    }
    return sizes;
}

void icons_ahead_start() {
    const std::optional<Bytes> file = read_file(list_file, largest_list);
    stored = file ? std::string(text_of(*file)) : std::string();
    const std::vector<IconSize> sizes = icons_ahead_parse(stored);
    if (!sizes.empty())
        icon_render_ahead(sizes);
}

void icons_ahead_store() {
    const std::vector<IconSize> drawn = icon_drawn_sizes();
    std::string text = icons_ahead_format(std::span(drawn).first(std::min(drawn.size(), most_icons)));
    if (text != stored && write_file_atomically(list_file, bytes_of(text)))
        stored = std::move(text);
}
