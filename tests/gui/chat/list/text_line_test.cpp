#include "gui/chat/list/paint/text_line.h"
#include "gui/draw/text.h"
#include "support/ui/ui_test.h"

namespace {

class ClippedText : public UiTest {
protected:
    BitMap m_bitmap{Size{600, 40}, BitMap::true_color_depth};
    RastPort m_port{.bitmap = &m_bitmap, .font = &OpenDiskFont(default_font_family, 13)};
    const Ink m_white{rgb_white};
};

// A text is drawn whole exactly while it fits, and otherwise cut to the room with an ellipsis, however long it runs.
TEST_F(ClippedText, IsWholeWhileItFitsAndCutToTheRoomAfter) {
    const std::string text = "A preview \xF0\x9F\x98\x80 of some words";
    const int whole = draw_text_width(m_port, text);
    EXPECT_EQ(ChatList_DrawTextClipped(m_port, {0, 20}, text, whole, m_white), whole);

    const int ellipsis = draw_text_width(m_port, "...");
    std::string long_text = text;
    while (long_text.size() < 40'000)
        long_text += " and on";
    for (const auto& [shown, room] :
         {std::pair{std::string_view(text), whole - 1}, std::pair{std::string_view(long_text), whole},
          std::pair{std::string_view(long_text), 300}}) {
        const int drawn = ChatList_DrawTextClipped(m_port, {0, 20}, shown, room, m_white);
        EXPECT_LE(drawn, room) << room;
        EXPECT_GT(drawn, room - ellipsis - draw_text_width(m_port, "W")) << room;
    }
    EXPECT_EQ(ChatList_DrawTextClipped(m_port, {0, 20}, text, ellipsis - 1, m_white), 0);
}

// The ellipsis follows the last whole word or letter: a cut after a blank, a full stop or a comma does not leave them
// before it, as in "Kuchen...." or "and ...".
TEST_F(ClippedText, LeavesNoBlankOrStopBeforeTheEllipsis) {
    const std::string text = "Wir gehen wandern, mit Kuchen. Danke!";
    const int ellipsis = draw_text_width(m_port, "...");
    for (const auto& [cut_after, shown] :
         {std::pair{"Wir gehen wandern, mit Kuchen. ", "Wir gehen wandern, mit Kuchen"},
          std::pair{"Wir gehen wandern, mit Kuchen.", "Wir gehen wandern, mit Kuchen"},
          std::pair{"Wir gehen wandern,", "Wir gehen wandern"}, std::pair{"Wir gehen ", "Wir gehen"},
          std::pair{"Wir gehen wan", "Wir gehen wan"}}) {
        const int room = draw_text_width(m_port, cut_after) + ellipsis;
        EXPECT_EQ(ChatList_DrawTextClipped(m_port, {0, 20}, text, room, m_white),
                  draw_text_width(m_port, shown) + ellipsis)
            << cut_after;
    }
    EXPECT_EQ(ChatList_DrawTextClipped(m_port, {0, 20}, ". . . and on", ellipsis + 2, m_white), ellipsis)
        << "nothing but the ellipsis is left";
}

} // namespace
