#pragma once

// The insides of bubbles as they were painted, so that scrolling copies them in place of drawing their text again.

#include "platform/desktop/rast_port.h"

#include <vector>

struct LayoutItem;
struct LayoutContext;

class KeptBubbles {
public:
    /// The part of the item's bubble that its opaque fill covers and nothing but the item paints, where the bubble
    /// lies at `at` in the port; empty for an item whose pixels may change without a repaint being asked for
    /// (pictures that are still on their way, for one).
    static Rect inside(const RastPort& port, const LayoutContext& context, const LayoutItem& item, Point at);

    /// Whether clipping lets all of `area` through.
    static bool shows_all_of(const RastPort& port, Rect area);

    /// The pixels kept for the item, when its inside lies at `inside` in the content's coordinates.
    const BitMap* find(const LayoutItem& item, Rect inside);
    /// Keeps what the port shows at `shown`, which the item has just painted in full.
    void keep_shown(const LayoutItem& item, Rect inside, const RastPort& port, Rect shown);
    const BitMap& keep(const LayoutItem& item, Rect inside, BitMap pixels);

    /// After anything but a move: the items may look different now.
    void forget() { m_kept.clear(); }
    /// Ends a picture: what was not used in the last ones goes first when the room is needed.
    void end_paint(int most_pixels);

private:
    struct Kept {
        const LayoutItem* item = nullptr;
        const void* message = nullptr;
        Rect inside;
        BitMap pixels;
        unsigned last_used = 0;
    };

    std::vector<Kept> m_kept;
    unsigned m_paint = 0;
};
