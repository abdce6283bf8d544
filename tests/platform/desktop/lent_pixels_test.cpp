// Windows whose host lends them the pixels that it shows, as a window system's buffer: they draw there and keep no
// bitmap of their own. The headless host stops the program when anything draws into them between passes, and frees
// them when it withdraws them.

#include "platform/desktop/probe.h"
#include "platform/desktop/rast_port.h"
#include "platform/desktop/raw_window.h"
#include "support/ui/ui_test.h"

namespace {

constexpr mui::PenSpec blue{0x0000FF};
constexpr mui::PenSpec red{0xFF0000};

struct LentPixels : UiTest {
    LentPixels() : UiTest({.lends_pixels = true}) {}

    void SetUp() override {
        row = show(mui::hgroup(probe(left), probe(right)), {300, 100});
        left->set(MUIA_Background, &blue);
        right->set(MUIA_Background, &red);
    }

    void TearDown() override {
        left->set(MUIA_Background, nullptr);
        right->set(MUIA_Background, nullptr);
        UiTest::TearDown();
    }

    RawWindow& window() { return *row->window()->raw(); }
    /// The right edge of each half, on its last row.
    void expect_halves_drawn() {
        EXPECT_EQ(pixel(point_in(left, box_of(left).width - 1, box_of(left).height - 1)), blue.color);
        EXPECT_EQ(pixel(point_in(right, box_of(right).width - 1, box_of(right).height - 1)), red.color);
    }

    mui::Group* row = nullptr;
    Probe* left = nullptr;
    Probe* right = nullptr;
};

TEST_F(LentPixels, AWindowDrawsIntoThemThroughResizesAndFlashes) {
    EXPECT_TRUE(window().draws_into_host_pixels());
    expect_halves_drawn();

    for (const Size size : {Size{500, 240}, Size{200, 80}, Size{640, 300}}) {
        resize_window(size);
        EXPECT_EQ(window().box().size(), size);
        EXPECT_TRUE(window().draws_into_host_pixels()) << size.width;
        expect_halves_drawn();
    }

    const Point inside = point_in(left, 5, 5);
    DisplayBeep();
    EXPECT_EQ(pixel(inside), 0xFFFF00U);
    right->set(MUIA_Background, &blue); // drawn during the flash
    advance(150ms);
    EXPECT_EQ(pixel(inside), blue.color);
    EXPECT_EQ(pixel(point_in(right, 5, 5)), blue.color);
    EXPECT_TRUE(window().draws_into_host_pixels());
}

// Else the window system makes its window and its buffer twice, and the first picture is copied from one to the other.
TEST_F(LentPixels, AWindowTakesThemOnceAtTheSizeThatItOpensAt) {
    const auto& host_window = static_cast<const host::HeadlessWindow&>(window().host_window());
    EXPECT_EQ(host_window.lent_sizes(), std::vector<Size>{window().box().size()});
}

TEST_F(LentPixels, APopupStartsWithThePixelsBeneathAndDrawsIntoItsOwnLentOnes) {
    const Point corner = point_in(left, box_of(left).width - 20, 10);
    {
        const RawWindow popup({.box = Rect::at(corner, {40, 40})});
        EXPECT_TRUE(popup.draws_into_host_pixels());
        settle();
        EXPECT_EQ(pixel(corner), blue.color);
        EXPECT_EQ(pixel(corner + Point{39, 39}), red.color);

        FillPixelArray(const_cast<RawWindow&>(popup).rast_port(), {0, 0, 10, 10}, 0x00FF00);
        settle();
        EXPECT_EQ(pixel(corner), 0x00FF00U);
        EXPECT_EQ(pixel(corner + Point{10, 10}), blue.color);
    }
    settle();
    EXPECT_EQ(pixel(corner), blue.color);
}

} // namespace
