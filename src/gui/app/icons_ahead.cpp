/*
 * Writes the icon sizes that were drawn as lines of two numbers; the next start reads them back,
 * drops lines that fail the checks and has the rest rendered before they are asked for.
 */
#include "gui/app/icons_ahead.h"

#include "base/ascii.h"
#include "base/format.h"
#include "gui/app/ahead_list.h"

namespace {

constexpr std::string_view list_file = ahead_icon_sizes;
constexpr size_t largest_list = 16 << 10;
constexpr size_t most_icons = 512;
/// Beyond any font height that the program uses.
constexpr int largest_size = 1000;

} // namespace

std::string icons_ahead_format(std::span<const IconSize> sizes) {
    std::string text;
    for (const IconSize& drawn : sizes)
        text += format_text("%ld %ld\n", static_cast<long>(drawn.icon), static_cast<long>(drawn.size));
    return text;
}

std::vector<IconSize> icons_ahead_parse(std::string_view text) {
    return ahead_parse_lines<IconSize>(text, most_icons, [](std::string_view line) -> std::optional<IconSize> {
        // Both numbers are required: "12 24" is icon 12 at size 24, while "12" alone is refused
        // here.
        if (line.find(' ') == std::string_view::npos)
            return std::nullopt;
        const auto [icon_word, size_word] = split_once(line, ' ');
        const auto icon = parse_integer<int16_t>(icon_word);
        const auto size = parse_integer<int>(size_word);
        if (!icon || !size || *size <= 0 || *size > largest_size)
            return std::nullopt;
        return IconSize{static_cast<Icon>(*icon), *size};
    });
}

void icons_ahead_start() {
    const std::vector<IconSize> sizes = icons_ahead_parse(ahead_read_list(list_file, largest_list));
    if (!sizes.empty())
        icon_render_ahead(sizes);
}

void icons_ahead_store() {
    const std::vector<IconSize> drawn = icon_drawn_sizes();
    // Cut to the limit that parsing is given; the `min` keeps `first` within a list that is
    // shorter.
    ahead_store_list(list_file, icons_ahead_format(std::span(drawn).first(std::min(drawn.size(), most_icons))));
}
