// The meta line, files, contacts and link previews.

#include "base/ascii.h"
#include "base/latin1.h"
#include "core/phone_numbers.h"
#include "gui/chat/common/meta_texts.h"
#include "gui/chat/common/number_formats.h"
#include "gui/chat/view/measure.h"
#include "texts/chat_view.h"

#include <algorithm>

namespace {

// Caps the author, the marks and the time together; the views, the pin and the ticks come on top
// of it in build_meta.
constexpr int widest_signed_meta = 144; ///< For a font of 13.
constexpr int smallest_preview_picture = 16;
constexpr std::string_view ellipsis = "...";
constexpr std::string_view add_contact_prefix = "tg://add?id=";

std::string digits_of(std::string_view phone) {
    std::string digits;
    std::ranges::copy_if(phone, std::back_inserter(digits), is_digit);
    return digits;
}

/// The shared number grouped as the program groups numbers elsewhere. One with anything but digits, blanks and a
/// leading "+", or without a known calling code, stays as it came.
std::string grouped_phone(std::string_view phone) {
    const std::string digits = digits_of(phone);
    const size_t blanks = static_cast<size_t>(std::ranges::count(phone, ' '));
    const size_t plus = phone.starts_with('+') ? 1 : 0;
    // The three counts must account for each character. "+1 234" has 4 digits, 1 blank and 1 plus,
    // which makes its 6 characters; "1-234" has 4 of 5 and is returned unchanged. A "+" further
    // inside fails in the same way.
    if (digits.empty() || digits.size() + blanks + plus != phone.size() || loginwin_dial_code_of_phone(digits).empty())
        return std::string(phone);
    std::string grouped = loginwin_format_phone(digits);
    // The grouping may only add separators. If it changed, lost or added a digit, the number is
    // shown as it came.
    return digits_of(grouped) == digits ? grouped : std::string(phone);
}

/// "today at 09:05", for a message that is shown with another date than that of its place in the chat.
std::string dated_time(UnixTime time) {
    // Days are compared by the local calendar, not by elapsed hours: a message of 23:50 counts as
    // yesterday's twenty minutes later.
    const DayNumber day = time_local_day(time);
    const std::string hour = time_format_hm(time);
    if (day == time_today())
        return cat_format(Text::sent_today_at, hour);
    if (day == time_today() - 1)
        return cat_format(Text::sent_yesterday_at, hour);
    // The absolute value treats a date less than 365 days ahead like one less than 365 days back.
    const bool is_recent = std::abs(int64_t{time_now()} - time) < 365 * seconds_per_day;
    const TextId format = is_recent ? Text::sent_recent_template : Text::sent_old_template;
    return cat_format(Text::sent_on_at, meta_format_day(cat_text(format), day), hour);
}

// Builds the line from its end to its front: the time, then the edited mark before it, then the
// mark for an unsaved message, then the author. Only the author is ever shortened, so the time and
// the marks stay whole.
std::string meta_text_of(const ViewMetrics& metrics, const CVChatMsg& message) {
    std::string text = message.orig_date != 0 ? dated_time(message.orig_date) : time_format_hm(message.date);
    if (message.flags.has(MessageFlag::edited))
        text = format_text("%s %s", cat_text(Text::edited_mark), text);
    if (message.unsaved)
        text = format_text("%s %s", cat_text(Text::not_saved_mark), text);
    if (message.post_author.empty())
        return text;
    // The separator goes in before the text is measured, so that it counts against the room for
    // the author.
    text.insert(0, ", ");
    const int room = metrics.scale(widest_signed_meta) - metrics.text_width(text);
    if (metrics.text_width(message.post_author) <= room)
        return message.post_author.str() + text;
    const std::string_view start = metrics.shortened(message.post_author, room - metrics.text_width(ellipsis));
    return format_text("%s%s%s", start, ellipsis, text);
}

// Fills the row of a voice message, which gets a length and a waveform but no name.
void measure_voice(const ViewMetrics& metrics, const CVChatMsg& message, int room, FileRow& row) {
    const int line = metrics.font_h;
    row.size_text = format_minutes(message.duration);
    // A length narrower than "00:00" still gets that width, so short recordings have equal
    // columns.
    row.size_w = std::max(metrics.text_width(row.size_text), metrics.text_width("00:00"));
    if (message.doc_waits)
        row.size_w = std::max(row.size_w, metrics.text_width(format_download_progress(message)));
    // The waveform grows by a third of a line height per second, from 6 line heights up to 14.
    // With a line of 13, 10 seconds give 78 + 43 = 121 pixels, and from 24 seconds on the cap of
    // 182 holds. The minimum of 3 line heights is applied last, so it wins over a smaller room.
    row.wave_w = std::max(std::min({6 * line + message.duration * line / 3, 14 * line, room}), 3 * line);
}

// Fills the row of any other file. Without music or a known size, size_text stays empty; the row
// then has no second line, and no width is reserved for progress.
void measure_document(const ViewMetrics& metrics, const CVChatMsg& message, int room, FileRow& row) {
    const int line = metrics.font_h;
    row.name = wrapped_text(metrics, message.media_text, RunStyle::bold, {std::max(4 * line, room) - line / 2, 2});
    if (message.extra_flags.has(ExtraFlag::music)) {
        row.size_text = format_media_info(message);
        // Reserves the width of the length written twice with a slash between, even if the media
        // info itself is narrower.
        row.size_w = metrics.text_width(format_minutes(message.duration) + " / " + format_minutes(message.duration));
    } else if (message.media_size != 0) {
        row.size_text = format_size(message.media_size);
    }
    row.size_w = std::max(row.size_w, metrics.text_width(row.size_text));
    if (!row.size_text.empty() && message.doc_key != 0)
        row.size_w = std::max(row.size_w, metrics.text_width("100 %"));
    if (!row.size_text.empty() && message.doc_waits)
        row.size_w = std::max(row.size_w, metrics.text_width(format_download_progress(message)));
}

std::string upper_copy(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(), to_latin1_upper);
    return upper;
}

