// The peer's colour at the right of a row: a pill with the name, or swatches.

#include "core/peer_colors.h"
#include "gui/draw/drawing_test.h"
#include "gui/windows/colors/name_chip.h"

#include <algorithm>

namespace {

// At a font of 13 a swatch is 20 wide; a one-stripe colour stands 14 from the right, a striped one 22.
constexpr Rect row{0, 0, 300, 40};
constexpr int pill_height = 17;

int count_of(const Sheet& sheet, Rgb colour) {
    int count = 0;
    for (int y = 0; y < row.height; ++y) {
        for (int x = 0; x < row.width; ++x)
            count += sheet.at(x, y) == colour ? 1 : 0;
    }
    return count;
}

struct ChipTest : testing::Test {
    ~ChipTest() override { peercolor_reset(); }
    DrawingState drawing;
};

TEST_F(ChipTest, APeerWithoutALookGetsAPillInItsDefaultColourCutToTheRoomItHas) {
    constexpr uint32_t key = 10; // colour 3
    const PeerColorSpec spec = peercolor_stripes(peercolor_index(key));
    const Rgb fill = peercolor_blend(spec.main, draw_color(Slot::panel_bg), spec.tint_alpha);

    Sheet whole({300, 40});
    const int left = peercolor_draw_name(whole.port, row, key, "Robin");
    EXPECT_LT(left, row.right() - 14 - pill_height);
    EXPECT_GT(count_of(whole, fill), 100) << "the pill's fill";

    // Too long a name fills the room it has and is cut.
    Sheet cut({300, 40});
    EXPECT_EQ(peercolor_draw_name(cut.port, {0, 0, 120, 40}, key, std::string(80, 'W')), 120 - 14 - 120);

    // Less room than the pill is high still gives a square pill, with no name in it.
    Sheet square({300, 40});
    EXPECT_EQ(peercolor_draw_name(square.port, {0, 0, 10, 40}, key, "Robin"), 10 - 14 - pill_height);
    const Rgb ink = spec.slot ? draw_color(*spec.slot) : spec.main;
    EXPECT_EQ(count_of(square, ink), 0);
}

TEST_F(ChipTest, AProfileColourGivesASecondSwatchInTheFirstsBiteOnlyWhereTheThemeHasIt) {
    ColorPalette table;
    table.profile.received = true;
    ColorOption& option = table.profile.by_id[5];
    option.present = true;
    option.light_profile.palette.count = 2;
    option.light_profile.palette.colors = {0x00C080, 0x2040F0, 0, 0};
    peercolor_set_table(table);
    PeerAppearance look;
    look.key = 42;
    look.color_index = 1;
    look.profile_color_index = 5;
    peercolor_store_peer(look);

    Sheet light({300, 40});
    const int first = row.right() - 14 - 20;
    EXPECT_EQ(peercolor_draw_name(light.port, row, 42, "Robin"), first - (20 - 5 + 1));
    EXPECT_GT(count_of(light, 0x00C080), 0);
    EXPECT_GT(count_of(light, 0x2040F0), 0);

    // The option has no colours for the dark theme: only the name's swatch is drawn.
    draw_set_theme(Theme::dark);
    Sheet dark({300, 40});
    peercolor_draw_name(dark.port, row, 42, "Robin");
    EXPECT_EQ(count_of(dark, 0x00C080), 0);
    EXPECT_GE(dark.painted().x, first) << "nothing left of the name's swatch";
    EXPECT_GT(dark.painted().width, 10);
}

} // namespace
