/*
 * Edits text held in two parallel arrays, the bytes and a format for each byte, which must stay
 * equally long because one index serves both. Changes to the text go through erase and place, and
 * a final move_cursor puts the cursor on a character start and takes the typing styles from the
 * text beside it. A format names its link by slot number, and slot_for finds free slots by
 * scanning the formats, so no use counts are kept. Export writes a mark wherever the format
 * changes from one character to the next, and import rebuilds the formats from those marks.
 */
#include "gui/widgets/editor/rich_buffer.h"

#include "base/ascii.h"
#include "base/text_cut.h"

#include <algorithm>
#include <bitset>

namespace {

constexpr char style_mark = 0x04;
constexpr char link_mark = 0x05;
constexpr char url_end_mark = 0x06;
constexpr char link_end_mark = 0x07;
/// Keeps each half of a style byte clear of the control characters.
constexpr int style_digit = 0x40;
constexpr size_t longest_url = 512;

bool separates_words(char character) {
    return character == ' ' || character == '\n';
}

// Swaps byte for byte, so the result is as long as the input and a length that was cut to fit
// still fits. Longer characters are stepped over whole; an emoji byte that stands alone becomes a
// space.
SecretBytes printable(std::string_view text) {
    SecretBytes bytes(text.begin(), text.end());
    for (size_t at = 0; at < text.size();) {
        const size_t size = first_character_size(text.substr(at));
        if (size == 1 && text[at] != '\n' && (is_control(text[at]) || is_emoji_byte(text[at])))
            bytes[at] = ' ';
        at += size;
    }
    return bytes;
}

// Bold with pre has the bits 0x81 and gives 0x04 0x41 0x48: the low half comes first.
void append_style_mark(std::string& marked, EditStyles styles) {
    marked += style_mark;
    marked += static_cast<char>(style_digit | (styles.bits() & 0x0F));
    marked += static_cast<char>(style_digit | styles.bits() >> 4);
}

} // namespace

void RichBuffer::set_capacity(size_t capacity) {
    m_capacity = capacity;
    // The cut falls on a character start, so less than the capacity may remain: with a capacity of
    // 10 and a character over bytes 8 to 11, 8 bytes stay.
    if (size() > capacity)
        erase({snapped(capacity), size()});
    // Views of the text that were handed out stay valid through every edit.
    m_text.reserve(capacity);
}

size_t RichBuffer::next(size_t position) const {
    return position < size() ? position + first_character_size(text().substr(position)) : size();
}

size_t RichBuffer::previous(size_t position) const {
    return position > 0 ? snapped(position - 1) : 0;
}

size_t RichBuffer::snapped(size_t position) const {
    return cut_text(text(), position).size();
}

// Between two separators the range is empty. At the end of a word it is that word: position 2 in
// "ab cd" gives 0 to 2. The position must not exceed the size.
EditRange RichBuffer::word_at(size_t position) const {
    EditRange word{position, position};
    while (word.from > 0 && !separates_words(m_text[word.from - 1]))
        --word.from;
    while (word.to < size() && !separates_words(m_text[word.to]))
        ++word.to;
    return word;
}

// Separators are skipped first, so in "ab cd" position 3 leads to 0.
size_t RichBuffer::previous_word_start(size_t position) const {
    while (position > 0 && separates_words(m_text[position - 1]))
        --position;
    return word_at(position).from;
}

size_t RichBuffer::next_word_end(size_t position) const {
    while (position < size() && separates_words(m_text[position]))
        ++position;
    return word_at(position).to;
}

EditRange RichBuffer::selection() const {
    return {std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor)};
}

void RichBuffer::move_cursor(size_t position, Selecting selecting) {
    m_cursor = snapped(position);
    if (selecting == Selecting::no)
        m_anchor = m_cursor;
    // Typing goes on in the style of the byte before the cursor, or of the first byte at the
    // start. Each move therefore drops styles that were toggled for the next input.
    m_typing_styles = empty() ? EditStyles{} : m_formats[m_cursor > 0 ? m_cursor - 1 : 0].styles;
}

void RichBuffer::select(EditRange range) {
    move_cursor(range.from);
    move_cursor(range.to, Selecting::yes);
}

