/*
 * Fills an about panel row by row, then checks which clicks count as links and how far the wheel
 * scrolls.
 */
#include "base/format.h"
#include "gui/draw/drawing_test.h"
#include "gui/features/about/about_panel.h"
#include "support/ui/ui_test.h"

namespace {

class AboutPanelTest : public UiTest, protected DrawingState {
protected:
    AboutPanelTest() { draw_init(); }
};

TEST_F(AboutPanelTest, ScrollsAndReportsLinks) {
    using enum AboutRowKind;
    auto made = mui::make<AboutPanel>();
    made->call(MUIM_AboutPanel_AddRow, title, "Corvalen 0.5");
    made->call(MUIM_AboutPanel_AddRow, note,
               "\033iA light, native desktop client whose description needs more than one line");
    made->call(MUIM_AboutPanel_AddRow, space, "");
    made->call(MUIM_AboutPanel_AddRow, link, "first.example");
    made->call(MUIM_AboutPanel_AddRow, heading, "Thanks");
    made->call(MUIM_AboutPanel_AddRow, link, "second.example");
    // Numbering goes on from the six rows above, so "Row 41" is the forty-first row added. The
    // long scroll at the end shows the fortieth but not this one.
    for (int row = 7; row <= 41; ++row)
        made->call(MUIM_AboutPanel_AddRow, text, format_text("Row %d", row));
    AboutPanel* panel = show(std::move(made));
    screenshot("drawing-about");

    // Neither the heading nor the space left of a link counts as a click. The index counts links
    // from 0, not rows, so the second link is 1.
    click("Thanks");
    click(Point{box_of(panel).x + 5, locate("second.example").box.center().y});
    click("second.example");
    EXPECT_EQ(panel->get(MUIA_AboutPanel_LinkClicks), 1);
    EXPECT_EQ(panel->get(MUIA_AboutPanel_LinkIndex), 1);

    wheel("Thanks", 1);
    EXPECT_EQ(panel->get(MUIA_AboutPanel_Scroll), font_scaled(45));
    wheel("Thanks", 50);
    EXPECT_TRUE(shows("Row 40"));
    EXPECT_FALSE(shows("Row 41"));
}

} // namespace
