/*
 * Checks the drawing layer and its small gadgets by the pixels and text that end up on a test
 * screen. EveryLook shows the whole scene in each theme, on a palette screen and at double scale;
 * SmallClasses tries single gadgets; PaletteScreen follows the pens of an 8-bit screen. A gadget
 * test shows an object, changes its attributes, lets the screen settle and then reads it back. The
 * palette tests mostly draw into a Sheet of their own and compare colours and user counts.
 */
#include "drawing_test.h"
#include "scene.h"

#include "base/latin1.h"
#include "gui/draw/glyph_button.h"
#include "gui/draw/palette_guard.h"
#include "gui/draw/palette_pixels.h"
#include "gui/draw/pixels.h"
#include "gui/draw/qr_view.h"
#include "gui/draw/shapes.h"
#include "gui/draw/splash_logo.h"
#include "support/ui/qr_reader.h"
#include "support/ui/ui_test.h"

namespace {

constexpr std::string_view login_link = "tg://login?token=AQJ3cFZpbmcgb24gYSBzdW5ueSBkYXkgYnkgdGhlIHNlYQ";

class DrawingOnScreen : public UiTest, protected DrawingState {
protected:
    // Both bases are complete before this body runs, so draw_init() finds the screen that UiTest
    // was given options for.
    explicit DrawingOnScreen(UiOptions options = {}) : UiTest(options) { draw_init(); }
};

struct Look {
    const char* name;
    Theme theme;
    UiOptions screen;
};

class EveryLook : public DrawingOnScreen, public testing::WithParamInterface<Look> {
protected:
    // The theme is set after the base constructor has called draw_init() and before the test body
    // builds any object.
    EveryLook() : DrawingOnScreen(GetParam().screen) { draw_set_theme(GetParam().theme); }

