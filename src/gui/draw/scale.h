#pragma once

/// The font height for which all sizes are designed.
inline constexpr int design_font_height = 13;

/// Turns designed sizes into pixels, so that everything follows the font:
///
///     const FontScale scale{font_height};
///     const int margin = scale(8);
struct FontScale {
    int font_height = design_font_height;

    /// Rounded to the nearest pixel, and never less than one.
    constexpr int operator()(int size) const {
        const int pixels = (size * font_height + design_font_height / 2) / design_font_height;
        return pixels > 1 ? pixels : 1;
    }
};

/// Pixels for a length that does not depend on a font, given for an unscaled desktop.
int desktop_scaled(int length);
