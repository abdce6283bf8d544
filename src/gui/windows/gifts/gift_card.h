#pragma once

// The drawn parts of the gift windows: the purchase preview, the big buy button, the confirmation with its currency
// switch, the changed price, and the Grams that are missing.

#include "gui/widgets/drawn_targets.h"
#include "gui/windows/gifts/gift_state.h"

inline constexpr mui::Attribute<GiftCardKind> MUIA_GiftCard_Kind{0xC3560D01};

/// Where the preview's parts lie; the card's own coordinates are relative to its top left corner.
struct GiftPreviewLayout {
    int width = 0;
    int height = 0;
    Rect pill{};
    Point card_at{};
    int card_width = 0;
    int card_height = 0;
    int picture_band = 0;
    Rect released_box{};
    Rect bubble{};
    Rect avatar{};
    bool hide_name = false;
    int caption_y = 0;
    int title_y = 0;
    int released_y = 0;
    int first_row_y = 0;
    int value_x = 0;
    int row_pitch = 0;
    int message_y = 0;
    int message_lines = 0;
    int message_width = 0;
};

GiftPreviewLayout giftcard_preview_layout(const TextFont& font);

/// What a click or a key on one of the card's targets does.
enum class GiftCardAction { buy, stars, grams, add_funds };

/// The buy button, the currency switch and the button that adds funds are Tab's too.
class GiftCardArea : public DrawnTargetsArea<GiftCardAction> {
public:
    GiftCardArea() = default;
    void dispatch(mui::Request& request) override;

    GiftCardKind kind() const { return m_kind; }

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void setup() override;
    std::vector<Target> targets() const override;
    void act(GiftCardAction action) override;

private:
    void draw_focus(RastPort& port);

    int height() const;
    int top_part_height() const;
    Rect switch_segment(bool grams) const;
    Rect add_funds_button() const;
    void draw_buy_button(RastPort& port, Rect box);
    void draw_confirmation(RastPort& port, Rect box);
    void draw_price_change(RastPort& port, Rect box);
    void draw_shortfall(RastPort& port, Rect box);
    void draw_preview(RastPort& port, Rect box, mui::DrawKind kind);

    GiftCardKind m_kind = GiftCardKind::preview;
};

/// The preview's font, while its size lasts.
void giftcard_close_font();