// Checks no capacity and leaves the cursor alone; both are up to the caller. The text must not be
// a view of this buffer, since the insertion moves its bytes.
void RichBuffer::place(size_t position, std::string_view text, EditFormat format) {
    const auto offset = static_cast<ptrdiff_t>(position);
    m_text.insert(m_text.begin() + offset, text.begin(), text.end());
    m_formats.insert(m_formats.begin() + offset, text.size(), format);
}

// Only a position with the same link on both sides counts, so text typed at either edge of a link
// stays outside it.
uint8_t RichBuffer::link_spanning(size_t position) const {
    const bool is_inside = position > 0 && position < size();
    return is_inside && m_formats[position - 1].link == m_formats[position].link ? m_formats[position].link : 0;
}

bool RichBuffer::insert(std::string_view text) {
    const EditRange replaced = selection();
    // Read before the erase, which resets the typing styles and removes the replaced formats.
    const EditStyles styles = replaced.empty() ? m_typing_styles : m_formats[replaced.from].styles;
    // The selection's bytes count as room: capacity 10, size 9 and 3 selected leave 4.
    const SecretBytes fitting = printable(cut_text(text, m_capacity - size() + replaced.size()));
    // When nothing fits or the text is empty, the selection stays as it was.
    if (fitting.empty())
        return false;
    erase(replaced);
    place(m_cursor, text_of(fitting), {styles, link_spanning(m_cursor)});
    move_cursor(m_cursor + fitting.size());
    return true;
}

void RichBuffer::erase(EditRange range) {
    if (range.empty())
        return;
    const auto from = static_cast<ptrdiff_t>(range.from);
    const auto to = static_cast<ptrdiff_t>(range.to);
    // The tail moves down and the bytes left over are zeroed before the resize, which would
    // otherwise leave them readable in the allocation. Erasing 1 to 3 of "abcdef" gives "adef" and
    // two zeros.
    std::fill(std::copy(m_text.begin() + to, m_text.end(), m_text.begin() + from), m_text.end(), 0);
    m_text.resize(size() - range.size());
    m_formats.erase(m_formats.begin() + from, m_formats.begin() + to);
    move_cursor(range.from);
}

void RichBuffer::assign(std::string_view text) {
    // The new text may be a part of the old one.
    const SecretText copy(cut_text(text, m_capacity));
    erase({0, size()});
    place(0, copy.reveal(), {});
    move_cursor(size());
}

// Replaces only the stretch between the common start and end, which takes the current typing
// styles. From "a big cat" to "a small cat", only "big" is exchanged.
void RichBuffer::assign_keeping_formats(std::string_view text) {
    const std::string fresh(cut_text(text, m_capacity));
    const EditStyles styles = m_typing_styles;
    const auto first_difference = std::mismatch(m_text.begin(), m_text.end(), fresh.begin(), fresh.end());
    const size_t prefix = snapped(static_cast<size_t>(first_difference.first - m_text.begin()));
    size_t suffix = 0;
    // The bound keeps start and end from overlapping: from "aa" to "aaa" the prefix already covers
    // both old bytes, so the suffix stays 0.
    while (prefix + suffix < std::min(size(), fresh.size()) && m_text.rbegin()[suffix] == fresh.rbegin()[suffix])
        ++suffix;
    // Different characters may end in the same bytes, so the suffix shrinks until it starts on a
    // whole character of the old text.
    while (snapped(size() - suffix) != size() - suffix)
        --suffix;

    erase({prefix, size() - suffix});
    place(prefix, fresh.substr(prefix, fresh.size() - suffix - prefix), {styles, link_spanning(prefix)});
    move_cursor(size());
}

bool RichBuffer::toggle_style(EditStyle style) {
    const std::span<EditFormat> selected = formats(selection());
    if (selected.empty()) {
        m_typing_styles.toggle(style);
        return false;
    }
    // A mixed selection gets the style throughout; only one that has it everywhere loses it.
    const bool all_have_it =
        std::all_of(selected.begin(), selected.end(), [style](EditFormat format) { return format.styles.has(style); });
    for (EditFormat& format : selected)
        format.styles.set(style, !all_have_it);
    return true;
}

bool RichBuffer::clear_formats() {
    m_typing_styles = {};
    const std::span<EditFormat> selected = formats(selection());
    std::fill(selected.begin(), selected.end(), EditFormat{});
    return !selected.empty();
}

void RichBuffer::add_style(EditRange range, EditStyle style) {
    for (EditFormat& format : formats(range))
        format.styles.set(style);
}

