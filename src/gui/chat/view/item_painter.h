#pragma once

#include "gui/chat/view/measure.h"
#include "gui/chat/view/paint_text.h"
#include "gui/chat/view/view_marks.h"
#include "gui/draw/shapes.h"

/// Paints one item of the layout. Its parts are in paint_*.cpp, by kind of content.
class ItemPainter {
public:
    /// `origin` is where the top left corner of the item's body lies in the port. What would lie wholly inside
    /// `painted_over` may be left out, as that is covered otherwise.
    ItemPainter(RastPort& port, const LayoutContext& context, const ViewMarks& marks, const LayoutItem& item,
                Point origin, std::span<const Rect> painted_over = {});

    void paint();

private:
    /// From the item's coordinates to the port's. Functions below that take places take the port's.
    Rect placed(Rect box) const { return box.translated(m_origin); }
    Rect row(int top, int height) const { return placed(m_item.padded(m_metrics, top, height)); }

    /// One line that starts at the left of `box`, is cut at its right, and lies in its vertical middle. Returns its
    /// end.
    int draw_label(Rect box, std::string_view text, Ink ink, FontStyle style = FS_NORMAL);
    void draw_label_centered(Rect box, std::string_view text, Ink ink, FontStyle style = FS_NORMAL);
    void draw_label_before(Point top_right, std::string_view text, Ink ink, FontStyle style = FS_NORMAL);
    void draw_disc(Rect box, Ink ink);
    void draw_icon(Icon icon, Rect box, Ink ink);
    /// Small avatars that overlap, each in a ring of the bubble's colour; the first one lies on top.
    void draw_faces(std::span<const PeerNameItem> peers, Rect first, int step, int ring);

    // paint_bubble.cpp
    void draw_service_line();
    void draw_bubble();
    void draw_frame();
    void draw_name_line();
    void draw_sender_tag(Rect line);
    void draw_reply_box();
    void draw_message_text();
    void draw_skeleton();
    void draw_meta();
    TextInks text_inks() const;

    // paint_media.cpp
    void draw_sticker();
    void draw_big_emoji();
    void draw_emoji(Rect box, uint16_t emoji);
    void draw_die(Rect box);
    void draw_pictures();
    void draw_picture(PictureKey picture, Rect box, int radius, int corners);
    void draw_video_overlay(const CVChatMsg& message, Rect picture);
    void draw_round_button(const CVChatMsg& message, Rect box, Icon icon, Slot fill);
    void draw_file_row();
    void draw_waveform(Rect box);
    void draw_link_preview();
    void draw_contact();

    // paint_poll.cpp
    void draw_poll();
    void draw_poll_result(const PollLayout::Option& option, Rect line);
    void draw_poll_voters(const PollAnswerEntry& answer, Rect line);
    void draw_wrong_answer_mark(Rect box);
    void draw_poll_box(Rect box, bool ticked);
    void draw_poll_footer(Rect line);
    void draw_voter_avatars(std::span<const PeerNameItem> voters, Point at);
    uint32_t ticked_options() const;

    // paint_buttons.cpp
    void draw_reactions();
    void draw_comments_bar();
    void draw_side_button();
    void draw_keyboard_cell(const KeyboardCell& cell);

    RastPort& m_port;
    const LayoutContext& m_context;
    const ViewMetrics& m_metrics;
    const ViewMarks& m_marks;
    const LayoutItem& m_item;
    const CVChatMsg& m_message;
    const BubbleColors& m_colors;
    Point m_origin;
    std::span<const Rect> m_painted_over;
};
