/*
 * Checks the colours that peers' names and stripes are drawn in. Records, the received table,
 * overrides and the theme are state shared by the whole program, so the fixture puts them back
 * after each test. A lookup combines them: an override leads to another peer's record, and the
 * theme picks the light or dark colours.
 */
#include "core/peer_colors.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

class PeerColors : public testing::Test {
protected:
    void TearDown() override {
        peercolor_reset();
        draw_set_theme(Theme::light);
    }
};

} // namespace

TEST_F(PeerColors, StoreReportsChangesAndReplacesTheOldest) {
    EXPECT_EQ(peercolor_store_peer({.key = 0}), PeerStored::nothing);
    for (uint32_t key = 1; key <= 512; ++key)
        ASSERT_EQ(peercolor_store_peer({.key = key}), PeerStored::added);
    // Storing an equal record again is no change, while a new status is one.
    EXPECT_EQ(peercolor_store_peer({.key = 1}), PeerStored::nothing);
    EXPECT_EQ(peercolor_store_peer({.key = 1, .status = {.title = "Cap"}}), PeerStored::changed);

    // The store is full at 512, so 513 takes the place of 1 and 514 that of 2. The change to 1
    // just before did not make it any younger.
    peercolor_store_peer({.key = 513});
    peercolor_store_peer({.key = 514});
    EXPECT_FALSE(peercolor_find_peer(1) || peercolor_find_peer(2));
    EXPECT_TRUE(peercolor_find_peer(3) && peercolor_find_peer(513) && peercolor_find_peer(514));
}

TEST_F(PeerColors, TheTableServesOnlyItsOwnHigherIds) {
    EXPECT_EQ(peercolor_stripes(8).slot, Slot::name_orange);

    ColorPalette table;
    table.name.received = true;
    table.name.by_id[6] = table.name.by_id[8] = {
        .present = true, .light_name = {2, {0xFF111111, 0x222222}}, .dark_name = {1, {0x333333}}};
    // Present but without colours, so id 9 keeps its built-in ones.
    table.name.by_id[9].present = true;
    peercolor_set_table(table);

    const PeerColorSpec spec = peercolor_stripes(8);
    // The top byte of 0xFF111111 is dropped. The colour is the table's and not the theme's, hence
    // the empty `slot` below.
    EXPECT_EQ(spec.main, 0x111111u);
    EXPECT_EQ(spec.stripe_count, 2);
    EXPECT_THAT(spec.stripe_alphas, ElementsAre(255, 255, 0));
    EXPECT_FALSE(spec.slot);
    EXPECT_EQ(peercolor_stripes(9).slot, Slot::name_purple);
    EXPECT_EQ(peercolor_stripes(70).main, 0xCD4073u);
    EXPECT_EQ(peercolor_stripes(70).stripe_alphas[0], 230);
    draw_set_theme(Theme::dark);
    EXPECT_THAT(peercolor_stripes(8).stripes, ElementsAre(0x333333, 0, 0));
}

TEST_F(PeerColors, RecordsCollectiblesAndTheOverride) {
    const CollectibleColor gift{.light_accent = 0xAA, .dark_accent = 0xBB, .light = {2, {1, 2}}, .gift_emoji = 9};
    peercolor_store_peer({.key = 10, .color_index = 5, .name_pattern_emoji = 7});
    peercolor_store_peer({.key = 11, .collectible = gift});

    EXPECT_EQ(peercolor_name_pen(10), Slot::avatar_blue);
    EXPECT_EQ(peercolor_name_pen(17), Slot::avatar_green);
    EXPECT_EQ(peercolor_for_peer(10).pattern_emoji, 7u);
    EXPECT_EQ(peercolor_for_peer(11).main, 0xAAu);

    draw_set_theme(Theme::dark);
    peercolor_set_override(10, 11);
    const PeerColorSpec spec = peercolor_for_peer(10);
    EXPECT_TRUE(spec.collectible);
    EXPECT_EQ(spec.main, 0xBBu);
    EXPECT_EQ(spec.gift_emoji, 9u);
    // The gift has no dark stripes, so the light ones serve in the dark theme too.
    EXPECT_THAT(spec.stripes, ElementsAre(1, 2, 0));
    peercolor_set_override(10, 0);
    EXPECT_EQ(peercolor_for_peer(10).slot, Slot::name_red);
}

TEST_F(PeerColors, Arithmetic) {
    // The weight is out of 255: red keeps 64 (0x40) and blue gets the other 191 (0xBF).
    EXPECT_EQ(peercolor_blend(0xFF0000, 0x0000FF, 64), 0x4000BFu);
    EXPECT_EQ(peercolor_contrast(0x000000, 0xFFFFFF), 2099u);
    EXPECT_EQ(peercolor_contrast(0xFFFFFF, 0x767676), 454u);
    EXPECT_TRUE(peercolor_is_light(0xB8B8B8));
    EXPECT_FALSE(peercolor_is_light(0xB7B7B7));
}
