// The name and profile colour window, where "Apply" sends exactly the change or nothing.

#include "core/palette.h"
#include "core/peer_colors.h"
#include "e2e/people/color_window_test.h"
#include "gui/draw/image_cache.h"
#include "gui/windows/colors/color_preview.h"

namespace {

using localdc::Json;

class ColorsTest : public ColorWindowTest {
protected:
    /// The parts draw no text on their swatches, so these count from the rows below them, given for a font of 13 and
    /// scaled.
    Point profile_swatch(int column) {
        const Rect row = locate("Add icons to Profile").box;
        const int part_left = row.x - scaled(60);
        const int grid_top = row.center().y - scaled(18 + 6 + 56);
        return {part_left + scaled(17) + column * scaled(43) + scaled(15), grid_top + scaled(13 + 15)};
    }

    /// A swatch of the Name page's grid, seven to a row, at a font of 13.
    Point name_swatch(int index) {
        const Rect part = box_of(colorwin_part(PartKind::name));
        return {part.x + scaled(17) + index % 7 * scaled(49) + scaled(18),
                part.y + scaled(13) + index / 7 * scaled(49) + scaled(18)};
    }

    const host::HeadlessWindow* picker_window() {
        for (const host::HeadlessWindow* window : desktop().windows()) {
            if (window->options().kind == host::WindowKind::popup && window->is_visible())
                return window;
        }
        return nullptr;
    }

    /// The middle of the picture list's cell in the first row, the picker being open: a cell is two lines of the font
    /// high, at most 32 unscaled pixels, and a third more.
    Point picker_cell(int column) {
        const Rect box = picker_window()->box();
        const int glyph = std::min(2 * screen().font().height(), scaled(32));
        const int pitch = glyph + glyph / 3;
        return {box.x + 1 + column * pitch + pitch / 2, box.y + 1 + pitch / 2};
    }

    /// A step of a loop that has yet to start, run once `ready` holds there.
    void once(std::function<bool()> ready, std::function<void()> action) {
        meanwhile([this, ready, action] {
            if (ready())
                action();
            else
                once(ready, action);
        });
    }

