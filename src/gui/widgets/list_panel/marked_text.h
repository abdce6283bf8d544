#pragma once

#include "gui/draw/ink.h"
#include "platform/desktop/rast_port.h"

/// A text with a link and bold runs marked in it (see `note_link_start`), wrapped to a width.
class MarkedText {
public:
    struct Format {
        int width = 0;
        bool centred = false;
        bool all_bold = false;
        int most_bold_runs = 8;
        int most_lines = 512;
    };

    MarkedText(std::string_view marked, const TextFont& font, Format format);

    int height() const { return static_cast<int>(m_lines.size()) * m_font.height(); }
    int widest_line() const;

    void draw(RastPort& port, Point top_left, Slot slot) const;
    /// `point` is relative to the top left corner.
    bool is_link_at(Point point) const;

private:
    struct Style {
        bool bold = false;
        bool link = false;

        bool operator==(const Style&) const = default;
    };
    struct Run {
        std::string text;
        Style style;
        Rect box;
    };
    using Line = std::vector<Run>;

    void parse(std::string_view marked);
    int width_of(size_t start, size_t end) const;
    size_t line_end(size_t start) const;
    void add_line(size_t start, size_t end);

    const TextFont& m_font;
    Format m_format;
    std::string m_text;
    std::vector<Style> m_styles; ///< One for each byte.
    std::vector<Line> m_lines;
};
