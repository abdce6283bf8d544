/*
 * Reads up to eight counts from a text; all start as -1, so stopping early leaves the rest
 * unknown: "3 0 x 7" gives 3, 0 and then six times -1.
 */
#include "gui/features/info_panel/media_counts.h"

#include "base/ascii.h"

MediaCounts parse_media_counts(std::string_view text) {
    MediaCounts counts;
    counts.fill(-1);
    for (int32_t& count : counts) {
        const size_t start = text.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        text.remove_prefix(start);
        const size_t end = std::min(text.find(' '), text.size());
        const std::optional<int32_t> number = parse_integer<int32_t>(text.substr(0, end));
        if (!number)
            break;
        count = *number;
        text.remove_prefix(end);
    }
    return counts;
}