    Json me() {
        auto world = server.world();
        return world->users.at(localdc::first_account.id).profile;
    }
};

TEST_F(ColorsTest, AProfileColourIsSentOnceAndAnUnchangedChoiceSendsNothing) {
    open_colors();
    {
        // The tab track stands out by a shadow that fades over several pixels outside its edge: along the middle of
        // the tabs, from the part's left edge to the selected tab, a plain outline would shade a pixel or two.
        const Rect part = box_of(colorwin_part(PartKind::page_tabs));
        const int y = locate_in(colorwin_part(PartKind::page_tabs), "Profile").box.center().y;
        const Rgb background = pixel(Point{part.x + 1, y});
        int shaded = 0;
        for (int x = part.x + 1; x < part.right() && pixel(Point{x, y}) != Rgb{0xE3F1FA}; ++x)
            shaded += pixel(Point{x, y}) != background;
        EXPECT_GE(shaded, 5);
        EXPECT_LT(shaded, 20) << "the selected tab is reached";
    }
    screenshots("colors_profile", [&] { open_colors(); });
    EXPECT_FALSE(shows("Reset Profile Color"));
    click(profile_swatch(2));
    await([&] { return shows("Reset Profile Color"); });
    screenshot("colors_profile_chosen");
    server.forget_requests();
    click("APPLY STYLE");
    const Json sent = request_of("account.updateColor");
    EXPECT_TRUE(sent.value("for_profile", false));
    EXPECT_EQ(sent["color"]["color"], 2);
    await([&] { return !has_window("Color preview"); });
    await([&] { return me().contains("profile_color"); });
    EXPECT_EQ(me()["profile_color"]["color"], 2);

    // The same colour again: the window closes and nothing is sent.
    click("Your Name Color");
    await([&] { return has_window("Color preview") && shows("Reset Profile Color"); });
    server.forget_requests();
    click("APPLY STYLE");
    await([&] { return !has_window("Color preview"); });
    settle();
    EXPECT_TRUE(server.requests("account.updateColor").empty());
    EXPECT_TRUE(server.requests("account.updateEmojiStatus").empty());
}

TEST_F(ColorsTest, ANameColourAndItsPatternAreSentTogetherAndShowInTheProfile) {
    open_colors();
    click(locate_in(colorwin_part(PartKind::page_tabs), "Name").box.center());
    await_text("Add icons to replies");
    EXPECT_TRUE(shows("Off")) << "no pattern yet";
    screenshots("colors_name", [&] {
        open_colors();
        click(locate_in(colorwin_part(PartKind::page_tabs), "Name").box.center());
    });
    // The patterns are on their way as the window opens; the chooser waits for them.
    await_worker();
    click(name_swatch(3));

    once([&] { return picker_window() != nullptr; },
         [&] {
             screenshot("colors_pattern_chooser");
             click(picker_cell(2));
         });
    click("Add icons to replies");
    await([&] { return !shows("Off"); });
    const uint64_t pattern = colorwin_state().choice.name_pattern_id;
    ASSERT_NE(pattern, 0u);
    EXPECT_EQ(pattern, static_cast<uint64_t>(colorwin_state().patterns.emojis[2].id));
    screenshot("colors_name_chosen");

    server.forget_requests();
    click("APPLY STYLE");
    const Json sent = request_of("account.updateColor");
    EXPECT_FALSE(sent.value("for_profile", false));
    EXPECT_EQ(sent["color"]["color"], 3);
    EXPECT_EQ(sent["color"]["background_emoji_id"], pattern);
    await([&] { return !has_window("Color preview"); });
    await([&] { return me().contains("color"); });
    EXPECT_EQ(me()["color"]["color"], 3);
    EXPECT_EQ(me()["color"]["background_emoji_id"], pattern);
    EXPECT_TRUE(server.requests("account.updateEmojiStatus").empty());

    // The Info window's row draws the name in its new colour.
    const PeerColorSpec spec = peercolor_stripes(3);
    const Rgb ink = spec.slot ? draw_color(*spec.slot) : spec.main;
    const Rect row = locate("Your Name Color").box;
    const Rect right_of_row{row.right(), row.y - scaled(8), scaled(400), row.height + scaled(16)};
    await([&] { return count_pixels(right_of_row, ink) > 0; });

    // Opened again, the window starts from what the service keeps: the pattern is there, and Apply sends nothing.
    click("Your Name Color");
    await([&] { return has_window("Color preview"); });
    click(locate_in(colorwin_part(PartKind::page_tabs), "Name").box.center());
    await_text("Add icons to replies");
    EXPECT_FALSE(shows("Off"));
    server.forget_requests();
    click("APPLY STYLE");
    await([&] { return !has_window("Color preview"); });
    settle();
    EXPECT_TRUE(server.requests("account.updateColor").empty());
}

// The profile's patterns are offered in the chosen profile colour, as they will show.
TEST_F(ColorsTest, TheProfilePatternsAreOfferedInTheChosenProfileColour) {
    open_colors();
    await_worker();
    click(profile_swatch(2));
    await([&] { return colorwin_state().choice.profile_color != no_color; });
    const ColorOption& option = peercolor_table()->profile.by_id.at(colorwin_state().choice.profile_color);
    const Rgb tint = option.light_profile.palette.colors[0] & 0xFFFFFF;
    ASSERT_GT(option.light_profile.palette.count, 0);
    once([&] { return picker_window() != nullptr; },
         [&] {
             EXPECT_GT(count_pixels(picker_window()->box(), tint), 0);
             EXPECT_EQ(count_pixels(picker_window()->box(), draw_color(Slot::accent_in)), 0);
             press_key(RAWKEY_ESC);
         });
    click("Add icons to Profile");
    settle();
}

TEST_F(ColorsTest, AGiftForSaleIsPricedAsTheGiftWindowWritesIt) {
    open_colors();
    await([&] { return colorwin_state().gift_types_loaded; });
    const mui::Area* gifts = colorwin_part(PartKind::gifts);
    if (!shows_in(gifts, "Paper Crane")) {
        const Point strip = point_in(gifts, scaled(300), scaled(12));
        drag(strip, strip - Point{scaled(200), 0});
    }
    click(locate_in(gifts, "Paper Crane").box.center());
    await([&] { return shows_in(gifts, "#4"); });
    EXPECT_TRUE(shows_in(gifts, "1,200")) << "the card's price";
    click(locate_in(gifts, "#4").box.center());
    await([&] { return colorwin_state().choice.buy_first[0]; });
    EXPECT_TRUE(shows_in(colorwin_part(PartKind::buttons), "1,200"));
    EXPECT_FALSE(shows_in(colorwin_part(PartKind::buttons), "1.200"));
}

// Choosing a gift adds "Reset Profile Color" above the gifts: the pane scrolls with it, so that the card stays under
// the pointer rather than slipping below the buttons.
TEST_F(ColorsTest, AChosenGiftStaysWhereItWasClicked) {
    open_colors();
    await([&] { return colorwin_state().gift_types_loaded; });
    const mui::Area* gifts = colorwin_part(PartKind::gifts);
    click(locate_in(gifts, "Desk Lamp").box.center());
    await([&] { return shows_in(gifts, "#12"); });
    // A window low enough that the cards lie at the bottom of a scrolled pane.
    resize_window({gifts->window()->box().width, scaled(560)});
    wheel(locate_in(gifts, "Desk Lamp").box.center(), 20);
    const Rect card = locate_in(gifts, "#12").box;
    click(card.center());
    await([&] { return colorwin_state().choice.profile_gift.has_value(); });
    EXPECT_EQ(locate_in(gifts, "#12").box, card);
}

/// Robin owns a collectible of the gift shop, which is no longer for sale.
class WornGiftTest : public ColorsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            for (auto& [id, user] : world->users) {
                Json& gifts = user.settings["gifts"];
                if (!gifts.is_array())
                    continue;
                for (auto gift = gifts.begin(); gift != gifts.end(); ++gift) {
                    if ((*gift)["id"] == paper_crane) {
                        Json owned = *gift;
                        owned.erase("resell_amount");
                        // It comes with a name colour of its own.
                        owned["peer_color"] = localdc::make("peerColorCollectible", {{"collectible_id", paper_crane},
                                                                                     {"gift_emoji_id", 0},
                                                                                     {"background_emoji_id", 0},
                                                                                     {"accent_color", 0x3B8CA8},
                                                                                     {"colors", {0x3B8CA8, 0x1E4D63}}});
                        gifts.erase(gift);
                        world->users.at(localdc::first_account.id).settings["gifts"].push_back(owned);
                        break;
                    }
                }
            }
        }
        ColorsTest::SetUp();
    }

    static constexpr int64_t paper_crane = 80'002;
};

