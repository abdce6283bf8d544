#include "core/service_kinds.h"
#include "gui/app/registry.h"
#include "gui/features/group_settings/boosts/level_list.h"
#include "gui/session/option_bytes.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/chat_info.h"

#include <gtest/gtest.h>

namespace {

constexpr auto autotranslation = static_cast<size_t>(BoostFeature::channel_autotranslation);
constexpr auto wallpaper = static_cast<size_t>(BoostFeature::group_wallpaper);
constexpr auto no_ads = static_cast<size_t>(BoostFeature::channel_no_sponsored);

TEST(OptionBytes, AReportThatLeavesAByteOutKeepsTheOneKnown) {
    // What is kept belongs to one run of the program, which makes it as new when it ends, as this test's does.
    Registry app;
    register_option_bytes(app);
    ChatMemberSummary summary;
    summary.boost_levels[autotranslation] = 5;
    summary.boost_levels[wallpaper] = 9;
    gui_take_option_bytes(summary.boost_levels);
    EXPECT_EQ(summary.boost_levels[autotranslation], 5);
    EXPECT_EQ(gui_option_byte(BoostFeature::group_wallpaper), 9);
    EXPECT_EQ(gui_option_byte(BoostFeature::channel_no_sponsored), 0) << "not reported yet";

    // The boost status knows only the level without ads; the summary's bytes stay and the status reads them.
    ChannelBoostInfo status{.level = 4, .level_start = 4, .boosts = 4, .next_level = 5};
    status.level_minima[no_ads] = 30;
    gui_take_option_bytes(status.level_minima);
    EXPECT_EQ(status.level_minima[autotranslation], 5);
    EXPECT_EQ(status.level_minima[wallpaper], 9);
    EXPECT_EQ(gui_boost_feature_level(status, static_cast<int>(no_ads)), 30);
    EXPECT_EQ(gui_boost_feature_level(status, static_cast<int>(autotranslation)), 5);

    // A later value that is not 0 replaces the kept one; a 0 never does.
    OptionBytes later{};
    later[wallpaper] = 7;
    gui_take_option_bytes(later);
    EXPECT_EQ(gui_option_byte(BoostFeature::group_wallpaper), 7);
    EXPECT_EQ(gui_option_byte(BoostFeature::channel_autotranslation), 5);
    EXPECT_EQ(gui_option_byte(BoostFeature::channel_no_sponsored), 30);
    EXPECT_EQ(later, gui_option_bytes());
}

} // namespace
