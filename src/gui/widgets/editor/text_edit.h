#pragma once

// Besides its own attributes the editor has `MUIA_String_Contents` (notified after every edit; the value is a view of
// the editor's buffer), `MUIA_String_Acknowledge` (Return), `MUIA_String_BufferPos`, `MUIA_String_MaxLen` (one more
// than the most bytes; 80 by default), `MUIA_String_Accept` and `MUIA_InputGroup_Style`.

#include "base/fixed_text.h"
#include "gui/draw/themed.h"
#include "gui/widgets/editor/field_style.h"
#include "gui/widgets/editor/rich_buffer.h"

class EditLayout;
struct WrapMemo;
class InputGroup;

enum class NavKey : int32_t { none = 0, up = 1, down = 2, enter = 3, tab = 4, up_in_empty = 5 };

/// Grey text for a field that is empty and not active.
inline constexpr mui::Attribute<std::string_view> MUIA_TextEdit_Placeholder{0xC3560302};
/// The placeholder stays while the field is active, as a search field's does.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_PlaceholderWhileActive{0xC3560345};
/// Grey text at the right end of the field.
inline constexpr mui::Attribute<std::string_view> MUIA_TextEdit_StatusText{0xC356030D};
/// Counts the user's edits. Unlike `MUIA_String_Contents` it is not notified when the program sets a text.
inline constexpr mui::Attribute<int32_t> MUIA_TextEdit_Changed{0xC356030E};
/// Up, Down, Return and Tab are only announced, as `MUIA_TextEdit_NavKey`.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_NavMode{0xC3560311};
inline constexpr mui::Attribute<NavKey> MUIA_TextEdit_NavKey{0xC3560312};
/// Counts Backspaces in the empty field.
inline constexpr mui::Attribute<int32_t> MUIA_TextEdit_EmptyBackspace{0xC3560322};
/// Pasting takes only the first line, and announces what follows it as `MUIA_TextEdit_PasteRest`.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_FirstLinePaste{0xC3560323};
inline constexpr mui::Attribute<std::string_view> MUIA_TextEdit_PasteRest{0xC3560324};
/// A password: shown as asterisks and never copied.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_Secret{0xC356032B};
/// Above 0 the text wraps, and the field grows up to this many lines.
inline constexpr mui::Attribute<int32_t> MUIA_TextEdit_MaxLines{0xC356032F};
/// Allows styles and links.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_Rich{0xC3560332};
/// An object whose font is used for code.
inline constexpr mui::Attribute<mui::Area*> MUIA_TextEdit_CodeFont{0xC3560333};
/// The text with its style and link marks. A get is valid until the next one.
inline constexpr mui::Attribute<std::string_view> MUIA_TextEdit_RichText{0xC3560334};
/// Makes the next set of the contents keep the formats of what does not change. It comes first:
/// `set(MUIA_TextEdit_KeepStyles(true), MUIA_String_Contents(completed))`.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_KeepStyles{0xC3560335};
/// Setting it turns typed markers such as **bold** into styles.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_ApplyMarkers{0xC3560336};
/// Gives a rich editor its context menu; the editor knows the texts.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_MenuTexts{0xC3560337};
/// Announced when the user wants to link the selection. The answer is `MUIA_TextEdit_SetLink`.
inline constexpr mui::Attribute<int32_t> MUIA_TextEdit_LinkRequest{0xC3560338};
/// The address of the selection; an empty one removes the link.
inline constexpr mui::Attribute<std::string_view> MUIA_TextEdit_SetLink{0xC3560339};
/// Pasting a picture only counts up `MUIA_TextEdit_PastedImage`; see `TextEdit_ClipSaveRaw`.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_PicturePaste{0xC356033A};
inline constexpr mui::Attribute<int32_t> MUIA_TextEdit_PastedImage{0xC356033B};
/// In a field of several lines Return acknowledges, and Shift+Return breaks the line.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_ReturnSends{0xC356033C};
/// Up in the empty field is announced as `NavKey::up_in_empty`.
inline constexpr mui::Attribute<bool> MUIA_TextEdit_UpInEmpty{0xC3560340};
/// A pattern whose rest follows the text in grey.
inline constexpr mui::Attribute<std::string_view> MUIA_TextEdit_GhostText{0xC3560344};
/// Grey text before the text of a single line.
inline constexpr mui::Attribute<std::string_view> MUIA_TextEdit_PrefixText{0xC3560351};
/// The `InputGroup` whose chips see plain keys first.
inline constexpr mui::Attribute<mui::Area*> MUIA_TextEdit_KeyTarget{0xC356035B};

