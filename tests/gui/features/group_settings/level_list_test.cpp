/*
 * Checks which features gui_boost_level_lines lists under which boost level. The function yields a
 * flat run of headings and features; by_level sorts it into a map by heading, so that a test can
 * look into a single level. The first heading reads "Level 1 Unlocks:" and later ones just "Level
 * 3", and the keys used with the map must match these texts exactly.
 */
#include "core/peer_appearance.h"
#include "core/service_kinds.h"
#include "gui/features/group_settings/boosts/level_list.h"
#include "worker/protocol/administration.h"

#include <gmock/gmock.h>

namespace {

using testing::Contains;
using testing::Not;

/// The features listed under each heading, by the heading's text.
std::map<std::string, std::vector<std::string>> by_level(const std::vector<BoostLevelLine>& lines) {
    std::map<std::string, std::vector<std::string>> levels;
    std::string heading;
    for (const BoostLevelLine& line : lines) {
        if (line.is_level)
            heading = line.text;
        else
            levels[heading].push_back(line.text);
    }
    return levels;
}

ChannelBoostInfo at_level(int32_t level, bool top = false) {
    // A next level of 0 says that there is none above: at_level(20, true) is the top, while
    // at_level(0) leads to 1.
    return {.level = level, .level_start = level, .boosts = level, .next_level = top ? 0 : level + 1};
}

TEST(BoostLevels, AGroupListsFromItsNextLevelToTheOneWithoutAds) {
    const ChannelBoostInfo status = at_level(0);
    const std::vector<BoostLevelLine> lines = gui_boost_level_lines({status, false});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, "Level 1 Unlocks:");
    // The list starts at 1, the level after 0, and ends at 20, where ads can be switched off: 20
    // headings.
    EXPECT_EQ(std::ranges::count_if(lines, [](const BoostLevelLine& line) { return line.is_level; }), 20);
    // Not const, since operator[] is used below. It makes an empty list for a heading that is not
    // there, so a Not(Contains) check holds for a missing level too.
    auto levels = by_level(lines);
    EXPECT_THAT(levels["Level 1 Unlocks:"], Contains("1 Story Per Day"));
    EXPECT_THAT(levels["Level 3"], Not(Contains("Custom Emoji Pack")));
    EXPECT_THAT(levels["Level 4"], Contains("Custom Emoji Pack"));
    EXPECT_THAT(levels["Level 9"], Contains("8 Group Backgrounds")) << "eight when the service names no count";
    EXPECT_THAT(levels["Level 19"], Not(Contains("Switch Off Ads")));
    EXPECT_THAT(levels["Level 20"], Contains("Switch Off Ads"));
    EXPECT_THAT(levels["Level 20"], Not(Contains("Autotranslation of Messages"))) << "a channel's feature";
}

TEST(BoostLevels, TheServicesLevelsAndTheTopLevel) {
    ChannelBoostInfo status = at_level(20, true);
    // This 25 lies above the current level of 20 and so stretches the list up to 25.
    status.level_minima[static_cast<size_t>(BoostFeature::channel_autotranslation)] = 25;
    status.chat_themes = 1;
    const std::vector<BoostLevelLine> lines = gui_boost_level_lines({status, true});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().text, "Level 20 Unlocks:") << "at the top the current level comes first";
    auto levels = by_level(lines);
    EXPECT_THAT(levels["Level 24"], Not(Contains("Autotranslation of Messages")));
    EXPECT_THAT(levels["Level 25"], Contains("Autotranslation of Messages"));
    EXPECT_THAT(levels["Level 25"], Contains("1 Channel Background"));
    // Asks with contains, because operator[] would add the level it looks for.
    EXPECT_FALSE(levels.contains("Level 26")) << "nothing new comes after the highest";
}

TEST(BoostLevels, ColoursCountFromTheLevelThatEachNeeds) {
    ColorPalette palette;
    const auto option = [](uint8_t level, uint8_t light_colors) {
        ColorOption color{.present = true, .channel_min_level = level};
        for (uint8_t each = 0; each < light_colors; ++each)
            color.light_name.add(0x102030);
        return color;
    };
    palette.name.by_id[0] = option(0, 1);
    // Two light colours make a two-tone option: at level 5 it raises the styles from 1 to 2 but
    // adds no name colour.
    palette.name.by_id[1] = option(5, 2);
    palette.profile.by_id[0] = option(3, 1);
    palette.profile.by_id[1] = option(6, 1);
    palette.profile.by_id[2] = option(0, 1); // counts from the lowest level that any profile colour needs
    const ChannelBoostInfo status = at_level(0);
    auto levels = by_level(gui_boost_level_lines({status, true, &palette, 1}));
    EXPECT_THAT(levels["Level 1 Unlocks:"], Contains("1 Style for Links and Quotes"));
    EXPECT_THAT(levels["Level 1 Unlocks:"], Contains("1 Channel Name Color"));
    EXPECT_THAT(levels["Level 1 Unlocks:"], Contains("1 Color for Channel Cover")) << "the channel's own colour";
    // The option that needs 3 and the one with 0, which counts from 3 as well, join the channel's
    // own colour: 2 + 1 = 3. The option for level 6 is not among them yet.
    EXPECT_THAT(levels["Level 3"], Contains("3 Colors for Channel Cover"));
    EXPECT_THAT(levels["Level 5"], Contains("2 Styles for Links and Quotes"));
    EXPECT_THAT(levels["Level 5"], Contains("1 Channel Name Color")) << "two-tone colours are styles only";
}

} // namespace