TEST_F(WornGiftTest, AnOwnedGiftIsWornAsTheProfileCoverAndStaysWorn) {
    open_colors();
    await_text("1 of 500");
    click("1 of 500");
    await_text("WEAR COLLECTIBLE");
    screenshots("colors_gift_chosen", [&] {
        open_colors();
        await_text("1 of 500");
        click("1 of 500");
    });
    server.forget_requests();
    click("WEAR COLLECTIBLE");
    const Json sent = request_of("account.updateEmojiStatus");
    EXPECT_EQ(localdc::name_of(sent["emoji_status"]), "inputEmojiStatusCollectible");
    EXPECT_EQ(sent["emoji_status"]["collectible_id"], paper_crane);
    await([&] { return !has_window("Color preview"); });
    await([&] { return me().contains("emoji_status"); });
    EXPECT_EQ(me()["emoji_status"]["collectible_id"], paper_crane);
    EXPECT_EQ(me()["emoji_status"]["center_color"], 0x3B8CA8);

    // The Info window's row shows the cover's colour beside the name colour.
    const Rect row = locate("Your Name Color").box;
    const Rect right_of_row{row.right(), row.y - scaled(8), scaled(400), row.height + scaled(16)};
    await([&] { return count_pixels(right_of_row, 0x3B8CA8) > 0; });

    // Opened again, the gift is worn, and wearing it once more sends nothing.
    click("Your Name Color");
    await_text("WEAR COLLECTIBLE");
    server.forget_requests();
    click("WEAR COLLECTIBLE");
    await([&] { return !has_window("Color preview"); });
    settle();
    EXPECT_TRUE(server.requests("account.updateEmojiStatus").empty());

    // "Reset Profile Color" takes it off.
    click("Your Name Color");
    await_text("Reset Profile Color");
    click("Reset Profile Color");
    await_text("APPLY STYLE");
    click("APPLY STYLE");
    const Json taken_off = request_of("account.updateEmojiStatus");
    EXPECT_EQ(localdc::name_of(taken_off["emoji_status"]), "emojiStatusEmpty");
    await([&] { return !me().contains("emoji_status"); });
}

