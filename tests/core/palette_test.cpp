#include "core/palette.h"
#include "core/peer_colors.h"

#include <gmock/gmock.h>

#include <ios>

namespace {

struct DrawnOn {
    Slot text;
    std::vector<Slot> grounds;
};

/// The themes' text colours, each with the grounds that it is drawn on: lists and panels, a hovered row, a field or a
/// section band, a header, the chat's top bar, the bubbles, and the boxes and pills that a colour of their own fills.
/// Labels on the filled surfaces of the accent (a selected row, a filled button, a service pill) are white on a
/// colour that stands for the accent, and are not held to this.
const DrawnOn texts[] = {
    {Slot::text,
     {Slot::panel_bg, Slot::field_bg, Slot::header_bg, Slot::top_bar_bg, Slot::bubble_in, Slot::bubble_out,
      Slot::message_selected}},
    {Slot::secondary, {Slot::panel_bg, Slot::field_bg, Slot::header_bg, Slot::top_bar_bg}},
    {Slot::meta_in, {Slot::bubble_in}},
    {Slot::accent_out, {Slot::bubble_out}},
    {Slot::link, {Slot::panel_bg, Slot::field_bg, Slot::top_bar_bg, Slot::bubble_in, Slot::bubble_out}},
    {Slot::preview_accent, {Slot::panel_bg, Slot::field_bg}},
    {Slot::danger, {Slot::panel_bg, Slot::field_bg}},
    {Slot::sidebar_text, {Slot::sidebar_bg}},
    {Slot::sidebar_accent, {Slot::sidebar_bg, Slot::sidebar_selected_bg}},
    {Slot::tooltip_text, {Slot::tooltip_bg}},
    {Slot::chip_text_out, {Slot::track_out}},
    {Slot::code_in, {Slot::code_bg_in, Slot::bubble_in}},
    {Slot::code_out, {Slot::code_bg_out, Slot::bubble_out}},
    {Slot::owner_tag, {Slot::owner_tag_bg}},
    {Slot::admin_tag, {Slot::admin_tag_bg}},
};

/// The least contrast of normal text, times 100 as `peercolor_contrast` gives it.
constexpr uint32_t readable = 450;

class ThemeTexts : public testing::TestWithParam<Theme> {
protected:
    void SetUp() override { draw_set_theme(GetParam()); }
    void TearDown() override { draw_set_theme(Theme::light); }
};

TEST_P(ThemeTexts, StandOutFromEveryGroundTheyAreDrawnOn) {
    for (const auto& [text, grounds] : texts) {
        for (const Slot ground : grounds) {
            const Rgb ink = draw_color(text);
            const Rgb paper = draw_color(ground);
            EXPECT_GE(peercolor_contrast(ink, paper), readable)
                << "slot " << static_cast<int>(text) << " (" << std::hex << ink << ") on slot " << std::dec
                << static_cast<int>(ground) << " (" << std::hex << paper << ")";
        }
    }
}

TEST_P(ThemeTexts, TheSecondaryTextsStayQuieterThanTheText) {
    for (const Slot ground : {Slot::panel_bg, Slot::field_bg}) {
        const uint32_t text = peercolor_contrast(draw_color(Slot::text), draw_color(ground));
        EXPECT_LT(peercolor_contrast(draw_color(Slot::secondary), draw_color(ground)), text * 2 / 3);
    }
    EXPECT_LT(peercolor_contrast(draw_color(Slot::meta_in), draw_color(Slot::bubble_in)),
              peercolor_contrast(draw_color(Slot::text), draw_color(Slot::bubble_in)) * 2 / 3);
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeTexts, testing::Values(Theme::light, Theme::dark),
                         [](const auto& info) { return info.param == Theme::light ? "light" : "dark"; });

} // namespace
