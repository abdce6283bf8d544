#pragma once

#include "gui/draw/icons.h"
#include "gui/draw/themed.h"
#include "gui/widgets/editor/chip_row.h"
#include "gui/widgets/editor/text_edit.h"
#include "platform/desktop/mui/group.h"
#include "platform/desktop/mui/timer.h"

/// What the picture before the field stands for; see also `topic_avatar`.
enum class AvatarKind : uint32_t { peer = 0, photo = 0x4000'0000, topic = 0x8000'0000 };

constexpr AvatarKind topic_avatar(Rgb color) {
    return static_cast<AvatarKind>(to_underlying(AvatarKind::topic) | rgb_of(color));
}

using FieldHook = std::function<void()>;

// Margins are for an unscaled desktop. `MUIA_Group_Spacing` is 0 by default.

/// At the left and the right. A negative one is in thirteenths of the font's height.
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_Margin{0xC3560304};
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_VMargin{0xC3560305};
/// Between the sides of the box and the children.
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_Inset{0xC3560306};
/// The least height, in font heights.
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_MinLines{0xC3560314};
/// The pixel at which a line along the bottom starts; -1 for none.
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_Underline{0xC3560328};
/// Of the picture before the field, in thirteenths of the font's height; 0 for none.
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_AvatarSize{0xC356032C};
/// That picture's peer or photo.
inline constexpr mui::Attribute<uint32_t> MUIA_InputGroup_Picture{0xC356032D};
/// Gives the letters that stand in for the picture.
inline constexpr mui::Attribute<std::string_view> MUIA_InputGroup_AvatarName{0xC356032E};
inline constexpr mui::Attribute<std::string_view> MUIA_InputGroup_Label{0xC3560330};
/// Counts the clicks on the picture.
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_AvatarClicked{0xC3560331};
inline constexpr mui::Attribute<AvatarKind> MUIA_InputGroup_AvatarKind{0xC356033D};
/// Runs at a click on the picture. It captures whatever data it needs.
inline constexpr mui::Attribute<FieldHook> MUIA_InputGroup_PhotoHook{0xC356033E};
/// A button at the right end. Once the group is made, its icon can be exchanged but neither added nor removed.
inline constexpr mui::Attribute<Icon> MUIA_InputGroup_RightIcon{0xC3560341};
/// Runs at a click on that button.
inline constexpr mui::Attribute<FieldHook> MUIA_InputGroup_IconHook{0xC3560342};
inline constexpr mui::Attribute<Icon> MUIA_InputGroup_LeftIcon{0xC3560343};
/// Shows the field as wrong. Under a floating label the next edit ends that.
inline constexpr mui::Attribute<bool> MUIA_InputGroup_ErrorFrame{0xC3560350};
/// Beside the label or below the field. There the part between the bytes 1 and 2 is a link.
inline constexpr mui::Attribute<std::string_view> MUIA_InputGroup_HintText{0xC3560352};
/// Makes the hint green.
inline constexpr mui::Attribute<bool> MUIA_InputGroup_HintOk{0xC3560353};
inline constexpr mui::Attribute<bool> MUIA_InputGroup_LabelBold{0xC3560354};
inline constexpr mui::Attribute<bool> MUIA_InputGroup_HintBelow{0xC3560356};
/// Counts the clicks on the hint's link.
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_HintClicked{0xC3560357};
/// Makes it a field of recipients. Give the editor the group as its `MUIA_TextEdit_KeyTarget`.
inline constexpr mui::Attribute<bool> MUIA_InputGroup_Tokens{0xC3560359};
/// Announces the id of a chip that the user removed.
inline constexpr mui::Attribute<int32_t> MUIA_InputGroup_RemovedToken{0xC356035A};
/// The label makes way for the text by sliding up.
inline constexpr mui::Attribute<bool> MUIA_InputGroup_FloatingLabel{0xC3560361};

/// Chips are rebuilt by a begin, an add for each one that is wanted, and an end. A known id keeps its peer and name.
/// The chip of the saved messages shows their sign.
inline constexpr mui::Method<void(int32_t id, uint32_t peer, std::string_view name, bool saved_messages)>
    MUIM_InputGroup_AddToken{0xC356035C};