TEST_F(WornGiftTest, AGiftWithANameColourIsWornAsTheNameColour) {
    open_colors();
    click(locate_in(colorwin_part(PartKind::page_tabs), "Name").box.center());
    await_text("Add icons to replies");
    await([&] { return shows_in(colorwin_part(PartKind::gifts), "1 of 500"); });
    click(locate_in(colorwin_part(PartKind::gifts), "1 of 500").box.center());
    await([&] { return !shows("Add icons to replies"); });
    EXPECT_EQ(colorwin_state().choice.name_color, no_color) << "the gift's colours stand in for a swatch";
    screenshot("colors_name_gift");
    server.forget_requests();
    click("APPLY STYLE");
    const Json sent = request_of("account.updateColor");
    EXPECT_EQ(localdc::name_of(sent["color"]), "inputPeerColorCollectible");
    EXPECT_EQ(sent["color"]["collectible_id"], paper_crane);
    await([&] { return !has_window("Color preview"); });
    await([&] { return me().contains("color") && localdc::name_of(me()["color"]) == "peerColorCollectible"; });

    // Opened again on the Name page, the gift is the choice, and Apply sends nothing.
    click("Your Name Color");
    await([&] { return has_window("Color preview"); });
    click(locate_in(colorwin_part(PartKind::page_tabs), "Name").box.center());
    await([&] { return colorwin_state().page == ColorPage::name; });
    ASSERT_TRUE(colorwin_state().choice.name_gift.has_value());
    EXPECT_EQ(colorwin_state().choice.name_gift->id, paper_crane);
    server.forget_requests();
    click("APPLY STYLE");
    await([&] { return !has_window("Color preview"); });
    settle();
    EXPECT_TRUE(server.requests("account.updateColor").empty());
}

/// The colours of a part of the screen, pixel by pixel.
std::vector<Rgb> pixels_of(UiDriver& driver, Rect area) {
    std::vector<Rgb> colours;
    for (int y = area.y; y < area.bottom(); ++y) {
        for (int x = area.x; x < area.right(); ++x)
            colours.push_back(driver.pixel(Point{x, y}));
    }
    return colours;
}

/// Drives the colour window's animation one period at a time for as long as a sparkle can live, so that every sparkle
/// has been made anew on the way, and tells whether the pixels of `area` changed.
bool sparkles_move_in(UiDriver& driver, Rect area) {
    const std::vector<Rgb> before = pixels_of(driver, area);
    const int64_t start = colorwin_state().animation_clock;
    constexpr int64_t longest_life_ms = 3'000;
    while (colorwin_state().animation_clock - start <= longest_life_ms) {
        const int64_t ticked = colorwin_state().animation_clock;
        driver.advance(std::chrono::milliseconds(animation_period_ms));
        if (colorwin_state().animation_clock == ticked) {
            ADD_FAILURE() << "the animation does not tick";
            return false;
        }
        if (pixels_of(driver, area) != before)
            return true;
    }
    return false;
}

