/*
 * Draws one row from back to front: background, picture, texts. The list's mode picks the function
 * for the texts, and all of them take their lines from the same canvas, which keeps the text
 * columns aligned.
 */
#include "gui/chat/list/paint/row.h"

#include "base/format.h"
#include "gui/chat/list/paint/chat_row.h"
#include "gui/chat/list/paint/name_badge.h"
#include "gui/chat/list/paint/people_row.h"
#include "gui/chat/list/paint/row_picture.h"
#include "gui/draw/shapes.h"

namespace {

/// While the archive is open, its row is the way back.
void draw_way_out_of_archive(const RowCanvas& canvas) {
    const ListMetrics& metrics = canvas.metrics();
    // The arrow is centred where the avatar would be, so the title starts at the same place as in
    // other rows.
    const Point center{canvas.area.x + metrics.pad + metrics.avatar / 2, canvas.area.center().y};
    icon_draw_centered(canvas.port, Icon::back, center, metrics.font_height, Slot::secondary);
    canvas.line(0, 1).write_bold(canvas.row.title, Slot::text);
}

/// The title is the bot's name, the preview the command and the draft its description.
void draw_command(const RowCanvas& canvas) {
    TextLine line = canvas.line(0, 1);
    line.write(canvas.row.preview, Slot::text);
    // Leaves a gap as wide as the line is high between the command and its description.
    line.left += line.height();
    line.write(canvas.row.draft, Slot::secondary);
}

void draw_mention(const RowCanvas& canvas) {
    const ChatListRow& user = canvas.row;
    // Without a username the title is laid out as the only line, not as the upper of two.
    canvas.line(0, user.username.empty() ? 1 : 2).write(user.title, Slot::text);
    if (!user.username.empty())
        canvas.line(1, 2).write(format_text("@%s", user.username), Slot::secondary);
}

void draw_picker_texts(const RowCanvas& canvas) {
    const ChatListRow& row = canvas.row;
    // Saved messages is a user's row but has no status to show, so it gets the title alone.
    const bool is_person = row.is_user() && !row.has(RowFlag::saved_messages);
    if (is_person || is_user_type_row(row) || row.flags2.has_any({RowFlag2::plain_subtitle, RowFlag2::auto_delete_row}))
        return draw_person_texts(canvas);
    TextLine line = canvas.line(0, 1);
    write_name_with_badge(line, row, canvas.colors);
}

void draw_texts(const RowCanvas& canvas) {
    switch (canvas.list.mode) {
    case ChatListMode::short_list:
        return canvas.row.has(RowFlag::command) ? draw_command(canvas) : draw_mention(canvas);
    case ChatListMode::picker:
        return draw_picker_texts(canvas);
    case ChatListMode::info_panel:
        // A saved subchat in the panel is drawn like a row of the chat list, with its preview in
        // place of a status.
        return canvas.row.has(RowFlag2::saved_subchat) ? draw_chat_texts(canvas) : draw_person_texts(canvas);
    case ChatListMode::contacts:
        return draw_person_texts(canvas);
    default:
        return draw_chat_texts(canvas);
    }
}

} // namespace

void ChatList_DrawChatRow(const RowCanvas& canvas) {
    // The list's own background already has this colour, so the fill is needed only for the
    // others.
    if (canvas.colors.background != Slot::panel_bg)
        draw_fill_rect(canvas.port, canvas.area, canvas.colors.background);
    if (canvas.list.is_archive_row(canvas.row) && canvas.list.show_archive)
        return draw_way_out_of_archive(canvas);
    draw_row_picture(canvas);
    // In a very narrow list no room may be left beside the picture, and the texts are skipped.
    if (canvas.text_left() < canvas.text_right())
        draw_texts(canvas);
}
