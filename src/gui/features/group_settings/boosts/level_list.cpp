/*
 * Builds the text of the boost window's list: a heading for each level still ahead, then what a
 * chat has at that level. gui_boost_level_lines first has count_colors sort the palette's colours
 * by the level they need, then last_level finds where the list ends, and features_at writes the
 * lines of one level at a time. The lines are cumulative, so a level repeats what lower levels
 * gave, with larger counts. Channels and groups share the code, and source.broadcast picks the
 * features, levels and texts. Nothing is kept between calls.
 */
#include "gui/features/group_settings/boosts/level_list.h"

#include "core/catalog.h"
#include "core/peer_appearance.h"
#include "core/service_kinds.h"
#include "texts/boosts.h"
#include "worker/protocol/administration.h"

#include <algorithm>
#include <array>

namespace {

/// The levels that the service usually asks, for when its configuration lacks one.
constexpr std::array<uint8_t, ChannelBoostInfo::feature_count> usual_levels = {
    4,  // channel_background_icon
    7,  // channel_profile_icon
    8,  // channel_emoji_status
    9,  // channel_wallpaper
    10, // channel_custom_wallpaper
    20, // channel_no_sponsored
    3,  // channel_autotranslation
    6,  // group_transcription
    4,  // group_emoji_stickers
    5,  // group_profile_icon
    8,  // group_emoji_status
    9,  // group_wallpaper
    10, // group_custom_wallpaper
};

// Stands in when the status gives no positive number of chat themes.
constexpr int32_t usual_background_count = 8;
// The counts need one element more than this, because index 0 holds the colours that need no
// level.
constexpr int32_t most_levels = 255;

/// How many colours of one half of the palette a chat has at each level, counted up to that level.
struct ColorCounts {
    // Each element counts the colours that first come at exactly that level; up_to makes the
    // running total.
    std::array<int32_t, most_levels + 1> at{};

    // A level outside 0 to 255 is dropped, so such a colour is neither counted nor able to
    // lengthen the list.
    void add(int level) {
        if (level >= 0 && level <= most_levels)
            ++at[static_cast<size_t>(level)];
    }
    // The sum includes `level` itself. With 7 colours at level 0, 2 at level 3 and 1 at level 5,
    // up_to(4) is 9 and up_to(5) is 10. A negative level gives 0.
    int32_t up_to(int32_t level) const {
        int32_t sum = 0;
        for (int32_t each = 0; each <= std::min(level, most_levels); ++each)
            sum += at[static_cast<size_t>(each)];
        return sum;
    }
    // Searches downwards and leaves out level 0, because colours that need no level give the same
    // result as no colours: 0.
    int32_t highest() const {
        for (int32_t level = most_levels; level > 0; --level) {
            if (at[static_cast<size_t>(level)] != 0)
                return level;
        }
        return 0;
    }
};

struct Counts {
    ColorCounts link_styles;
    ColorCounts name_colors;
    ColorCounts cover_colors;
};

// Without a palette all counts stay 0. Then Lines::counted writes no colour lines and highest()
// returns 0, so the list still works from the features alone.
Counts count_colors(const BoostLevelSource& source) {
    Counts counts;
    if (!source.palette)
        return counts;
    const auto level_of = [&](const ColorOption& option) {
        return source.broadcast ? option.channel_min_level : option.group_min_level;
    };
    for (const ColorOption& option : source.palette->name.by_id) {
        if (!option.present)
            continue;
        counts.link_styles.add(level_of(option));
        // An option with fewer than two light colours counts both as a link style and as a name
        // colour; one with more counts only as a link style.
        if (option.light_name.count < 2)
            counts.name_colors.add(level_of(option));
    }
    // The lowest level above 0 that a present cover colour asks for; 0 means that none was found.
    // It has to be known before the counting loop below, hence two passes.
    int lowest = 0;
    for (const ColorOption& option : source.palette->profile.by_id) {
        if (option.present && level_of(option) != 0)
            lowest = lowest == 0 ? level_of(option) : std::min<int>(lowest, level_of(option));
    }
    for (size_t id = 0; id < source.palette->profile.by_id.size(); ++id) {
        const ColorOption& option = source.palette->profile.by_id[id];
        if (!option.present)
            continue;
        // The chat's own colour counts from level 0; any other needs at least `lowest`, even when
        // its option says 0. With options at 0, 5 and 3, `lowest` is 3 and they count at 3, 5 and
        // 3; if the first is the chat's own, it counts at 0.
        const bool own = static_cast<int>(id) == source.default_profile_color;
        counts.cover_colors.add(own ? 0 : std::max<int>(level_of(option), lowest));
    }
    return counts;
}

int32_t level_of(const ChannelBoostInfo& status, BoostFeature feature) {
    return gui_boost_feature_level(status, static_cast<int>(feature));
}

// Gathers the lines of a single level in the order of the calls, which is the order on screen.
class Lines {
public:
    explicit Lines(int32_t level) : m_level(level) {}

    /// A feature that every level from `from` on has.
    void from(int32_t from, Icon icon, TextId text) {
        if (m_level >= from)
            m_lines.push_back({.icon = icon, .text = std::string(cat_text(text))});
    }
    /// A feature with a number, shown while the number is above 0.
    void counted(int32_t count, Icon icon, TextId one, TextId many) {
        // This does not look at m_level. A caller whose number depends on a level must pass the
        // count for that level or test the level first.
        if (count > 0)
            m_lines.push_back({.icon = icon, .text = cat_format(count == 1 ? one : many, count)});
    }

