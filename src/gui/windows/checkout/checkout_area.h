#pragma once

// The drawn pages of the payment windows: the balance, the packages, the checkout and the card form's billing header.

#include "gui/widgets/drawn_targets.h"
#include "gui/windows/checkout/checkout_state.h"

inline constexpr mui::Attribute<CheckoutPage> MUIA_CheckoutArea_Page{0xC3560D21};

/// A piece of a formatted text: "**" switches bold, and the bytes 3 and 4 enclose a link.
struct FormatRun {
    std::string text; ///< A word with its trailing blanks.
    bool bold = false;
    bool link = false;
};

std::vector<FormatRun> paywin_format_parse(std::string_view text);

struct FormatFlow {
    int x = 0;
    int y = 0;
    int width = 0;
    int line_step = 0;
    bool centred = false;
};

/// Returns the number of lines, and where the link lies when there is one.
int paywin_format_flow(RastPort& port, const std::vector<FormatRun>& runs, const FormatFlow& flow, Ink ink, Ink link,
                       bool draw, Rect* link_box = nullptr);

/// The packages and the checkout offer their rows and links to Tab, which go through them in turn. A target is a
/// package's index, `more_options_row`, `terms_link_row` or `method_row`.
class CheckoutArea : public DrawnTargetsArea<int32_t> {
public:
    CheckoutArea() = default;
    void dispatch(mui::Request& request) override;

    CheckoutPage page() const { return m_page; }

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void setup() override;
    std::vector<Target> targets() const override;
    void act(int32_t row) override;

private:
    static constexpr int32_t method_row = 1001;

    void draw_focus();
    int height() const;
    void draw_balance(RastPort& port, Rect box);
    void draw_packages(RastPort& port, Rect box);
    void draw_checkout(RastPort& port, Rect box);
    int package_rows_top() const;

    CheckoutPage m_page = CheckoutPage::balance;
};
