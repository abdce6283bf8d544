/*
 * Keeps two lists of numbers from one start to the next, one for emoji pictures and one for the
 * masks of shapes, and has both made ahead from what was stored. Parsing goes through one helper
 * that reads a fixed count of integers from a line; each list then checks its own ranges before a
 * value reaches the drawing code.
 */
#include "gui/app/pictures_ahead.h"

#include "base/ascii.h"
#include "base/format.h"
#include "gui/app/ahead_list.h"

#include <array>

namespace {

constexpr std::string_view emoji_list_file = ahead_emoji_sizes;
constexpr std::string_view shape_list_file = ahead_shape_masks;
constexpr size_t largest_list = 64 << 10;
constexpr size_t most_pictures = 256;
constexpr size_t most_shapes = 64;
/// In half pixels: the largest mask is 160 pixels a side on an unscaled desktop, and no desktop scales beyond 4.
constexpr int largest_side = 2 * 160 * 4;

/// The numbers of a line of exactly `N` of them.
template <size_t N>
std::optional<std::array<int, N>> parse_numbers(std::string_view line) {
    std::array<int, N> numbers{};
    for (size_t index = 0; index < N; ++index) {
        // Each number but the last ends at a space, and the last takes all the rest. With two
        // numbers, "5 32" is cut into "5" and "32"; "5" fails for want of a space, and "5 32 7"
        // leaves "32 7", which is not one integer.
        const size_t gap = index + 1 < N ? line.find(' ') : line.size();
        if (gap == std::string_view::npos)
            return std::nullopt;
        const std::optional<int> number = parse_integer<int>(line.substr(0, gap));
        if (!number)
            return std::nullopt;
        numbers[index] = *number;
        // After the last number there is no space to skip, so the `min` stops the removal at the
        // end of the line.
        line.remove_prefix(std::min(gap + 1, line.size()));
    }
    return numbers;
}

} // namespace

std::string pictures_ahead_format_emoji(std::span<const EmojiPictureKey> pictures) {
    std::string text;
    for (const EmojiPictureKey& picture : pictures)
        text += format_text("%d %d\n", int{picture.emoji}, picture.size);
    return text;
}

std::vector<EmojiPictureKey> pictures_ahead_parse_emoji(std::string_view text) {
    return ahead_parse_lines<EmojiPictureKey>(text, most_pictures, [](std::string_view line) {
        const auto numbers = parse_numbers<2>(line);
        // The emoji's number is checked while it is still an `int`, so that 70000 is refused
        // instead of being cast to some other emoji.
        const bool sound = numbers && (*numbers)[0] >= 0 && (*numbers)[0] <= 0xFFFF
                           && (*numbers)[1] >= smallest_emoji_picture && (*numbers)[1] <= largest_emoji_picture;
        return sound ? std::optional(EmojiPictureKey{static_cast<EmojiNumber>((*numbers)[0]), (*numbers)[1]})
                     : std::nullopt;
    });
}

std::string pictures_ahead_format_shapes(std::span<const SmoothShape> shapes) {
    std::string text;
    // An angle that is not set is written as -1, which no real angle uses as parsing takes 0 and
    // above for one.
    for (const SmoothShape& shape : shapes)
        text += format_text("%d %d %d %d %d %d %d\n", shape.box.x, shape.box.y, shape.box.width, shape.box.height,
                            shape.radius, shape.thickness, shape.angle.value_or(-1));
    return text;
}

std::vector<SmoothShape> pictures_ahead_parse_shapes(std::string_view text) {
    return ahead_parse_lines<SmoothShape>(text, most_shapes, [](std::string_view line) -> std::optional<SmoothShape> {
        const auto numbers = parse_numbers<7>(line);
        if (!numbers)
            return std::nullopt;
        const auto [x, y, width, height, radius, thickness, angle] = *numbers;
        // Neither radius nor thickness may pass half the shorter side: a box of 40 by 20 allows 10
        // of each, and 11 drops the line.
        const int half_shorter = std::min(width, height) / 2;
        const bool sound = (x == 0 || x == 1) && (y == 0 || y == 1) && width > 0 && width <= largest_side && height > 0
                           && height <= largest_side && radius >= 0 && radius <= half_shorter && thickness >= 0
                           && thickness <= half_shorter && angle >= -1 && angle <= SmoothShape::full_turn;
        if (!sound)
            return std::nullopt;
        return SmoothShape{.box = {x, y, width, height},
                           .radius = radius,
                           .thickness = thickness,
                           .angle = angle >= 0 ? std::optional(angle) : std::nullopt};
    });
}

void pictures_ahead_make() {
    txt_emoji_pictures_ahead(pictures_ahead_parse_emoji(ahead_read_list(emoji_list_file, largest_list)));
    draw_shapes_ahead(pictures_ahead_parse_shapes(ahead_read_list(shape_list_file, largest_list)));
}

void pictures_ahead_store() {
    const std::vector<EmojiPictureKey> pictures = txt_emoji_pictures_kept();
    // Here the end of the list is kept when it is too long: of 300 pictures the last 256 are
    // stored. The shapes below are cut in the same way.
    ahead_store_list(emoji_list_file,
                     pictures_ahead_format_emoji(std::span(pictures).last(std::min(pictures.size(), most_pictures))));
    const std::vector<SmoothShape> shapes = draw_kept_shapes();
    ahead_store_list(shape_list_file,
                     pictures_ahead_format_shapes(std::span(shapes).last(std::min(shapes.size(), most_shapes))));
}
