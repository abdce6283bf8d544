#pragma once

#include "base/fixed_text.h"
#include "gui/draw/themed.h"
#include "picture/qr_encoder.h"
#include "platform/desktop/mui/timer.h"

// Setting the first three does not redraw the view.

/// What the symbol holds. An empty text, or one above `qr_max_bytes`, leaves the card blank.
inline constexpr mui::Attribute<std::string_view> MUIA_QrView_Text{0xC3561101};
/// Shown in capitals on the card, under the symbol.
inline constexpr mui::Attribute<std::string_view> MUIA_QrView_Title{0xC3561102};
/// Up to three lines under the card.
inline constexpr mui::Attribute<std::string_view> MUIA_QrView_Caption{0xC3561103};
/// A notice over the card that goes away after three seconds.
inline constexpr mui::Attribute<std::string_view> MUIA_QrView_Status{0xC3561104};

/// Takes the notice away.
inline constexpr mui::Method<void()> MUIM_QrView_StatusTimeout{0xC3561180};

/// A QR code on a white card.
class QrView : public ThemedArea {
public:
    QrView() { paint_own_background(); }

    void dispatch(mui::Request& request) override;

protected:
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;

private:
    int modules_per_side() const;
    int module_size() const;
    Size card_size() const;
    void set_title(std::string_view title);
    void show_status(std::string_view status);
    void draw_card(RastPort& port, Rect card) const;
    void draw_symbol(RastPort& port, Point at) const;
    void draw_status(RastPort& port, Rect card) const;

    std::optional<QrSymbol> m_symbol;
    FixedText<80> m_title;
    FixedText<256> m_caption;
    FixedText<160> m_status;
    mui::Timer m_status_timer;
};
