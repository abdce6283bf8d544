#pragma once

#include "base/fixed_text.h"
#include "gui/draw/themed.h"

/// What the program is busy with: one line.
inline constexpr mui::Attribute<std::string_view> MUIA_SplashLogo_Text{0xC3560D01};
/// Kept within 0 to 100.
inline constexpr mui::Attribute<int32_t> MUIA_SplashLogo_Percent{0xC3560D02};
/// While true, the text and the bar keep what they show: their changes are drawn once it is false again. A start
/// window that the main window covers as it appears has nothing more to show.
inline constexpr mui::Attribute<bool> MUIA_SplashLogo_Held{0xC3560D03};

/// The contents of the start window: the logo, a status text and a progress bar.
class SplashLogo : public ThemedArea {
public:
    SplashLogo() { paint_own_background(); }

    void dispatch(mui::Request& request) override;

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;

private:
    void draw_progress(RastPort& port, Rect area) const;
    void redraw_progress();

    FixedText<80> m_text;
    int32_t m_percent = 0;
    bool m_progress_pending = false;
    bool m_held = false;
};