TEST_F(WornGiftTest, TheChosenGiftSparklesBesideTheNameAndPricesSparkleInTheGrid) {
    open_colors();
    await_text("1 of 500");
    click("1 of 500");
    await_text("WEAR COLLECTIBLE");
    ASSERT_TRUE(colorwin_state().header_animates) << "the gift's square lies in sight";
    const Rect square =
        colorwin_state().header_square.translated(colorwin_part(PartKind::profile)->window()->box().origin());
    EXPECT_TRUE(sparkles_move_in(*this, square)) << "the particles move";
    screenshot("colors_gift_sparkles");

    // A kind of gift on sale: its cards' prices sparkle, and the window stops ticking once closed.
    click(locate_in(colorwin_part(PartKind::gifts), "Desk Lamp").box.center());
    await_text("#12");
    ASSERT_FALSE(colorwin_state().cards.empty());
    const ShownCard& card = colorwin_state().cards.front();
    const Point window = colorwin_part(PartKind::gifts)->window()->box().origin();
    const Rect band =
        Rect{card.card.x + 4, card.label.y - 6, card.card.width - 8, card.label.height + 12}.translated(window);
    EXPECT_TRUE(sparkles_move_in(*this, band)) << "sparkles come and go round the price";
    screenshot("colors_gift_grid_sparkles");
    EXPECT_TRUE(shows_in(colorwin_part(PartKind::gifts), "350")) << "the price is drawn again over them";
    click_close_gadget();
    EXPECT_FALSE(colorwin_state().animation.is_running());
}

