/*
 * Measures a formatted text, breaks it into lines and maps between positions, lines and horizontal
 * offsets. The constructors do the wrapping and fill m_line_starts, which begins with 0 and
 * ascends, so that the line queries can search it. With a memo, the text and formats are compared
 * with those of the last wrapping, the lines around the change are wrapped again, and the later
 * starts are copied with a shift. Widths are not stored: each query measures the characters it
 * needs.
 */
#include "gui/widgets/editor/edit_layout.h"

#include "gui/draw/text.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t compared_at_once = 64;

/// How many leading elements two stretches of plain values share.
template <typename T>
size_t shared_start(std::span<const T> a, std::span<const T> b) {
    // Comparing bytes is the same as comparing values only for types without padding.
    static_assert(std::has_unique_object_representations_v<T>);
    const size_t common = std::min(a.size(), b.size());
    size_t same = 0;
    // Whole blocks go first, then single elements: if 150 of 200 are shared, two blocks give 128
    // and the second loop finds the other 22.
    while (same + compared_at_once <= common
           && std::memcmp(a.data() + same, b.data() + same, compared_at_once * sizeof(T)) == 0)
        same += compared_at_once;
    while (same < common && std::memcmp(&a[same], &b[same], sizeof(T)) == 0)
        ++same;
    return same;
}

/// How many trailing elements they share, up to `most`.
template <typename T>
size_t shared_end(std::span<const T> a, std::span<const T> b, size_t most) {
    // Counts back from both ends without a check, so `most` must not exceed either length.
    const auto same_at = [&](size_t from_end, size_t count) {
        return std::memcmp(a.data() + a.size() - from_end - count, b.data() + b.size() - from_end - count,
                           count * sizeof(T))
               == 0;
    };
    size_t same = 0;
    while (same + compared_at_once <= most && same_at(same, compared_at_once))
        same += compared_at_once;
    while (same < most && same_at(same, 1))
        ++same;
    return same;
}

size_t shared_start(std::string_view a, std::string_view b) {
    return shared_start(std::span(a.data(), a.size()), std::span(b.data(), b.size()));
}

size_t shared_end(std::string_view a, std::string_view b, size_t most) {
    return shared_end(std::span(a.data(), a.size()), std::span(b.data(), b.size()), most);
}

} // namespace

EditLayout::EditLayout(const RichBuffer& buffer, EditLook look, std::optional<int> wrap_width)
    : m_buffer(buffer), m_look(look), m_mask(look.is_masked ? buffer.size() : 0, '*') {
    if (wrap_width)
        wrap(*wrap_width);
}

EditLayout::EditLayout(const RichBuffer& buffer, EditLook look, std::optional<int> wrap_width, WrapMemo& memo)
    : m_buffer(buffer), m_look(look), m_mask(look.is_masked ? buffer.size() : 0, '*') {
    if (!wrap_width)
        return;
    const std::string_view text = buffer.text();
    const std::span<const EditFormat> formats = buffer.formats();
    // Fonts are compared by address. For a masked text the memo is left as it was, and it still
    // describes the text that it holds.
    if (look.is_masked || memo.width != *wrap_width || memo.font != &look.font || memo.code_font != &look.code_font
        || memo.line_starts.empty()) {
        wrap(*wrap_width);
        if (look.is_masked)
            return;
        memo.text.assign(text);
        memo.formats.assign(formats.begin(), formats.end());
        memo.font = &look.font;
        memo.code_font = &look.code_font;
        memo.width = *wrap_width;
        memo.line_starts = m_line_starts;
        return;
    }

    // The text before the first change and after the last one is as it was.
    const size_t same_start =
        std::min(shared_start(text, memo.text), shared_start(formats, std::span<const EditFormat>(memo.formats)));
    // The shared end must not overlap the shared start. When "aaa" becomes "aaaa", three
    // characters are shared at the start, so none may be counted again at the end: one was
    // inserted at 3.
    const size_t most_end = std::min(text.size(), memo.text.size()) - same_start;
    const size_t same_end = std::min(shared_end(text, memo.text, most_end),
                                     shared_end(formats, std::span<const EditFormat>(memo.formats), most_end));
    // A line's end depends on nothing beyond the start of the line after the next one.
    const auto following = std::upper_bound(memo.line_starts.begin(), memo.line_starts.end(), same_start);
    // With starts 0, 10, 20, 30 and 40 and the first change at 35, the first later start has index
    // 4, so 0 and 10 are kept and wrapping resumes at 10. At least the first start stays, since
    // wrap() goes on from the last one.
    const size_t kept = static_cast<size_t>(std::max<ptrdiff_t>(following - memo.line_starts.begin() - 2, 1));
    m_line_starts.assign(memo.line_starts.begin(), memo.line_starts.begin() + static_cast<ptrdiff_t>(kept));
    const size_t old_end = memo.text.size() - same_end;
    const size_t new_end = text.size() - same_end;
    wrap(*wrap_width, &memo.line_starts, old_end, static_cast<ptrdiff_t>(new_end) - static_cast<ptrdiff_t>(old_end));

    // Only the changed stretch is replaced. The formats run parallel to the text, so the same
    // offsets serve for both. The old line starts may be overwritten only now, after wrap() has
    // read them.
    memo.text.replace(same_start, old_end - same_start, text.substr(same_start, new_end - same_start));
    memo.formats.erase(memo.formats.begin() + static_cast<ptrdiff_t>(same_start),
                       memo.formats.begin() + static_cast<ptrdiff_t>(old_end));
    memo.formats.insert(memo.formats.begin() + static_cast<ptrdiff_t>(same_start),
                        formats.begin() + static_cast<ptrdiff_t>(same_start),
                        formats.begin() + static_cast<ptrdiff_t>(new_end));
    memo.line_starts = m_line_starts;
}

