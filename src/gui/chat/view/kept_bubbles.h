#pragma once

// The insides of bubbles as they were painted, so that scrolling copies them in place of drawing their text again.

#include "platform/desktop/rast_port.h"

#include <array>
#include <span>
#include <vector>

struct LayoutItem;
struct LayoutContext;

class KeptBubbles {
public:
    /// The item's bubble, where it lies at `at` in the port, when its opaque fill covers all of it but the rounded
    /// corners and nothing but the item paints there; empty for an item whose pixels may change without a repaint
    /// being asked for (pictures that are still on their way, for one).
    static Rect inside(const RastPort& port, const LayoutContext& context, const LayoutItem& item, Point at);
    /// The parts of such a bubble that hold only its own pixels: all but the squares of its corners, which blend with
    /// what lies below.
    static std::array<Rect, 3> own_parts(const LayoutContext& context, Rect inside);

    /// Whether clipping lets all of `area` through.
    static bool shows_all_of(const RastPort& port, Rect area);
    /// Whether clipping lets any pixel of these through.
    static bool shows_any_of(const RastPort& port, std::span<const Rect> areas);

    /// The pixels kept for the item, when its inside lies at `inside` in the content's coordinates.
    const BitMap* find(const LayoutItem& item, Rect inside);
    /// Keeps what the port shows at `shown`, which the item has just painted in full.
    void keep_shown(const LayoutItem& item, Rect inside, const RastPort& port, Rect shown);
    const BitMap& keep(const LayoutItem& item, Rect inside, BitMap pixels);

    /// After anything but a move: the items may look different now.
    void forget() { m_kept.clear(); }
    /// After the rows of the content from `top` up to `old_bottom` changed, and those below moved by `moved`.
    void rows_changed(int top, int old_bottom, int moved);
    /// Ends a picture of a view of this size: what was not used in the last ones goes first once the kept pixels
    /// would cover more than the view. More would serve only a scroll that turns back a long way, which paints anew
    /// whatever comes into sight anyway.
    void end_paint(Size view);
    /// Of all that is kept.
    int64_t pixels() const;

private:
    /// By the message that the bubble shows, so that what is kept holds while the column's items move in memory.
    struct Kept {
        const void* message = nullptr;
        Rect inside;
        BitMap pixels;
        unsigned last_used = 0;
    };

    std::vector<Kept> m_kept;
    unsigned m_paint = 0;
};
