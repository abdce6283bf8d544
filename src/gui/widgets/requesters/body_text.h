#pragma once

#include "gui/draw/ink.h"
#include "gui/widgets/editor/rich_buffer.h"
#include "platform/desktop/rast_port.h"

/// A few paragraphs with bold words and at most one link, wrapped into lines.
class BodyText {
public:
    /// Whether 0x02 bytes in a marked text enclose a link.
    enum class Links { no, yes };

    BodyText() = default;
    explicit BodyText(std::string_view plain, EditRange link = {});
    /// "\x1b" "b" starts a bold run and "\x1b" "n" ends it.
    static BodyText from_marked(std::string_view marked, Links links);

    std::string_view text() const { return m_text; }
    bool empty() const { return m_text.empty(); }

    /// Of the widest paragraph.
    int natural_width(const TextFont& font) const;
    /// What does not fit into `most_lines` is not shown.
    void wrap(const TextFont& font, int width, size_t most_lines);
    int line_count() const { return static_cast<int>(m_lines.size()); }
    static int line_pitch(const TextFont& font);

    /// Both take a point relative to, or the place of, the first line's top left corner.
    bool is_on_link(const TextFont& font, Point point) const;
    void draw(RastPort& port, Point at, Ink ink, bool underline_link = false) const;

private:
    struct Run {
        EditRange range;
        FontStyle style;
        bool is_link;
    };

    std::string_view text(EditRange range) const { return text().substr(range.from, range.size()); }
    std::vector<EditRange> paragraphs() const;
    std::vector<Run> runs(EditRange range) const;
    int width(const TextFont& font, EditRange range) const;
    size_t fitting_end(const TextFont& font, EditRange range, int width) const;
    size_t line_end(const TextFont& font, EditRange rest, int width) const;

    std::string m_text;
    std::vector<EditRange> m_bold_runs;
    EditRange m_link;
    std::vector<EditRange> m_lines;
};
