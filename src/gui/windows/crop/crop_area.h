#pragma once

// The area of the "Crop Picture" window: a picture scaled into the area with a square frame over it. The frame moves
// when dragged, and a corner drag or the wheel resizes it. The circle inscribed in the frame stays bright and the rest
// is dimmed, since the photo is shown as a circle. Tab stops at it: the arrows then move the frame (further with
// Shift), and + and -, or the arrows with Ctrl, resize it.

#include "gui/draw/themed.h"
#include "platform/picture_file/argb_image.h"

#include <string_view>

/// A square in picture pixels.
struct CropFrame {
    int x = 0;
    int y = 0;
    int size = 0;

    bool operator==(const CropFrame&) const = default;
};

/// The integer mean of each block of `source` inside `part`, scaled to `width` x `height`; opaque.
ArgbImage crop_box_filter(const ArgbImage& source, Rect part, int width, int height);

class CropArea : public ThemedArea {
public:
    CropArea();

    /// Takes the picture; the frame is kept until `set_frame`.
    void set_picture(ArgbImage picture);
    void drop_picture();
    const ArgbImage& picture() const { return m_picture; }

    void set_frame(CropFrame frame);
    CropFrame frame() const { return m_frame; }
    /// Keeps the frame square, inside the picture and no smaller than 16 picture pixels or 32 on the screen.
    void clamp_frame();

    /// A catalog text; not copied.
    void set_hint(std::string_view hint);

    /// Where the picture lies, in window coordinates; empty until it was drawn.
    Rect picture_box() const;
    /// The frame on the screen, in window coordinates.
    Rect frame_box() const;

protected:
    void setup() override;
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void hide() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void go_active() override;
    void go_inactive() override;

private:
    enum class Drag { none, move, resize };

    int hint_height() const;
    /// The room for the picture inside the inner box.
    Size picture_room() const;
    Point picture_offset() const;
    /// The frame in displayed pixels, relative to the picture.
    Rect displayed_frame() const;
    int minimum_frame() const;
    /// Rebuilds the scaled and dimmed planes when the room changed; false when there are none.
    bool prepare_planes();
    void compose();
    void end_drag();
    void wheel(int notches);
    bool start_drag(Point at);
    void follow(Point at);
    void move_by(int dx, int dy);
    bool handle_key(const IntuiMessage& message);

    ArgbImage m_picture;
    CropFrame m_frame;
    ArgbImage m_bright;
    ArgbImage m_dimmed;
    ArgbImage m_composed;
    Size m_room; ///< For which the planes were made.
    std::string_view m_hint;
    bool m_shown = false;

    Drag m_drag = Drag::none;
    Point m_anchor;
    Point m_direction;
};