TEST_F(ColorsTest, GiftTabsBeyondTheEdgeFadeOutThere) {
    open_colors();
    await([&] { return colorwin_state().gift_types_loaded; });
    const mui::Area* gifts = colorwin_part(PartKind::gifts);
    await([&] { return shows_in(gifts, "Paper Crane"); });
    const Rect part = box_of(gifts);
    constexpr int fade = 40;
    constexpr int strip_height = 25;
    const Rect right_end{part.right() - fade + 4, part.y, fade - 4, strip_height};
    const Rgb back = pixel(Point{part.x + 2, part.y + 2});
    const auto drawn_in = [&](Rect area) {
        return std::ranges::count_if(pixels_of(*this, area), [&](Rgb colour) { return colour != back; });
    };
    EXPECT_GT(drawn_in(right_end), 0) << "the next tab shows through the fade, not cut before it";

    // A click on the faded tab chooses it and brings it in; the strip fades on the left then.
    click(right_end.center());
    await([&] { return colorwin_state().collection[0] == 70'003; });
    EXPECT_GT(colorwin_state().tab_scroll[0], 0);
    await([&] { return shows_in(gifts, "Sea Glass"); });
    EXPECT_GT(drawn_in({part.x, part.y, fade - 4, strip_height}), 0);
}

/// The collection tabs above the gift grid are Tab's stops before the cards: the ring brings a tab beyond the edge into
/// the strip, and Return or Space chooses the tab that it is on.
TEST_F(ColorsTest, TheKeysGoThroughTheGiftTabs) {
    open_colors();
    await([&] { return colorwin_state().gift_types_loaded; });
    const mui::Area* gifts = colorwin_part(PartKind::gifts);
    await([&] { return shows_in(gifts, "Paper Crane"); });
    const auto gifts_have_keys = [&] { return gifts->window()->active_object() == gifts; };
    for (int tabs = 0; tabs < 40 && !gifts_have_keys(); ++tabs)
        press_key(RAWKEY_TAB);
    ASSERT_TRUE(gifts_have_keys());
    const std::vector<StarGiftEntry> types = colorwin_state().gift_types.gifts;
    ASSERT_GE(types.size(), 2u);

    // "My Gifts", then the first kind of gift.
    press_key(RAWKEY_TAB);
    screenshot("colors_gift_tab_ring");
    press_key(RAWKEY_RETURN);
    await([&] { return colorwin_state().collection[0] == types.front().gift_id; });
    EXPECT_TRUE(gifts_have_keys()) << "the ring stays on the tab";

    for (size_t tab = 1; tab < types.size(); ++tab)
        press_key(RAWKEY_TAB);
    EXPECT_GT(colorwin_state().tab_scroll[0], 0) << "the last tab comes into the strip";
    screenshot("colors_gift_last_tab_ring");
    press_key(RAWKEY_SPACE);
    await([&] { return colorwin_state().collection[0] == types.back().gift_id; });

    for (size_t tab = 0; tab < types.size(); ++tab)
        press_key(RAWKEY_TAB, IEQUALIFIER_LSHIFT);
    press_key(RAWKEY_RETURN);
    await([&] { return colorwin_state().collection[0] == 0; });
    EXPECT_EQ(colorwin_state().tab_scroll[0], 0) << "back at the first tab";
}

/// Robin has no gift of his own to wear.
class NoGiftsTest : public ColorsTest {
protected:
    void SetUp() override {
        server.world()->users.at(localdc::first_account.id).settings["gifts"] = Json::array();
        ColorsTest::SetUp();
    }
};

TEST_F(NoGiftsTest, AnEmptyCollectionLeadsToTheGiftsOnSaleOnlyFromItsLastLine) {
    open_colors();
    await([&] { return colorwin_state().gift_types_loaded; });
    const mui::Area* gifts = colorwin_part(PartKind::gifts);
    await_text("You don't have any gifts");
    const Rect text = locate_in(gifts, "You don't have any gifts").box;
    const Rect browse = locate_in(gifts, "Browse gifts").box;
    screenshot("colors_no_gifts");
    EXPECT_LE(browse.bottom(), box_of(gifts).bottom()) << "the part is as high as the text it holds";

    // The picture and the text above lead nowhere.
    click(text.center());
    settle();
    EXPECT_EQ(colorwin_state().collection[0], 0);

    click(browse.center());
    await([&] { return colorwin_state().collection[0] == colorwin_state().gift_types.gifts.at(0).gift_id; });
    await([&] { return shows_in(gifts, "#"); });
}

/// After the collection tabs, Tab comes to that last line, and Return follows it.
TEST_F(NoGiftsTest, TheWayToTheGiftsOnSaleIsATabStop) {
    open_colors();
    await([&] { return colorwin_state().gift_types_loaded; });
    const mui::Area* gifts = colorwin_part(PartKind::gifts);
    await_text("Browse gifts");
    for (int tabs = 0; tabs < 40 && gifts->window()->active_object() != gifts; ++tabs)
        press_key(RAWKEY_TAB);
    ASSERT_EQ(gifts->window()->active_object(), gifts);
    const std::vector<StarGiftEntry> types = colorwin_state().gift_types.gifts;
    for (size_t tab = 0; tab <= types.size(); ++tab)
        press_key(RAWKEY_TAB);
    ASSERT_EQ(gifts->window()->active_object(), gifts) << "the line is the part's last stop";
    screenshot("colors_browse_gifts_ring");
    press_key(RAWKEY_RETURN);
    await([&] { return colorwin_state().collection[0] == types.at(0).gift_id; });
}

/// Without Premium the account may look at every choice, but Apply only says what it takes.
class LockedColorsTest : public ColorsTest {
protected:
    void SetUp() override {
        server.world()->users.at(localdc::first_account.id).profile["premium"] = false;
        log_in();
    }
};

TEST_F(LockedColorsTest, ApplyIsLockedAndExplainsPremium) {
    open_colors();
    screenshots("colors_locked", [&] { open_colors(); });

    // The lock stands apart from the label.
    const Rect label = locate_in(colorwin_part(PartKind::buttons), "APPLY STYLE").box;
    const int height = label.height;
    const Rect gap{label.x - 4, label.y, 4, height};
    EXPECT_EQ(count_pixels(gap, draw_color(Slot::selection_bg)), gap.width * gap.height);
    EXPECT_LT(count_pixels({label.x - 4 - height, label.y, height, height}, draw_color(Slot::selection_bg)),
              height * height)
        << "the lock is drawn before it";

    click(profile_swatch(2));
    server.forget_requests();
    meanwhile([&] {
        await([&] { return has_window("Name and Profile Colors"); });
        EXPECT_TRUE(shows("Choose a color and logo"));
        press_key(RAWKEY_RETURN);
    });
    click("APPLY STYLE");
    settle();
    EXPECT_TRUE(has_window("Color preview"));
    EXPECT_TRUE(server.requests("account.updateColor").empty());
}

/// Robin's own group "Weekend Hikers", whose look its settings open; both custom emoji sets offer statuses.
class GroupLookTest : public ColorsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            for (auto& [id, set] : world->sticker_sets) {
                if (set.set.value("emojis", false))
                    set.set["channel_emoji_status"] = true;
            }
        }
        ColorsTest::SetUp();
        open_chat("Weekend Hikers", "cake at the top");
    }

    void open_appearance() {
        if (!shows("Group name")) {
            await([&] { return shows_in(main_window().info_list, "Manage"); });
            click(locate_in(main_window().info_list, "Manage").box.center());
            await_text("Group name");
        }
        click("Appearance");
        await([&] { return has_window("Appearance") && shows("APPLY STYLE"); });
    }

    /// A group's profile part has a line about its boosts under the header. Its parts follow the font.
    Point group_profile_swatch(int column) {
        const Rect part = box_of(colorwin_part(PartKind::profile));
        return {part.x + font_scaled(17 + column * 43 + 15), part.y + font_scaled(184 + 19 + 13 + 15)};
    }

    localdc::Id hikers() {
        for (const auto& [id, chat] : server.world()->chats) {
            if (chat.profile.value("title", "") == "Weekend Hikers")
                return id;
        }
        return 0;
    }
    Json group() { return server.world()->chats.at(hikers()).profile; }
};

