#pragma once

#include "base/fixed_text.h"
#include "gui/draw/themed.h"

enum class GlyphKind : int32_t {
    send = 1,
    attach = 2,
    emoji = 3,
    older = 4,
    newer = 5,
    close = 6,
    divider = 7, ///< A thin vertical line.
    scheduled = 8,
    side_menu = 9,
    keyboard_show = 10,
    keyboard_hide = 11,
    bot_menu = 12, ///< A pill with the caption.
    back = 13,
    jump_to_date = 14,
    choose_sender = 15,
    clear = 16,
    lock = 17,
    auto_delete = 18, ///< A timer with the caption in its open corner.
};

/// `GlyphKind::emoji` by default.
inline constexpr mui::Attribute<GlyphKind> MUIA_GlyphButton_Kind{0xC3560205};
/// Set it to 1 to have right clicks reported. A get gives their number, and each one is notified.
inline constexpr mui::Attribute<int32_t> MUIA_GlyphButton_RightClicks{0xC3560206};
inline constexpr mui::Attribute<std::string_view> MUIA_GlyphButton_Text{0xC3560207};
/// Makes the bot menu's pill compact, with three bars for its caption. It shows at the next layout.
inline constexpr mui::Attribute<bool> MUIA_GlyphButton_State{0xC3560208};

/// An icon at the size of the font. Its creator makes it a push button with `MUIA_InputMode`.
class GlyphButton : public ThemedArea {
public:
    void dispatch(mui::Request& request) override;

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    void context_menu_build(Point mouse) override;

private:
    int glyph_size() const;
    int pill_width() const;
    void draw_divider(RastPort& port, Rect area) const;
    void draw_pill(RastPort& port, Rect area) const;
    void draw_bars(RastPort& port, Rect pill) const;
    void draw_icon(RastPort& port, Rect area) const;
    void draw_period(RastPort& port, Rect area) const;

    GlyphKind m_kind = GlyphKind::emoji;
    FixedText<48> m_text;
    int32_t m_right_clicks = 0;
    bool m_compact = false;
};
