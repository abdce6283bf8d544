#pragma once

// Texts that lie over the messages' area and do not scroll.

#include "gui/chat/view/message_layout.h"

/// A transient text in the middle of the messages, perhaps with a link in it or a button beside it.
struct ViewNotice {
    FixedText<256> text;
    FixedText<48> button;

    enum class Part { none, button, link };

    Part part_at(Point point, const ViewMetrics& metrics, Rect area) const;
    void draw(RastPort& port, const ViewMetrics& metrics, Rect area) const;
};

enum class EmptyCard { with_icon, plain };

/// See `MUIA_ChatView_EmptyText`.
void draw_empty_view(RastPort& port, const ViewMetrics& metrics, Rect area, std::string_view text, EmptyCard card);

/// The room that the pill of a preview needs above the messages.
int link_account_pill_room(const ViewMetrics& metrics);

/// Draws the pill above the first forwarded-from line. `origin` is where the content's top left corner lies.
void draw_link_account_pill(RastPort& port, const MessageLayout& layout, Point origin, std::string_view label);