inline constexpr mui::Method<void()> MUIM_InputGroup_BeginTokens{0xC356035D};
inline constexpr mui::Method<void()> MUIM_InputGroup_EndTokens{0xC356035E};
/// The editor offers a raw key; true takes it.
inline constexpr mui::Method<bool(uint16_t key, bool cursor_at_start)> MUIM_InputGroup_Key{0xC356035F};

/// The dressing of a text field: a row of a `TextEdit`, and perhaps buttons, with a box, a picture, icons, a label, a
/// hint or recipient chips drawn round it.
class InputGroup : public Themed<mui::Group>, public DrawnGround {
public:
    InputGroup();
    void dispatch(mui::Request& request) override;
    void created() override { m_created = true; }

    // For the editor inside.

    void editor_changed();
    void editor_text_replaced();
    void editor_focus_changed();
    bool hides_placeholder() const;
    bool marks_editor_wrong() const { return m_floating_label && m_error; }
    /// Paints what lies over the editor, which has just painted itself.
    void draw_over_editor(RastPort& port) const;
    /// Paints the ground and the box that a child which paints its own background stands on, as far as the port's
    /// clip lets it.
    void draw_beneath(RastPort& port) const override;

protected:
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void layout(Size inner) override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    static constexpr int label_raised = 1000;

    // input_group.cpp: attributes, layout and clicks
    void dispatch_look(mui::Request& request);
    TextEdit* editor() const;
    std::vector<mui::Area*> visible_children() const;
    int margin() const;
    int avatar_size() const;
    int left_part() const;
    int right_part() const;
    int label_room() const;
    int hint_room() const;
    /// Between the box's ends and the children, in pixels.
    int inset() const;
    int width_beside_children() const;
    int children_height() const;
    Rect avatar_box() const;
    Rect right_icon_box() const;
    /// What a press can go down on besides the field itself.
    enum class Part { none, hint_link, right_icon, avatar };

    void listen_to_mouse();
    Part part_at(Point mouse) const;
    void act(Part part);
    void focus_editor();
    int wanted_label_position() const;
    void aim_label();
    void step_label();

    // input_group_drawing.cpp
    Rect label_line() const;
    Rect hint_line() const;
    Rect hint_link_box() const;
    Rect underline(int thickness) const;
    void draw_box(RastPort& port) const;
    /// Without chips, the search field and its icon sit in one rounded box, as other search fields do.
    void draw_search_box(RastPort& port) const;
    void draw_label(RastPort& port) const;
    void draw_hint_below(RastPort& port) const;
    void draw_icons(RastPort& port) const;
    void draw_picture(RastPort& port) const;
    void draw_floating_label(RastPort& port) const;

    // input_group_chips.cpp
    void dispatch_chips(mui::Request& request);
    void measure_chips(mui::MinMax& size);
    void layout_chips(Size inner);
    bool handle_chip_mouse(const IntuiMessage& message);
    bool handle_chip_key(uint16_t key, bool cursor_at_start);
    void select_chip(std::optional<size_t> index);
    void remove_chip(size_t index);

    FieldStyle m_style = FieldStyle::filled;
    int32_t m_margin = 0;
    int32_t m_vertical_margin = 0;
    int32_t m_inset = 0;
    int32_t m_min_lines = 0;
    int32_t m_underline_x = -1;
    Icon m_left_icon = Icon::none;
    Icon m_right_icon = Icon::none;
    FieldHook m_icon_hook;
    bool m_created = false;

    int32_t m_avatar_size = 0;
    uint32_t m_picture = 0;
    AvatarKind m_avatar_kind = AvatarKind::peer;
    std::string m_avatar_name; ///< Whole, for a long title has its initials in its last word.
    FieldHook m_avatar_hook;
    int32_t m_avatar_clicks = 0;

    std::string m_label;
    FixedText<96> m_hint;
    int32_t m_hint_clicks = 0;
    Part m_pressed = Part::none;
    /// The chip whose circle the button went down on, which goes when the button comes up on it again.
    std::optional<size_t> m_chip_pressed;
    bool m_label_bold = false;
    bool m_hint_ok = false;
    bool m_hint_below = false;
    bool m_error = false;

    bool m_floating_label = false;
    int m_label_position = 0; ///< From 0, at rest inside the field, to `label_raised`.
    mui::Timer m_label_timer;

    bool m_token_mode = false;
    ChipRow m_chips;
    int m_wrap_width = MUI_MAXMAX;
    int32_t m_removed_token = 0;
};
