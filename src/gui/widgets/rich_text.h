#pragma once

#include "gui/draw/themed.h"
#include "worker/protocol/chat_message.h"

enum class RichTextState : int32_t {
    shown = 0,
    loading = 1, ///< Grey bars in place of the text.
    failed = 2,  ///< The text in italics, without its styles.
};

inline constexpr mui::Attribute<RichTextState> MUIA_RichText_State{0xC3561001};
/// The number of bars while loading.
inline constexpr mui::Attribute<int32_t> MUIA_RichText_PlaceholderLines{0xC3561002};
/// Shows only the first line, with the expand label at its end.
inline constexpr mui::Attribute<bool> MUIA_RichText_Collapsed{0xC3561003};
inline constexpr mui::Attribute<std::string_view> MUIA_RichText_ExpandLabel{0xC3561004};
/// Rises each time the user expands the text.
inline constexpr mui::Attribute<int32_t> MUIA_RichText_ExpandCount{0xC3561005};
/// The address of the link that was clicked last; each click is notified.
inline constexpr mui::Attribute<std::string_view> MUIA_RichText_ClickedLink{0xC3561006};
/// What that link shows, when its address is its own and not that text; empty otherwise. Get only.
inline constexpr mui::Attribute<std::string_view> MUIA_RichText_ClickedLinkText{0xC356100A};
inline constexpr mui::Attribute<Slot> MUIA_RichText_TextPen{0xC3561007};
inline constexpr mui::Attribute<bool> MUIA_RichText_Centred{0xC3561008};
/// Keeps the text off the clipboard, as for a chat that forbids copying; it can still be selected.
inline constexpr mui::Attribute<bool> MUIA_RichText_NoCopy{0xC3561009};

/// Copies a message's text and entities. The state stays as it is.
inline constexpr mui::Method<void(std::string_view text, std::span<const ChatMsgEntity> entities)>
    MUIM_RichText_SetContent{0xC3561081};
/// Puts the selection on the clipboard, or without one the whole text.
inline constexpr mui::Method<void()> MUIM_RichText_Copy{0xC3561082};
/// The number of wrapped lines, at least 1.
inline constexpr mui::Method<int32_t()> MUIM_RichText_LineCount{0xC3561083};
/// Has the window follow the height of the text.
inline constexpr mui::Method<void()> MUIM_RichText_Relayout{0xC35610F0};

/// A formatted text to read, select and follow links in. It is as high as its wrapped lines.
class RichText : public ThemedArea {
public:
    RichText();

    void dispatch(mui::Request& request) override;

protected:
    void setup() override;
    void cleanup() override;
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    enum class Style : uint8_t {
        bold = 0x01,
        italic = 0x02,
        underline = 0x04,
        strike = 0x08,
        code = 0x10,
        link = 0x20,
        spoiler = 0x40,
        accent = 0x80,
    };
    /// A range of the text's bytes.
    struct Span {
        size_t start = 0;
        size_t end = 0;

        bool contains(size_t index) const { return index >= start && index < end; }
        bool empty() const { return start == end; }
    };

    static Flags<Style> style_of(EntityKind kind);
    void set_content(std::string_view text, std::span<const ChatMsgEntity> entities);
    std::string_view text_of(Span span) const;
    FontStyle font_style_at(size_t index) const;
    Span run_from(size_t start, size_t limit) const;
    int width_of(Span span) const;
    size_t fit(Span span, int width) const;

    void wrap(int width);
    void wrap_paragraph(Span paragraph, int width);
    int line_count() const;
    int needed_height() const;
    void look_changed();
    void request_relayout();
    void follow_height();

    int line_left(Span line) const;
    std::optional<Rect> expander_box() const;
    void draw_placeholder(RastPort& port) const;
    void draw_line(RastPort& port, Span line, int top) const;
    int draw_run(RastPort& port, Span run, Point top_left) const;

    bool is_readable() const;
    Span selection() const;
    size_t index_at(Point mouse) const;
    void press(Point mouse);
    void set_selecting(bool selecting);
    void click(size_t index);
    void copy() const;

    std::string m_text;
    std::vector<Flags<Style>> m_styles; ///< One for each byte of the text.
    std::vector<ChatMsgEntity> m_entities;
    std::vector<Span> m_lines;
    std::optional<int> m_wrap_width;
    int m_asked_height = 0; ///< What the latest layout was told.
    RichTextState m_state = RichTextState::shown;
    int32_t m_placeholder_lines = 0;
    int32_t m_expand_count = 0;
    Slot m_text_slot = Slot::text;
    FixedText<32> m_expand_label;
    FixedText<512> m_clicked_link;
    std::string m_clicked_link_text;
    size_t m_anchor = 0;
    size_t m_selection_end = 0;
    bool m_collapsed = false;
    bool m_centred = false;
    bool m_no_copy = false;
    bool m_selecting = false;
    bool m_spoilers_revealed = false;
    bool m_relayout_pending = false;
};
