#pragma once

#include "gui/draw/pens.h"
#include "gui/draw/scale.h"
#include "platform/desktop/mui/area.h"

/// The base of the program's own classes, over `mui::Area` or `mui::Group`: it holds the theme's pens while the object
/// is set up. A subclass that overrides `setup` or `cleanup` calls this class's.
template <typename Base>
class Themed : public Base {
public:
    const ThemePens& pens() const { return m_pens; }

    /// Pixels for a size that was designed for a font of 13.
    int scaled(int size) const { return FontScale{this->font().height()}(size); }

protected:
    void setup() override {
        Base::setup();
        draw_obtain_pens(m_pens);
    }

    void cleanup() override {
        draw_release_pens(m_pens);
        Base::cleanup();
    }

private:
    ThemePens m_pens;
};

using ThemedArea = Themed<mui::Area>;

/// A group that paints a ground of its own under its children, such as a field's rounded box. A child that paints
/// its own background paints that ground instead, so that the ground's shape shows round it.
class DrawnGround {
public:
    /// As far as the port's clip lets it.
    virtual void draw_beneath(RastPort& port) const = 0;

protected:
    ~DrawnGround() = default;
};

/// Whether a point of the window lies inside the object and inside all of its parents.
inline bool draw_point_in_object(const mui::Area& object, Point point) {
    return object.visible_box().contains(point);
}