    static std::unique_ptr<mui::Group> all_glyph_buttons() {
        auto row = mui::hgroup();
        // The bound is written out, so a kind above 18 is missing from the screenshot until it is
        // raised. The extra button after the loop adds bot_menu with its state on.
        for (int kind = 1; kind <= 18; ++kind)
            row->add(mui::make<GlyphButton>(MUIA_GlyphButton_Kind(GlyphKind{kind}),
                                            MUIA_GlyphButton_Text(kind == 12 ? "Menu" : "1d")));
        row->add(mui::make<GlyphButton>(MUIA_GlyphButton_Kind(GlyphKind::bot_menu), MUIA_GlyphButton_State(true)));
        return row;
    }
};

TEST_P(EveryLook, SceneIsDrawnInTheThemesColours) {
    // The pictures have to be in the cache before the window is first drawn.
    Scene::prepare();
    Scene* scene = nullptr;
    QrView* qr_view = nullptr;
    auto side =
        mui::vgroup(mui::make<SplashLogo>(MUIA_SplashLogo_Text("Loading chats..."), MUIA_SplashLogo_Percent(60)),
                    mui::make<QrView>(mui::keep(qr_view), MUIA_QrView_Text(login_link), MUIA_QrView_Title("@grace")));
    show(mui::vgroup(mui::hgroup(mui::make<Scene>(mui::keep(scene)), std::move(side)), all_glyph_buttons()));
    screenshot(format_text("drawing-%s", GetParam().name));

    // Designed point (420, 50) lies in the incoming bubble, which spans x 226 to 436 and y 34 to
    // 76, and to the right of its short first line of text.
    EXPECT_EQ(pixel(point_in(scene, scaled(420), scaled(50))), draw_color(Slot::bubble_in));
    EXPECT_EQ(locate("Ada Lovelace").color, draw_color(Slot::text));
    EXPECT_TRUE(shows("GH"));
    EXPECT_FALSE(shows("AL")); // she has a picture
    EXPECT_EQ(scan_qr_code(*qr_view), login_link);
}

const Look looks[] = {
    {"light", Theme::light, {}},
    {"dark", Theme::dark, {}},
    {"grey", Theme::grey, {}},
    {"blue", Theme::blue, {}},
    {"palette", Theme::light, {.depth = 8}},
    {"double", Theme::light, {.screen_size = {2560, 1800}, .scale_percent = 200}},
};
// GoogleTest wants these names unique and made of letters, digits and underscores. The same name
// also goes into the screenshot's name.
INSTANTIATE_TEST_SUITE_P(Drawing, EveryLook, testing::ValuesIn(looks),
                         [](const auto& test) { return test.param.name; });

using SmallClasses = DrawingOnScreen;

TEST_F(SmallClasses, QrViewHoldsUpTo151Bytes) {
    auto* view = show(mui::make<QrView>(MUIA_QrView_Text(std::string(151, 'x'))));
    EXPECT_EQ(scan_qr_code(*view), std::string(151, 'x'));
    // One byte over the limit has to clear the code drawn before, so not a single black pixel may
    // be left in the view's box.
    view->set(MUIA_QrView_Text, std::string(152, 'x'));
    view->redraw();
    settle();
    EXPECT_EQ(count_pixels(box_of(view), rgb_black), 0);
}

TEST_F(SmallClasses, QrViewShowsThreeCaptionLinesAndAStatusForThreeSeconds) {
    const std::string word(20, 'n');
    const std::string caption = format_text("1%s 2%s 3%s 4%s 5%s", word, word, word, word, word);
    auto* view = show(mui::make<QrView>(MUIA_QrView_Title("café"_l1), MUIA_QrView_Caption(caption)));
    EXPECT_TRUE(shows("CAFÉ"_l1));
    // The third line holds all of word 3 and breaks off inside word 4: the digit 4 is shown, but
    // not the whole word.
    EXPECT_TRUE(shows("3" + word + " 4"));
    EXPECT_FALSE(shows("4" + word));

    // A new status starts the three seconds again. "Copied" is still there 2.9 s after it was set,
    // which is 4.9 s after "Saved", and is gone at 3.1 s.
    view->set(MUIA_QrView_Status, "Saved");
    advance(2s);
    view->set(MUIA_QrView_Status, "Copied");
    advance(2900ms);
    EXPECT_TRUE(shows("Copied"));
    advance(200ms);
    EXPECT_FALSE(shows("Copied"));
}

/// However narrow the view, its caption keeps a margin from both sides.
TEST_F(SmallClasses, QrViewCaptionKeepsAMarginFromTheSides) {
    auto* view = show(mui::make<QrView>(MUIA_QrView_Text("https://example.org/join"),
                                        MUIA_QrView_Caption("Anyone who has the app can scan this code to join the "
                                                            "group at once, from a phone or another computer.")));
    const Rect area = box_of(view);
    EXPECT_TRUE(shows("scan"));
    const Rgb background = pixel(Point{area.x, area.bottom() - 1});
    // The strips start 8 units above the caption's first line, so they cover the area under the
    // card only.
    const int card_bottom = locate("Anyone").box.y - scaled(8);
    // One strip of 16 units along each side. Every pixel in it has to match the corner's colour,
    // so a single letter reaching into the margin fails the check.
    for (const int x : {area.x, area.right() - scaled(16)}) {
        const Rect side{x, card_bottom, scaled(16), area.bottom() - card_bottom};
        EXPECT_EQ(count_pixels(side, background), side.width * side.height) << "text at x " << x;
    }
}

TEST_F(SmallClasses, SplashBarAppearsOnceItIsWideEnough) {
    auto* splash = show(mui::make<SplashLogo>(MUIA_SplashLogo_Text("Starting"), MUIA_SplashLogo_Percent(-5)));
    // The row is one pixel high, so the number of link-coloured pixels in it is the length of the
    // filled bar.
    const Rect bar_row{box_of(splash).x, box_of(splash).y + scaled(145), box_of(splash).width, 1};
    const auto filled_at = [&](int percent) {
        splash->set(MUIA_SplashLogo_Percent, percent);
        settle();
        return count_pixels(bar_row, draw_color(Slot::link));
    };
    // The logo follows the desktop; the margins, the line of text and the gaps round it follow the font.
    EXPECT_EQ(box_of(splash).size(), (Size{scaled(314) + 2 * font_scaled(24), scaled(90) + font_scaled(13 + 62)}));
    // One percent of 314 is about 3 units, too short for the bar to be drawn. 250 percent is held
    // to the full 314, and 50 percent gives 157.
    EXPECT_EQ(filled_at(1), 0);
    EXPECT_NEAR(filled_at(250), scaled(314), scaled(2));
    EXPECT_NEAR(filled_at(50), scaled(157), scaled(2));

    splash->set(MUIA_SplashLogo_Text, "Connecting");
    settle();
    EXPECT_EQ(screen_text().find("Starting"), std::string::npos);
    EXPECT_TRUE(shows("Connecting"));
}

TEST_F(SmallClasses, AHeldSplashKeepsWhatItShowsUntilLetGo) {
    auto* splash = show(mui::make<SplashLogo>(MUIA_SplashLogo_Text("Loading chats"), MUIA_SplashLogo_Percent(50)));
    const Rect bar_row{box_of(splash).x, box_of(splash).y + scaled(145), box_of(splash).width, 1};
    // Changes made while held are kept back, not dropped: the bar stays at 157 of 314 with the old
    // text, and letting go shows the last percentage and text together.
    splash->set(MUIA_SplashLogo_Held, true);
    splash->set(MUIA_SplashLogo_Percent, 100);
    splash->set(MUIA_SplashLogo_Text, "Done");
    settle();
    EXPECT_NEAR(count_pixels(bar_row, draw_color(Slot::link)), scaled(157), scaled(2));
    EXPECT_TRUE(shows("Loading chats"));

    splash->set(MUIA_SplashLogo_Held, false);
    settle();
    EXPECT_NEAR(count_pixels(bar_row, draw_color(Slot::link)), scaled(314), scaled(2));
    EXPECT_TRUE(shows("Done"));
}

TEST_F(SmallClasses, GlyphButtonsAskForTheirSizesAndCountRightClicks) {
    GlyphButton* send = nullptr;
    GlyphButton* menu = nullptr;
    GlyphButton* timer = nullptr;
    int reported = 0;
    show(mui::hgroup(
        mui::make<GlyphButton>(mui::keep(send), MUIA_GlyphButton_Kind(GlyphKind::send), MUIA_GlyphButton_RightClicks(1),
                               mui::when(MUIA_GlyphButton_RightClicks, [&](int32_t count) { reported = count; })),
        mui::make<GlyphButton>(mui::keep(menu), MUIA_GlyphButton_Kind(GlyphKind::bot_menu),
                               MUIA_GlyphButton_State(true)),
        mui::make<GlyphButton>(mui::keep(timer), MUIA_GlyphButton_Kind(GlyphKind::auto_delete))));
    EXPECT_EQ(send->box().width, font_scaled(19));
    EXPECT_EQ(menu->box().width, font_scaled(36));

    // The 1 given at creation isn't a starting count, as two clicks then report 2 and not 3. The
    // menu button was made without the attribute and stays at 0 although it is clicked too.
    right_click(send);
    right_click(menu);
    right_click(send);
    EXPECT_EQ(reported, 2);
    EXPECT_EQ(menu->get(MUIA_GlyphButton_RightClicks), 0);

    timer->set(MUIA_GlyphButton_Text, "1w");
    settle();
    EXPECT_TRUE(shows("1w"));
}

class PaletteScreen : public DrawingOnScreen {
protected:
    PaletteScreen() : DrawingOnScreen({.depth = 8}) {}

