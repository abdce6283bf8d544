#pragma once

#include "base/fixed_text.h"
#include "gui/draw/themed.h"
#include "gui/widgets/requesters/body_text.h"

/// Counts the clicks on options, rows and the link.
inline constexpr mui::Attribute<int32_t> MUIA_RequesterText_Event{0xC3560F01};
/// The option or row that was clicked last, or `requester_link_clicked`; -1 at first.
inline constexpr mui::Attribute<int32_t> MUIA_RequesterText_Clicked{0xC3560F02};
/// The selected option, or `no_option`.
inline constexpr mui::Attribute<int32_t> MUIA_RequesterText_Selected{0xC3560F03};
/// Unless it is empty, it is all that shows, and nothing can be clicked.
inline constexpr mui::Attribute<std::string_view> MUIA_RequesterText_Waiting{0xC3560F04};

inline constexpr int32_t no_option = -1;

struct RequesterBody {
    static constexpr size_t most_options = 10;
    static constexpr size_t most_checks = 4;

    enum class Look {
        rows,           ///< The options are plain rows to click.
        radios,         ///< One of the options is selected.
        compact_radios, ///< The same, without the room for a text.
    };

    struct Option {
        FixedText<64> label;
        BodyText description;
    };

    struct Check {
        FixedText<96> label;
        bool checked = false;
    };

    BodyText text;
    Look look = Look::rows;
    std::vector<Option> options;
    BodyText footer;
    std::vector<Check> checks;
};

/// The body of a requester: a text, and under it options, a footer and check boxes.
class RequesterText : public ThemedArea {
public:
    explicit RequesterText(RequesterBody body);
    void dispatch(mui::Request& request) override;

    const RequesterBody& body() const { return m_body; }

protected:
    void ask_min_max(mui::MinMax& size) override;
    void show() override;
    void draw(mui::DrawKind kind) override;
    mui::EventResult handle_event(const IntuiMessage& message) override;

private:
    bool is_compact() const { return m_body.look == RequesterBody::Look::compact_radios; }
    int row_height() const { return 2 * font().height(); }
    int line_pitch() const { return BodyText::line_pitch(font()); }
    int radio_side() const;
    int label_gap() const { return 2 * font().height() / 3; }
    int labels_width() const;
    int texts_width() const;
    void wrap(int width);

    // From the top of the inner box. The index after the last gives the end.
    int option_top(size_t index) const;
    int check_top(size_t index) const;
    Rect band(int top, int height) const;
    Point text_origin() const;

    void draw_waiting_text(RastPort& port) const;
    void draw_option(RastPort& port, size_t index) const;
    void draw_check(RastPort& port, size_t index) const;
    bool is_on_link(Point mouse) const;

    /// What a press can go down on: the link, an option or a tick box's row.
    struct Hit {
        enum Kind { link, option, check } kind;
        size_t index = 0;
        bool operator==(const Hit&) const = default;
    };
    std::optional<Hit> hit_at(Point mouse) const;
    void act(Hit hit);
    void click_option(int32_t index);
    void report(int32_t clicked);

    RequesterBody m_body;
    FixedText<64> m_waiting_text;
    int m_wrap_width = 0;
    int32_t m_selected = no_option;
    int32_t m_clicked = -1;
    int32_t m_events = 0;
    bool m_link_hovered = false;
    /// What the button went down on; it acts when the button comes up over it again.
    std::optional<Hit> m_pressed;
};

template <typename... Arguments>
std::unique_ptr<RequesterText> make_requester_text(RequesterBody body, Arguments&&... arguments) {
    return mui::with(std::make_unique<RequesterText>(std::move(body)), std::forward<Arguments>(arguments)...);
}