// The buttons keep this order, and both share one row. A contact whose link lacks the user prefix
// still gets its buttons, but with an empty link.
std::vector<ContactCard::Button> contact_buttons(const CVChatMsg& message) {
    const bool is_user = message.link.starts_with(user_address_prefix);
    std::vector<ContactCard::Button> buttons;
    if (message.contact_state.has(ContactFlag::can_message))
        buttons.push_back({upper_copy(cat_text(Text::contact_send_message)), is_user ? message.link : ""});
    if (message.contact_state.has(ContactFlag::can_add)) {
        const std::string link =
            is_user ? std::string(add_contact_prefix) + message.link.substr(user_address_prefix.size()) : "";
        buttons.push_back({upper_copy(cat_text(Text::contact_add_contact)), link});
    }
    return buttons;
}

// An empty size means that there is no large picture, which lets measure_link_preview consider a
// thumbnail instead.
Size large_preview_picture(const ViewMetrics& metrics, const CVChatMsg& message, int room) {
    if (!message.flags.has(MessageFlag::large_preview) || room < smallest_preview_picture)
        return {};
    const Size size = fit_picture(message, std::min(room, metrics.widest_picture));
    // Checked again after fitting, because a long, flat picture shrinks in both directions: 1000 x
    // 30 fitted to a width of 300 is only 9 high and is dropped.
    return std::min(size.width, size.height) >= smallest_preview_picture ? size : Size{};
}

} // namespace

MetaLine build_meta(const ViewMetrics& metrics, const CVChatMsg& message) {
    MetaLine meta;
    meta.text = meta_text_of(metrics, message);
    // Zero views are shown; a negative count leaves out the counter and its width.
    if (message.views >= 0) {
        meta.views_text = format_count(message.views);
        meta.views_w = metrics.icon_size(Icon::views).width + metrics.font_h / 4 + metrics.text_width(meta.views_text)
                       + metrics.font_h / 2;
    }
    if (message.flags.has(MessageFlag::pinned) && !message.is_service())
        meta.pin_w = metrics.icon_size(Icon::pinned_mark).width + metrics.font_h / 4;
    // This width must be known before the parts are stacked: measure_poll reads it to decide
    // whether its footer leaves room for the meta line.
    meta.width = meta.pin_w + meta.views_w + metrics.text_width(meta.text);
    if (message.is_outgoing() || message.edit_waits) // the ticks, or the clock of what waits
        meta.width += metrics.ticks_w;
    return meta;
}