TEST_F(GroupLookTest, EditGroupOpensTheGroupsLookAndApplyKeepsItsColourAndStatus) {
    open_appearance();
    EXPECT_TRUE(shows("Set Group Emoji Status"));
    EXPECT_TRUE(shows("What are boosts?"));
    EXPECT_FALSE(shows("Name")) << "no page tabs for a group";
    EXPECT_FALSE(shows("My Gifts"));
    screenshots("colors_group", [&] { open_appearance(); });

    click(group_profile_swatch(4));
    await_text("Reset Profile Color");
    await([&] { return colorwin_state().statuses_loaded; });
    // The first section holds only "no status"; the second starts a row and a header lower.
    const EmojiStatusList& statuses = colorwin_state().statuses;
    ASSERT_GE(statuses.sections.size(), 2u);
    const size_t second = statuses.sections[1].first;
    once([&] { return picker_window() && img_ready_path(PictureKind::photo, statuses.emojis[second].key); },
         [&] {
             screenshot("colors_group_statuses");
             // Ten to a row, in cells as `picker_cell` has them, under a header of two lines of the font.
             const int pitch = picker_cell(1).x - picker_cell(0).x;
             const int second_top = static_cast<int>((second + 9) / 10) * pitch + 2 * font_height();
             click(picker_cell(0) + Point{0, second_top});
         });
    click("Set Group Emoji Status");
    const uint64_t status = colorwin_state().choice.status_id;
    ASSERT_EQ(status, static_cast<uint64_t>(statuses.emojis[second].id));
    screenshot("colors_group_chosen");

    // The badges said what it takes: the boosts arrive, and the worker finds the level when it checks.
    server.world()->chats.at(hikers()).profile["level"] = 10;
    server.forget_requests();
    click("APPLY STYLE");
    const Json color = request_of("channels.updateColor");
    EXPECT_TRUE(color.value("for_profile", false));
    EXPECT_EQ(color["color"], 4);
    const Json sent_status = request_of("channels.updateEmojiStatus");
    EXPECT_EQ(sent_status["emoji_status"]["document_id"], status);
    EXPECT_FALSE(sent_status["emoji_status"].contains("until")) << "a plain click sets it for good";
    // The window waits for the worker's answer, then closes.
    await([&] { return !has_window("Appearance"); });
    EXPECT_EQ(group()["profile_color"]["color"], 4);
    EXPECT_EQ(group()["emoji_status"]["document_id"], status);

    // Opened again, it shows what the service keeps; nothing changed, nothing is sent.
    open_appearance();
    EXPECT_TRUE(shows("Reset Profile Color"));
    EXPECT_EQ(colorwin_state().choice.status_id, status);
    server.forget_requests();
    click("APPLY STYLE");
    await([&] { return !has_window("Appearance"); });
    settle();
    EXPECT_TRUE(server.requests("channels.updateColor").empty());
    EXPECT_TRUE(server.requests("channels.updateEmojiStatus").empty());
}