    // Moves the lines out, so it must be the last call on the object.
    std::vector<BoostLevelLine> take() { return std::move(m_lines); }

private:
    int32_t m_level;
    std::vector<BoostLevelLine> m_lines;
};

std::vector<BoostLevelLine> features_at(const BoostLevelSource& source, const Counts& counts, int32_t level) {
    const ChannelBoostInfo& status = source.status;
    const bool channel = source.broadcast;
    const int32_t backgrounds = status.chat_themes > 0 ? status.chat_themes : usual_background_count;
    Lines lines(level);
    // Asked for groups too, with the channel's feature number.
    lines.from(level_of(status, BoostFeature::channel_no_sponsored), Icon::boost_no_ads, Text::boosts_no_ads);
    lines.from(
        level_of(status, channel ? BoostFeature::channel_custom_wallpaper : BoostFeature::group_custom_wallpaper),
        Icon::boost_custom_background,
        channel ? Text::boosts_channel_custom_background : Text::boosts_group_custom_background);
    // The number of backgrounds is the same at every level, so the level is tested here before
    // counted() is called.
    if (level >= level_of(status, channel ? BoostFeature::channel_wallpaper : BoostFeature::group_wallpaper))
        lines.counted(backgrounds, Icon::boost_backgrounds,
                      channel ? Text::boosts_channel_background : Text::boosts_group_background,
                      channel ? Text::boosts_channel_backgrounds : Text::boosts_group_backgrounds);
    lines.from(level_of(status, channel ? BoostFeature::channel_emoji_status : BoostFeature::group_emoji_status),
               Icon::boost_emoji_status, Text::boosts_emoji_statuses);
    lines.from(level_of(status, channel ? BoostFeature::channel_profile_icon : BoostFeature::group_profile_icon),
               Icon::boost_cover_logo, channel ? Text::boosts_channel_cover_logo : Text::boosts_group_cover_logo);
    lines.counted(counts.cover_colors.up_to(level), Icon::boost_cover_colors,
                  channel ? Text::boosts_channel_cover_color : Text::boosts_group_cover_color,
                  channel ? Text::boosts_channel_cover_colors : Text::boosts_group_cover_colors);
    if (channel) {
        lines.from(level_of(status, BoostFeature::channel_background_icon), Icon::boost_link_logo,
                   Text::boosts_link_logo);
        lines.counted(counts.link_styles.up_to(level), Icon::boost_link_styles, Text::boosts_link_style,
                      Text::boosts_link_styles);
        lines.counted(counts.name_colors.up_to(level), Icon::boost_name_colors, Text::boosts_name_color,
                      Text::boosts_name_colors);
        // The level itself is the number: level 3 gives three custom reactions and three stories
        // per day.
        lines.counted(level, Icon::boost_reactions, Text::boosts_custom_reaction, Text::boosts_custom_reactions);
        lines.counted(level, Icon::boost_stories, Text::boosts_story_per_day, Text::boosts_stories_per_day);
        lines.from(level_of(status, BoostFeature::channel_autotranslation), Icon::translate,
                   Text::boosts_autotranslation);
    } else {
        lines.counted(level, Icon::boost_stories, Text::boosts_story_per_day, Text::boosts_stories_per_day);
        lines.from(level_of(status, BoostFeature::group_transcription), Icon::boost_transcription,
                   Text::boosts_voice_to_text);
        lines.from(level_of(status, BoostFeature::group_emoji_stickers), Icon::boost_emoji_pack,
                   Text::boosts_emoji_pack);
    }
    return lines.take();
}

/// The highest level at which something new comes, and at least the one without ads.
int32_t last_level(const BoostLevelSource& source, const Counts& counts) {
    const bool channel = source.broadcast;
    int32_t last = level_of(source.status, BoostFeature::channel_no_sponsored);
    for (size_t feature = 0; feature < ChannelBoostInfo::feature_count; ++feature) {
        // Relies on the order of BoostFeature: channel features come first and end with
        // channel_autotranslation, and the group ones follow. A new channel feature placed after
        // that one would be taken for a group's.
        const bool of_channels = feature <= static_cast<size_t>(BoostFeature::channel_autotranslation);
        if (of_channels == channel || feature == static_cast<size_t>(BoostFeature::channel_no_sponsored))
            last = std::max(last, gui_boost_feature_level(source.status, static_cast<int>(feature)));
    }
    last = std::max(last, counts.cover_colors.highest());
    // Groups get no lines for link styles and name colours, so these must not lengthen a group's
    // list.
    if (channel)
        last = std::max({last, counts.link_styles.highest(), counts.name_colors.highest()});
    return last;
}

} // namespace

int32_t gui_boost_feature_level(const ChannelBoostInfo& status, int feature) {
    // A negative number turns into a huge index here, so the one test below catches it as well and
    // returns 0.
    const auto index = static_cast<size_t>(feature);
    if (index >= status.level_minima.size())
        return 0;
    return status.level_minima[index] != 0 ? status.level_minima[index] : usual_levels[index];
}

std::vector<BoostLevelLine> gui_boost_level_lines(const BoostLevelSource& source) {
    const Counts counts = count_colors(source);
    // At level 4 with a next level the list starts at 5; without one it starts at 4. The loop
    // below never starts under 1, and if the start is past `last` the result is empty.
    const int32_t first = source.status.level + (source.status.next_level > 0 ? 1 : 0);
    const int32_t last = last_level(source, counts);
    std::vector<BoostLevelLine> lines;
    for (int32_t level = std::max(first, 1); level <= last; ++level) {
        // Only the first heading finds the list empty, so only that one gets the "unlocks"
        // wording.
        const TextId heading = lines.empty() ? Text::boosts_level_unlocks : Text::level_n;
        lines.push_back({.is_level = true, .text = cat_format(heading, level)});
        std::vector<BoostLevelLine> features = features_at(source, counts, level);
        lines.insert(lines.end(), std::make_move_iterator(features.begin()), std::make_move_iterator(features.end()));
    }
    return lines;
}