void RichBuffer::strip_formats() {
    m_formats.assign(size(), {});
    m_typing_styles = {};
}

/// Slots that the text no longer uses are free again. 0 when all are taken.
uint8_t RichBuffer::slot_for(std::string_view url) {
    // Cut before the comparison, so a longer address given twice matches its stored form and
    // shares the slot.
    url = cut_text(url, longest_url);
    std::bitset<link_slot_count> in_use;
    for (const EditFormat format : m_formats)
        in_use.set(format.link);

    uint8_t free_slot = 0;
    // The search goes on past a free slot, since a later one may already hold the address. Slot 0
    // means no link, which leaves 15 to use.
    for (uint8_t slot = 1; slot < link_slot_count; ++slot) {
        if (in_use[slot] && m_link_urls[slot] == url)
            return slot;
        if (!in_use[slot] && free_slot == 0)
            free_slot = slot;
    }
    if (free_slot != 0)
        m_link_urls[free_slot] = url;
    return free_slot;
}

std::string_view RichBuffer::selected_link() const {
    // Slot 0 is never given an address, so unlinked text yields an empty one.
    return selection().empty() ? std::string_view() : m_link_urls[m_formats[selection().from].link];
}

bool RichBuffer::link_selection(std::string_view url) {
    if (selection().empty())
        return false;
    const uint8_t slot = url.empty() ? 0 : slot_for(url);
    if (slot == 0 && !url.empty())
        return false;
    for (EditFormat& format : formats(selection()))
        format.link = slot;
    return true;
}

bool RichBuffer::select_link_at_cursor() {
    const auto link_at = [this](size_t position) { return position < size() ? m_formats[position].link : 0; };
    // With the cursor just behind a link, the character before it is tried.
    const size_t inside = link_at(m_cursor) != 0 ? m_cursor : previous(m_cursor);
    const int link = link_at(inside);
    if (link == 0)
        return false;
    EditRange run{inside, inside};
    while (run.from > 0 && link_at(run.from - 1) == link)
        --run.from;
    while (link_at(run.to) == link)
        ++run.to;
    select(run);
    return true;
}

std::string RichBuffer::export_marked() const {
    std::string marked;
    EditFormat current;
    for (size_t at = 0; at < size(); at = next(at)) {
        const EditFormat format = m_formats[at];
        if (format.link != current.link && current.link != 0)
            marked += link_end_mark;
        if (format.link != current.link && format.link != 0)
            marked += link_mark + m_link_urls[format.link] + url_end_mark;
        if (format.styles != current.styles)
            append_style_mark(marked, format.styles);
        // The marks come before the character that they apply to, with the end of an old link
        // ahead of the start of a new one.
        marked += text({at, next(at)});
        current = format;
    }
    // Open styles and links are closed at the end: "ab" with a bold b ends in 0x04 0x40 0x40.
    if (current.styles.any())
        append_style_mark(marked, {});
    if (current.link != 0)
        marked += link_end_mark;
    return marked;
}

void RichBuffer::import_marked(std::string_view marked) {
    constexpr size_t style_mark_size = 3;
    // The input may be a view of this buffer's text, which the erase overwrites.
    const std::string copy(marked);
    erase({0, size()});
    EditFormat format;
    for (std::string_view rest = copy; !rest.empty();) {
        size_t used = first_character_size(rest);
        if (rest[0] == style_mark) {
            if (rest.size() < style_mark_size)
                break;
            // The cast drops the marker bit of the high half: 0x48 shifted by 4 is 0x480, of which
            // 0x80 remains.
            format.styles = EditStyles::from_bits(static_cast<uint8_t>(rest[2] << 4 | (rest[1] & 0x0F)));
            used = style_mark_size;
        } else if (rest[0] == link_mark) {
            const std::string_view url = split_once(rest.substr(1), url_end_mark).first;
            // With all slots taken this is 0, and the text comes in without the link.
            format.link = slot_for(url);
            // The 2 covers the marks on both sides of the address; the minimum keeps the step
            // inside the input when the closing one is absent.
            used = std::min(url.size() + 2, rest.size());
        } else if (rest[0] == link_end_mark) {
            format.link = 0;
        } else if (used <= m_capacity - size()) {
            place(size(), rest.substr(0, used), format);
        } else {
            // The first character that does not fit ends the import, so no shorter one behind it
            // slips in.
            break;
        }
        rest.remove_prefix(used);
    }
    move_cursor(size());
}