/// Robin runs the channel "Field Notes" here, whose boosts reach every level.
class ChannelLookTest : public ColorsTest {
protected:
    void SetUp() override {
        {
            auto world = server.world();
            for (auto& [id, chat] : world->chats) {
                if (chat.profile.value("title", "") == "Field Notes") {
                    chat.creator = localdc::first_account.id;
                    chat.profile["level"] = 10;
                    channel = id;
                }
            }
        }
        ColorsTest::SetUp();
        open_chat("Field Notes", "Ten minutes before");
    }

    void open_appearance() {
        if (!shows("Channel name")) {
            await([&] { return shows_in(main_window().info_list, "Manage"); });
            click(locate_in(main_window().info_list, "Manage").box.center());
            await_text("Channel name");
        }
        click("Appearance");
        await([&] { return has_window("Appearance") && shows("APPLY STYLE"); });
    }

    localdc::Id channel = 0;
};

TEST_F(ChannelLookTest, AChannelsNameColourIsPreviewedAndSent) {
    open_appearance();
    EXPECT_TRUE(shows("Reply to your channel message")) << "the preview speaks of the channel";
    EXPECT_TRUE(shows("Channel wallpaper")) << "next after the name";
    EXPECT_LT(box_of(colorwin_part(PartKind::name)).y, box_of(colorwin_part(PartKind::profile)).y);
    EXPECT_FALSE(shows("What are boosts?")) << "only a group has the line";
    screenshots("colors_channel", [&] { open_appearance(); });

    click(name_swatch(3));
    server.forget_requests();
    click("APPLY STYLE");
    const Json sent = request_of("channels.updateColor");
    EXPECT_FALSE(sent.value("for_profile", false));
    EXPECT_EQ(sent["color"], 3);
    await([&] { return !has_window("Appearance"); });
    EXPECT_EQ(server.world()->chats.at(channel).profile["color"]["color"], 3);
    EXPECT_TRUE(server.requests("channels.updateEmojiStatus").empty()) << "the status did not change";
}

TEST_F(ChannelLookTest, OpenedForTheChannelWhileOpenForTheAccountTheWindowBecomesTheChannels) {
    open_colors();
    await_request("payments.getStarGifts");
    await_worker();
    EXPECT_TRUE(shows("My Gifts"));

    open_appearance();
    EXPECT_FALSE(has_window("Color preview"));
    EXPECT_TRUE(shows("Reply to your channel message"));
    EXPECT_TRUE(shows("Channel wallpaper"));
    EXPECT_FALSE(shows("My Gifts")) << "a channel wears no gift of the account";
    EXPECT_FALSE(colorwin_part(PartKind::page_tabs)->is_shown());

    // The kinds of gift are asked for at each opening for the account once the last answer has come.
    server.forget_requests();
    click_close_gadget();
    await([&] { return !has_window("Appearance"); });
    open_colors();
    EXPECT_TRUE(colorwin_part(PartKind::page_tabs)->is_shown());
    await_request("payments.getStarGifts");
}

} // namespace
