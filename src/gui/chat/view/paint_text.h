#pragma once

#include "gui/chat/view/bubble_colors.h"
#include "gui/chat/view/message_text.h"

/// How the runs of a text are coloured, and which of them are marked.
struct TextInks {
    Ink text;
    Ink link = text;
    Ink code = text;
    std::optional<Slot> spoiler_cover = std::nullopt; ///< None once they are revealed.
    ByteRange selection = {};
    Slot selection_bg = Slot::text_selection_in;
    int hovered_entity = no_entity;
};

/// `at` is the top left corner of the line's first letter.
void draw_line_piece(RastPort& port, const ViewMetrics& metrics, const MessageText& text, const LayoutLine& line,
                     Point at, const TextInks& inks);

/// Whether clipping lets any pixel of `area` through.
bool clip_shows(const RastPort& port, Rect area);

/// All lines, left-aligned from `at`, but for those that would lie wholly inside `painted_over`, and those that
/// clipping hides.
void draw_text_lines(RastPort& port, const ViewMetrics& metrics, const MessageText& text, Point at,
                     const TextInks& inks, std::span<const Rect> painted_over = {});

/// All lines, each in the middle of the width of `area`, from its top.
void draw_text_lines_centered(RastPort& port, const ViewMetrics& metrics, const MessageText& text, Rect area,
                              const TextInks& inks);

/// The boxes behind the quotes and code blocks of a text that lies in `area`.
void paint_blocks(RastPort& port, const ViewMetrics& metrics, const MessageText& text, Rect area,
                  const CVChatMsg& message);

/// A tinted box with a bar at its left, which is striped for a peer with several colours.
void quote_box(RastPort& port, const ViewMetrics& metrics, Rect box, const QuoteColours& colours);

/// Scatters the peer's pattern emoji over the right end of such a box.
void draw_quote_pattern(RastPort& port, const ViewMetrics& metrics, Rect box, const QuoteColours& colours);