/// Pixels between a field's inner box and its text, so that the cursor and slanted letters have room.
inline constexpr int text_edit_margin = 1;

/// A text field of one line or of several, plain or with styles and links. It usually sits in an `InputGroup`.
class TextEdit : public ThemedArea {
public:
    TextEdit();
    ~TextEdit() override;
    void dispatch(mui::Request& request) override;
    void created() override;

    std::string_view text() const { return m_buffer.text(); }

protected:
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;
    void go_active() override;
    void go_inactive() override;
    void context_menu_build(Point mouse) override;

private:
    using Selecting = RichBuffer::Selecting;

    struct Click {
        InputTime time;
        size_t position = 0;
    };

    bool is_multi_line() const { return m_max_lines > 0; }
    bool is_rich() const { return m_rich && !m_secret; }
    InputGroup* group() const;

    // text_edit.cpp: attributes and commands
    void dispatch_contents(mui::Request& request);
    void dispatch_options(mui::Request& request);
    void set_contents(std::string_view contents);
    void set_rich_text(std::string_view marked);
    void text_replaced();
    void focus_changed();
    void edited();
    void insert(std::string_view typed);
    void erase(EditRange range);
    void move_cursor(size_t position, Selecting selecting = Selecting::no);
    void select_all();
    EditRange copied_range() const;
    void copy() const;
    void cut();
    void paste();
    void paste_first_line();
    void toggle_style(EditStyle style);
    void clear_formats();
    void request_link();

    // text_edit_input.cpp
    bool handle_key(const IntuiMessage& message);
    bool offer_key_to_target(const IntuiMessage& message);
    bool handle_nav_key(const IntuiMessage& message);
    bool handle_editing_key(const IntuiMessage& message);
    bool handle_control_shortcut(const IntuiMessage& message);
    bool handle_command_shortcut(const IntuiMessage& message);
    bool handle_character(const IntuiMessage& message);
    void erase_backward(const IntuiMessage& message);
    void erase_forward(const IntuiMessage& message);
    /// False for a one-line field that nobody hears acknowledged, so that the window's default button takes it.
    bool press_return(const IntuiMessage& message);
    void move_sideways(const IntuiMessage& message);
    void move_to_edge(const IntuiMessage& message);
    bool move_vertically(const IntuiMessage& message);
    bool handle_mouse(const IntuiMessage& message);
    void press(const IntuiMessage& message);
    void drag_to(Point mouse);
    void set_dragging(bool dragging);

    // text_edit_drawing.cpp
    EditLayout layout() const;
    Rect text_area() const;
    Rect line_box(int line) const;
    EditRange shown_part(const EditLayout& layout, int line) const;
    size_t position_at(Point point) const;
    void fit_height(const EditLayout& layout);
    void scroll_to_cursor(const EditLayout& layout);
    void draw_side_texts(RastPort& port, const EditLayout& layout) const;
    void draw_placeholder(RastPort& port) const;
    void draw_line(RastPort& port, const EditLayout& layout, int line) const;
    void draw_cursor(RastPort& port, const EditLayout& layout) const;

    RichBuffer m_buffer;
    std::unique_ptr<WrapMemo> m_wrap_memo; ///< Not for a secret.
    int32_t m_max_len = 80;
    int32_t m_max_lines = 0;
    FieldStyle m_field_style = FieldStyle::filled;
    std::string m_placeholder;
    std::string m_accepted;
    FixedText<40> m_status_text;
    FixedText<48> m_ghost_text;
    FixedText<24> m_prefix_text;
    mui::Weak<mui::Area> m_code_font_object;
    mui::Weak<mui::Area> m_key_target;
    bool m_secret = false;
    bool m_rich = false;
    bool m_nav_mode = false;
    bool m_up_in_empty = false;
    bool m_return_sends = false;
    bool m_first_line_paste = false;
    bool m_picture_paste = false;
    bool m_placeholder_while_active = false;
    bool m_keep_styles = false;
    bool m_created = false;

    std::string m_exported;
    std::string m_paste_rest;
    NavKey m_nav_key = NavKey::none;
    int32_t m_change_count = 0;
    int32_t m_empty_backspace_count = 0;
    int32_t m_pasted_picture_count = 0;
    int32_t m_link_request_count = 0;

    size_t m_display_start = 0; ///< The first byte that a single line shows.
    int m_first_line = 0;
    int m_visible_lines = 1;
    Click m_last_click;
    bool m_dragging = false;
};

/// Whether an editor gives Ctrl with this small letter, and no Shift, a meaning of its own.
bool text_edit_takes_ctrl_key(char letter);
