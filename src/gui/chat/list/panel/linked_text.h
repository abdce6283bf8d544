#pragma once

#include "gui/chat/list/panel/profile_links.h"
#include "gui/draw/ink.h"

#include <optional>

/// A text with links in it, broken into lines that are one font height apart.
class LinkedText {
public:
    LinkedText() = default;
    LinkedText(const RastPort& port, std::string text, std::vector<TextRange> links, int width, size_t most_lines);

    int line_count() const { return static_cast<int>(m_lines.size()); }

    void draw(RastPort& port, Point top_left, Ink plain) const;
    /// The text of the link at a point that is measured from the top left corner.
    std::optional<std::string_view> link_at(const RastPort& port, Point point) const;

private:
    /// From `offset` to where a link starts or ends.
    struct Run {
        size_t end;
        const TextRange* link;
    };

    Run run_at(size_t offset, size_t line_end) const;

    std::string m_text;
    std::vector<TextRange> m_links;
    std::vector<TextRange> m_lines;
};