    /// Every pen's colour and number of users.
    static std::vector<std::pair<Rgb, int>> snapshot() {
        std::vector<std::pair<Rgb, int>> pens;
        for (Pen pen = 0; pen < screen().color_map().count(); ++pen)
            pens.emplace_back(screen().color_map().GetRGB(pen), screen().color_map().users(pen));
        return pens;
    }

    // Members are initialised after the base class, so screen() is already the 8-bit screen here.
    ColorMap& colors = screen().color_map();
    Sheet sheet{{64, 64}, BitMap::palette_depth};
    ThemePens pens;
};

TEST_F(PaletteScreen, PensAreSharedUntilTheThemeChangesAndAllGivenBack) {
    const auto untouched = snapshot();
    draw_obtain_pens(pens);
    const auto with_one_holder = snapshot();
    ThemePens others;
    draw_obtain_pens(others);
    // A second holder changes neither colours nor user counts, so the holders share one set of
    // pens.
    EXPECT_EQ(snapshot(), with_one_holder);

    // Only a holder that obtains again gets the dark colours; the other keeps its light pens until
    // it lets go.
    draw_set_theme(Theme::dark);
    draw_obtain_pens(others);
    EXPECT_EQ(colors.GetRGB(others.pen(Slot::panel_bg)), 0x17212BU);
    EXPECT_EQ(colors.GetRGB(pens.pen(Slot::panel_bg)), 0xFFFFFFU);

    // These two calls may take pens beyond the theme's. They too must be back once the last holder
    // has released, and after that no colour gets a pen.
    draw_rgb_pen(0x123456);
    img_draw_pixels(sheet.port, ArgbImage(4, 4, 0xFF654321), {});
    draw_release_pens(pens);
    draw_release_pens(others);
    EXPECT_EQ(snapshot(), untouched);
    EXPECT_EQ(draw_rgb_pen(0x123456), no_pen);
}

TEST_F(PaletteScreen, RingOfRgbPensReusesTheOldest) {
    draw_obtain_pens(pens);
    const Pen first = draw_rgb_pen(0x100001);
    // With the first colour this makes 48 (0x30) pens. All still fit, as the first colour keeps
    // its pen and has one user. Asking for it again doesn't make it newer: the 49th colour takes
    // over that very pen.
    for (Rgb color = 0x100002; color <= 0x100030; ++color)
        draw_rgb_pen(color);
    EXPECT_EQ(draw_rgb_pen(0x100001), first);
    EXPECT_EQ(colors.users(first), 1);
    EXPECT_EQ(draw_rgb_pen(0x100031), first);
    EXPECT_EQ(colors.GetRGB(first), 0x100031U);
}

TEST_F(PaletteScreen, GuardRestoresFreeColoursAtItsOutermostEnd) {
    ColorMap small(32);
    // The guard nests. The inner end leaves the freed pen's colour alone, and the outer one puts
    // back black; the pen that is still held keeps its new colour.
    sys_palette_guard_begin(small);
    sys_palette_guard_begin(small);
    const Pen freed = small.ObtainBestPen(0x112233);
    const Pen kept = small.ObtainBestPen(0x445566);
    EXPECT_EQ(freed, ColorMap::system_pens); // none were reserved
    small.ReleasePen(freed);

    sys_palette_guard_end();
    EXPECT_EQ(small.GetRGB(freed), 0x112233U);
    sys_palette_guard_end();
    EXPECT_EQ(small.GetRGB(freed), rgb_black);
    EXPECT_EQ(small.GetRGB(kept), 0x445566U);
}

TEST_F(PaletteScreen, PixelsAreMappedAnewWhenTheyOrThePensChange) {
    draw_obtain_pens(pens);
    draw_fill_rect(sheet.port, {0, 0, 64, 64}, Ink(rgb_white));
    // One opaque, one clear and one half-covering pixel. Black at alpha 0x80 over white leaves
    // 127, or 0x7F. The tolerance of 24 allows for the nearest pen instead of the exact colour.
    std::vector<Argb> row = {0xFFC04020, 0x00000000, 0x80000000};
    ASSERT_TRUE(img_draw_pixels(sheet.port, row, {0, 0, 3, 1}));
    EXPECT_TRUE(looks_like(sheet.at(0, 0), 0xC04020, 24));
    EXPECT_EQ(sheet.at(1, 0), rgb_white);
    EXPECT_TRUE(looks_like(sheet.at(2, 0), 0x7F7F7F, 24));
    EXPECT_FALSE(img_read_pixels(sheet.port, {0, 0, 3, 1}));

    // The same buffer with new contents has to be mapped again, so its address can't be what
    // identifies a mapping.
    row[0] = 0xFF20C040;
    img_draw_pixels(sheet.port, row, {0, 0, 3, 1});
    EXPECT_TRUE(looks_like(sheet.at(0, 0), 0x20C040, 24));

    const PenCopy copy = img_map_to_pens(row, {3, 1});
    EXPECT_TRUE(copy.is_current());
    draw_release_pens(pens);
    EXPECT_FALSE(copy.is_current());
}

TEST_F(PaletteScreen, ShapesFallBackToSolidSpans) {
    draw_obtain_pens(pens);
    draw_fill_rect(sheet.port, {0, 0, 64, 64}, Ink(rgb_black));
    // On a palette screen the ring reports failure and the translucent shape paints nothing, so
    // the sheet stays untouched until a solid pen is used.
    EXPECT_FALSE(draw_progress_ring(sheet.port, {0, 0}, 40, 4, 90, Slot::link));
    draw_smooth_round_rect(sheet.port, {0, 0, 40, 40}, 8, Ink(rgb_white).translucent(128));
    EXPECT_TRUE(sheet.painted().empty());

    draw_smooth_round_rect(sheet.port, {0, 0, 40, 40}, 8, pens[Slot::link]);
    int y = 0;
    // Left insets of the top five rows, checked again upside down at the right edge of the bottom
    // rows. They match a circle of radius 8 measured at row centres: the first row is 7.5 from the
    // centre, and 8 - sqrt(64 - 56.25) is about 5.2, so 5.
    for (const int inset : {5, 3, 2, 1, 1}) {
        EXPECT_EQ(sheet.at(inset - 1, y), rgb_black);
        EXPECT_EQ(sheet.at(inset, y), draw_color(Slot::link));
        EXPECT_EQ(sheet.at(40 - inset, 39 - y), rgb_black);
        EXPECT_EQ(sheet.at(39 - inset, 39 - y), draw_color(Slot::link));
        ++y;
    }
}

} // namespace