// Works for voice messages and documents alike: the helpers fill the text column to the right of
// the button, and the row is then sized from whichever fields they set.
void measure_file_row(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    const int text_x = metrics.file_button + metrics.font_h / 2;
    FileRow& row = item.file.emplace();
    if (item.msg->flags.has(MessageFlag::voice))
        measure_voice(metrics, *item.msg, stack.limit - text_x, row);
    else
        measure_document(metrics, *item.msg, stack.limit - text_x, row);

    const int text_height = row.name.height() + (row.size_text.empty() ? 0 : metrics.font_h);
    // The column is as wide as its widest entry, and the row is never lower than the button.
    const Size size{text_x + std::max({row.name.width(), row.size_w, row.wave_w}),
                    std::max(metrics.file_button, text_height)};
    row.box = Rect::at({metrics.pad_x, stack.add_apart(size)}, size);
    // The meta line may stand to the right of the lowest text. With a button of 40 and a line of
    // 13, the text starts at 46, so a size text 60 wide takes 106 pixels of the row. Without a
    // size text, the name sets that end.
    stack.share_last_row(text_x + (row.size_text.empty() ? row.name.width() : row.size_w), metrics.font_h);
}

// The card takes the width of its name and phone or of its buttons, whichever is more, up to the
// stack's limit.
void measure_contact(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    const CVChatMsg& message = *item.msg;
    ContactCard& card = item.contact.emplace();
    card.buttons = contact_buttons(message);
    card.row_height = std::max(2 * metrics.font_h + metrics.scale(3), metrics.contact_avatar);
    card.phone = grouped_phone(message.description);

    const int text_width = std::max(metrics.bold_width(message.title), metrics.text_width(card.phone));
    int width = 2 * metrics.block_indent + metrics.contact_avatar + text_width + metrics.reply_thumb_pad;
    for (const ContactCard::Button& button : card.buttons) {
        const int button_width = metrics.bold_width(button.label) + 2 * metrics.contact_btn_pad;
        // The buttons get equal widths, so the widest one counts once per button: widths of 80 and
        // 120 need 240, not 200.
        width = std::max<int>(width, button_width * card.buttons.size());
    }
    item.card_h = metrics.reply_pad + card.row_height + metrics.box_pad_bottom;
    if (!card.buttons.empty())
        item.card_h += metrics.contact_btn_h + 1;
    item.card_y = stack.add_apart({std::min(stack.limit, width), item.card_h});
}

// Decides first on the picture, then on the thumbnail, and wraps the texts last, since their room
// depends on both. The large picture goes below the texts, the thumbnail beside them, and a
// preview never has both.
void measure_link_preview(BubbleStack& stack, LayoutItem& item) {
    const ViewMetrics& metrics = stack.metrics;
    const CVChatMsg& message = *item.msg;
    const int line = metrics.font_h;
    const int margins = metrics.block_indent + metrics.reply_thumb_pad;
    const Size picture = large_preview_picture(metrics, message, stack.limit - margins);
    LinkPreview preview;
    int thumbnail_column = 0;
    // A thumbnail needs at least nine and a half line heights, so that its column leaves a usable
    // width for the texts. With a line of 13 that is 123 pixels, of which the thumbnail and its
    // gap take 39 + 6 = 45.
    if (picture.empty() && message.doc_thumb_key != 0 && stack.limit - margins >= 9 * line + line / 2) {
        preview.thumbnail_size = 3 * line;
        thumbnail_column = preview.thumbnail_size + line / 2;
    }

    const int room = stack.limit - margins - thumbnail_column;
    // In a narrower room the texts stay empty, and the preview can still consist of its picture or
    // thumbnail.
    if (room >= 2 * line) {
        preview.site = wrapped_text(metrics, message.link, RunStyle::bold, {room - line / 2, 1});
        preview.title = wrapped_text(metrics, message.title, RunStyle::bold, {room - line / 2, 2});
        preview.description = wrapped_text(metrics, message.description, {}, {room, 5});
    }
    const int text_width = std::max({preview.site.width(), preview.title.width(), preview.description.width()});
    // The thumbnail stands beside the texts, so the taller of the two counts. The large picture is
    // added to this height below.
    int height =
        std::max(preview.thumbnail_size, preview.site.height() + preview.title.height() + preview.description.height());
    if (!picture.empty()) {
        height += height > 0 ? metrics.part_gap : 0;
        // The box is relative to the card, and `height` is still only that of the texts and the
        // gap here, so it must be read before the picture is added.
        preview.picture = Rect::at({metrics.block_indent, metrics.reply_pad + height}, picture);
        height += picture.height;
    }
    // With nothing to show, item.preview stays unset and the stack gets no part, hence no gap
    // either.
    if (height == 0)
        return;
    item.preview = std::move(preview);
    item.card_h = metrics.reply_pad + height + metrics.box_pad_bottom;
    item.card_y = stack.add_apart({margins + std::max(text_width + thumbnail_column, picture.width), item.card_h});
}
