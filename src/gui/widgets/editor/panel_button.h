#pragma once

#include "base/fixed_text.h"
#include "gui/draw/themed.h"

enum class PanelKind : int32_t {
    // A bar with an icon, a title, a second line and a closing icon.
    edit = 0,
    reply = 1,
    add = 2,
    forward = 3,
    pinned = 4, ///< A stripe in place of the icon.

    chips = 5,   ///< Filled labels from the left; the last of several is plain text at the right.
    buttons = 6, ///< Push buttons at the right.
    field = 7,   ///< One centred text.
};

/// In a label these bytes stand for the icons of the currencies.
inline constexpr char label_star = '\x01';
inline constexpr char label_gram = '\x02';

using PanelLabels = std::vector<std::string_view>;

inline constexpr mui::Attribute<std::string_view> MUIA_PanelButton_Text{0xC3560307};
inline constexpr mui::Attribute<std::string_view> MUIA_PanelButton_SubText{0xC3560308};
/// Announced for a click on a bar's closing icon or a field's icon.
inline constexpr mui::Attribute<bool> MUIA_PanelButton_IconClicked{0xC3560309};
inline constexpr mui::Attribute<PanelKind> MUIA_PanelButton_Kind{0xC356030A};
/// Announced for any other click on a bar or a field.
inline constexpr mui::Attribute<bool> MUIA_PanelButton_Clicked{0xC356030B};
/// A photo before a bar's texts; 0 for none.
inline constexpr mui::Attribute<uint32_t> MUIA_PanelButton_Picture{0xC356030C};
/// Up to four, which are copied.
inline constexpr mui::Attribute<PanelLabels> MUIA_PanelButton_Labels{0xC356030F};
/// The index of the chip or button that was clicked; notified at every click.
inline constexpr mui::Attribute<int32_t> MUIA_PanelButton_Value{0xC3560310};
/// One bit for each label.
inline constexpr mui::Attribute<uint32_t> MUIA_PanelButton_DisabledMask{0xC3560313};
/// A bar ends in the icon of the pinned list; a field starts with that of a discussion.
inline constexpr mui::Attribute<bool> MUIA_PanelButton_AltIcon{0xC3560320};
/// How many of the buttons stand at the left edge.
inline constexpr mui::Attribute<int32_t> MUIA_PanelButton_LeftCount{0xC3560321};
/// Set it to n to have right clicks on the n-th button, from 1, reported. A get gives their number, and each one is
/// notified.
inline constexpr mui::Attribute<int32_t> MUIA_PanelButton_ContextClicks{0xC3560329};
/// One bit for each button whose label is red.
inline constexpr mui::Attribute<uint32_t> MUIA_PanelButton_WarningMask{0xC356032A};
/// A field that is grey and takes no clicks.
inline constexpr mui::Attribute<bool> MUIA_PanelButton_Inactive{0xC3560355};
/// A single button is as wide as the row, in the accent colour.
inline constexpr mui::Attribute<bool> MUIA_PanelButton_Wide{0xC3560358};
/// The button that Return presses when what has the keyboard does not take it itself; -1 for none.
inline constexpr mui::Attribute<int32_t> MUIA_PanelButton_Default{0xC35603A0};

/// The strips above and below a window's contents: bars, chips, rows of push buttons and one-line fields.
class PanelButton : public ThemedArea {
public:
    static constexpr size_t most_labels = 4;

    PanelButton();
    void dispatch(mui::Request& request) override;

protected:
    void ask_min_max(mui::MinMax& size) override;
    void draw(mui::DrawKind kind) override;
    void setup() override;
    void cleanup() override;
    void hide() override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void context_menu_build(Point mouse) override;
    void go_active() override;
    void go_inactive() override;

private:
    using Label = FixedText<40>;

    /// What a press went down on: a segment, or a bar's or a field's icon or body.
    struct Part {
        std::optional<size_t> segment;
        bool is_icon = false;
        bool operator==(const Part&) const = default;
    };

    bool has_segments() const { return m_kind == PanelKind::chips || m_kind == PanelKind::buttons; }
    bool is_wide_button() const { return m_kind == PanelKind::buttons && m_wide && m_labels.size() == 1; }
    bool is_disabled_segment(size_t index) const { return m_disabled_mask >> index & 1; }
    void set_labels(const PanelLabels& labels);
    int least_width() const;
    int segment_width(const Label& label) const;
    size_t segments_at_left() const;
    std::vector<Rect> segment_boxes() const;
    std::optional<size_t> segment_at(Point point) const;
    Rect trailing_icon_box() const;
    std::optional<Part> part_at(Point mouse) const;
    void drop_press();
    void act(Part part);
    bool handle_key(const IntuiMessage& message);
    /// The enabled button next to the focused one in that direction, or the first or last one without focus.
    std::optional<size_t> next_enabled(int direction) const;
    void press_default();

    void draw_bar(RastPort& port);
    int draw_bar_icon(RastPort& port) const;
    void draw_chips(RastPort& port) const;
    void draw_buttons(RastPort& port) const;
    Slot button_text_slot(size_t index) const;
    void draw_field(RastPort& port) const;

    PanelKind m_kind = PanelKind::edit;
    FixedText<128> m_text;
    FixedText<256> m_sub_text;
    std::vector<Label> m_labels;
    uint32_t m_picture = 0;
    uint32_t m_disabled_mask = 0;
    uint32_t m_warning_mask = 0;
    int32_t m_value = 0;
    int32_t m_left_count = 0;
    int32_t m_context_clicks = 0;
    std::optional<size_t> m_context_segment;
    /// A click counts when the button comes up again over the part that it went down on.
    std::optional<Part> m_press;
    /// The button that the keyboard is on while the row has it.
    std::optional<size_t> m_focus;
    int32_t m_default = -1;
    /// Whether the last Tab that the window heard went backwards, which decides the end that the focus starts from.
    bool m_backwards = false;
    mui::NotifyId m_on_activation = mui::NotifyId::none;
    mui::NotifyId m_on_return = mui::NotifyId::none;
    bool m_alt_icon = false;
    bool m_inactive = false;
    bool m_wide = false;
};

/// A row of push buttons, which Tab stops at, button by button; the further arguments are those of `mui::make`.
template <typename... Arguments>
std::unique_ptr<PanelButton> make_button_row(PanelLabels labels, Arguments&&... arguments) {
    return mui::make<PanelButton>(MUIA_PanelButton_Kind(PanelKind::buttons), MUIA_PanelButton_Labels(std::move(labels)),
                                  MUIA_CycleChain(true), std::forward<Arguments>(arguments)...);
}
