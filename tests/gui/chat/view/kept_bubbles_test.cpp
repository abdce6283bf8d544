/*
 * Keeps painted bubbles from one picture to the next and checks which of them are let go once
 * their pixels add up to more than the view has. The view is filled exactly before a further
 * bubble comes.
 */
#include "gui/chat/view/kept_bubbles.h"
#include "gui/chat/view/layout_item.h"

#include <gtest/gtest.h>

namespace {

constexpr Size view{100, 60};
constexpr Size bubble{50, 40}; ///< A third of the view.

TEST(KeptBubbles, HoldNoMoreThanTheViewAndLetTheLeastRecentlyUsedGo) {
    CVChatMsg messages[4];
    LayoutItem items[4];
    Rect insides[4];
    for (int i = 0; i < 4; ++i) {
        items[i].msg = &messages[i];
        insides[i] = Rect::at({0, i * 50}, bubble);
    }
    KeptBubbles kept;
    for (int i = 0; i < 3; ++i)
        kept.keep(items[i], insides[i], BitMap(bubble));
    kept.end_paint(view);
    EXPECT_EQ(kept.pixels(), 3 * bubble.width * bubble.height) << "as much as the view shows stays";

    // The next picture uses two of them and keeps one more.
    EXPECT_NE(kept.find(items[0], insides[0]), nullptr);
    // Finding a bubble counts as using it, so only the second is left unused in this picture.
    EXPECT_NE(kept.find(items[2], insides[2]), nullptr);
    kept.keep(items[3], insides[3], BitMap(bubble));
    // Four bubbles of 2,000 pixels exceed the view's 6,000.
    kept.end_paint(view);

    EXPECT_LE(kept.pixels(), int64_t{view.width} * view.height);
    EXPECT_EQ(kept.find(items[1], insides[1]), nullptr) << "the one that was not used goes";
    for (const int stays : {0, 2, 3})
        EXPECT_NE(kept.find(items[stays], insides[stays]), nullptr) << stays;
}

} // namespace
