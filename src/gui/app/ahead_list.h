#pragma once

// The small text lists in the profile that one start leaves for the next, so that it can make ready ahead what the
// last one drew: a line an entry, its words parted by blanks. A line that does not read is left out, never an error:
// the lists are only hints.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The lists, in the profile's data folder. What they hold comes from what the chats showed: the characters and
/// emoji of their texts, the faces that drew them, the icons and shapes of their messages.
inline constexpr std::string_view ahead_font_files = "font_files.txt";
inline constexpr std::string_view ahead_glyph_sizes = "glyph_sizes.txt";
inline constexpr std::string_view ahead_icon_sizes = "icon_sizes.txt";
inline constexpr std::string_view ahead_emoji_sizes = "emoji_sizes.txt";
inline constexpr std::string_view ahead_shape_masks = "shape_masks.txt";
/// What the desktop's host measured of its own fonts.
inline constexpr std::string_view ahead_host_note = "host_note.txt";
inline constexpr std::array ahead_lists = {ahead_font_files,  ahead_glyph_sizes, ahead_icon_sizes,
                                           ahead_emoji_sizes, ahead_shape_masks, ahead_host_note};

/// The list's text, or an empty one when there is none or it is larger than `largest`; this run takes it as what the
/// disk holds. On any thread.
std::string ahead_read_list(std::string_view name, size_t largest);

/// Writes `text` as the list, unless the disk holds it already as far as this run knows: as it was read, or as it was
/// last written. A list that this run has not read is taken to be empty. Nothing is written while the lists are
/// dropped.
void ahead_store_list(std::string_view name, std::string text);

/// Deletes every list, and writes none until `ahead_keep_lists`: a profile under a passcode keeps nothing readable that
/// tells of the chats, and a log-out leaves nothing of the account. The next start without them is slower.
void ahead_drop_lists();
/// The lists are written again, from the next start that is over on: the profile has no passcode any longer.
void ahead_keep_lists();

/// At the end of a run, which forgets what it knew of the lists and whether it dropped them: a next run in the same
/// process, which may be on another profile, starts as a fresh process does.
void ahead_forget_lists();

/// The entries that `parse` makes of the lines of `text`, at most `most` of them; `parse` gives nothing for a line
/// to be left out.
template <typename Entry, typename Parse>
std::vector<Entry> ahead_parse_lines(std::string_view text, size_t most, Parse parse) {
    std::vector<Entry> entries;
    while (!text.empty() && entries.size() < most) {
        const size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (const std::optional<Entry> entry = parse(line))
            entries.push_back(*entry);
    }
    return entries;
}

/// The first `N` words of `line`, each of them not empty and ended by a blank; `line` keeps what follows them. Nothing
/// when it has fewer.
template <size_t N>
std::optional<std::array<std::string_view, N>> ahead_take_words(std::string_view& line) {
    std::array<std::string_view, N> words;
    for (std::string_view& word : words) {
        const size_t gap = line.find(' ');
        if (gap == std::string_view::npos || gap == 0)
            return std::nullopt;
        word = line.substr(0, gap);
        line.remove_prefix(gap + 1);
    }
    return words;
}