void EditLayout::wrap(int wrap_width, const std::vector<size_t>* old, size_t old_start, ptrdiff_t shift) {
    const std::string_view text = m_buffer.text();
    int line_width = 0;
    size_t after_space = 0;
    for (size_t at = m_line_starts.back(); at < text.size();) {
        const size_t next = m_buffer.next(at);
        const size_t line_start = m_line_starts.back();
        if (text[at] != '\n')
            line_width += run_width({at, next});
        // A line takes at least one character, however narrow the width; otherwise the loop would
        // never advance.
        if (text[at] == '\n' || (line_width > wrap_width && at > line_start)) {
            // Breaks behind the last space of this line, or else inside the word. With a width of
            // 50 and characters 10 wide, "abc defg" overflows at 5, so the next line starts at 4
            // and is measured again from there.
            at = text[at] == '\n' ? next : after_space > line_start ? after_space : at;
            m_line_starts.push_back(at);
            line_width = 0;
            // How the text wraps from a line start on depends only on what follows, so once a
            // start meets an old one in the unchanged tail, the rest is copied. With 3 characters
            // inserted, a new start at 43 meets the old 40. The signed test comes first because
            // `at - shift` is unsigned below.
            if (old && static_cast<ptrdiff_t>(at) - shift >= static_cast<ptrdiff_t>(old_start)) {
                const auto same = std::lower_bound(old->begin(), old->end(), at - shift);
                if (same != old->end() && *same == at - shift) {
                    for (auto start = std::next(same); start != old->end(); ++start)
                        m_line_starts.push_back(*start + shift);
                    return;
                }
            }
            continue;
        }
        if (text[at] == ' ')
            after_space = next;
        at = next;
    }
}

EditRange EditLayout::line(int index) const {
    if (index + 1 == line_count())
        return {m_line_starts.back(), m_buffer.size()};
    const EditRange whole{m_line_starts[index], m_line_starts[index + 1]};
    return {whole.from, m_buffer.text(whole).ends_with('\n') ? whole.to - 1 : whole.to};
}

int EditLayout::line_of(size_t position) const {
    const auto following = std::upper_bound(m_line_starts.begin(), m_line_starts.end(), position);
    return static_cast<int>(following - m_line_starts.begin()) - 1;
}

// Before a line feed the end is still on the line. Where the text merely wrapped, the end is
// already the next line's start, so the cursor stops one character earlier.
size_t EditLayout::line_end(int index) const {
    const size_t end = line(index).to;
    return line_of(end) == index ? end : m_buffer.previous(end);
}

// The format at the start is used for the whole run, so the caller must pass a run of one format.
int EditLayout::run_width(EditRange run) const {
    RastPort port;
    use_font(port, m_buffer.format_at(run.from).styles);
    return draw_text_width(port, shown_text(run));
}

int EditLayout::width(EditRange range) const {
    int total = 0;
    while (!range.empty()) {
        const EditRange run = first_run(range);
        total += run_width(run);
        range.from = run.to;
    }
    return total;
}

// Each character is split at its middle. With characters 10 wide, an `x` of 14 gives the gap
// behind the first and 16 the one behind the second; an `x` beyond the text gives the range's end.
size_t EditLayout::position_at(EditRange range, int x) const {
    for (size_t at = range.from; at < range.to; at = m_buffer.next(at)) {
        const int character_width = run_width({at, m_buffer.next(at)});
        if (x <= character_width / 2)
            return at;
        x -= character_width;
    }
    return range.to;
}

// Walks back without regard to lines. If not even the last character fits, the result is `end`
// itself.
size_t EditLayout::start_fitting(size_t end, int room) const {
    size_t start = end;
    while (start > 0) {
        const size_t previous = m_buffer.previous(start);
        room -= run_width({previous, start});
        if (room < 0)
            break;
        start = previous;
    }
    return start;
}

EditRange EditLayout::first_run(EditRange range) const {
    size_t end = range.from;
    while (end < range.to && m_buffer.format_at(end) == m_buffer.format_at(range.from))
        end = m_buffer.next(end);
    return {range.from, end};
}

// A masked run points into m_mask, so the result must not outlive the layout.
std::string_view EditLayout::shown_text(EditRange run) const {
    return m_look.is_masked ? std::string_view(m_mask).substr(0, run.size()) : m_buffer.text(run);
}

void EditLayout::use_font(RastPort& port, EditStyles styles) const {
    const auto soft_style = [styles](EditStyle style, FontStyle soft) { return styles.has(style) ? soft : FS_NORMAL; };
    // One code style is enough to choose the code font; bold, italic and underline are then added
    // to whichever font was chosen.
    SetFont(port, styles.has_any(code_styles) ? m_look.code_font : m_look.font);
    SetSoftStyle(port, soft_style(EditStyle::bold, FSF_BOLD) | soft_style(EditStyle::italic, FSF_ITALIC)
                           | soft_style(EditStyle::underline, FSF_UNDERLINED));
}
