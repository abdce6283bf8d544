#pragma once

#include "gui/draw/ink.h"
#include "platform/desktop/mui/look.h"

#include <memory>

/// An object's hold on the theme's 80 pens. Every class that draws has one from `setup` to `cleanup` (see
/// `Themed`); that is what puts the theme's colours on a palette screen. Objects share one set of pens for as long as
/// the palette stays the same.
class ThemePens {
public:
    struct Set;

    bool obtained() const { return m_set != nullptr; }

    /// Pen 1 while the pens are not held.
    Pen pen(Slot slot) const;
    Ink operator[](Slot slot) const { return {draw_color(slot), pen(slot)}; }

private:
    friend void draw_obtain_pens(ThemePens& pens);
    friend void draw_release_pens(ThemePens& pens);

    std::shared_ptr<const Set> m_set;
};

void draw_obtain_pens(ThemePens& pens);
/// Does nothing when they are not held. Destroying the `ThemePens` releases them too.
void draw_release_pens(ThemePens& pens);

/// A pen of exactly this colour, kept until 48 other colours were asked for; `no_pen` while nobody holds theme pens.
Pen draw_rgb_pen(Rgb color);
void draw_release_rgb_pens();

/// Ink of a colour outside the theme. A palette screen gets a pen for it, else the colour of `fallback`.
Ink draw_rgb_ink(Rgb color, Slot fallback);

/// A slot as a value for `MUIA_Background`. It stays valid, and follows the theme.
const mui::PenSpec* draw_pen_spec(Slot slot);
