/*
 * Lays out, draws and handles input for a formatted text. New content is flattened into one style
 * set per byte; wrapping turns the bytes into lines, and measuring, drawing and hit testing all
 * walk those lines in runs of equal style. Lines are valid only for the width in `m_wrap_width`,
 * so whatever affects the font or text resets that width before wrapping again. The height depends
 * on the width, which is known only once the object is shown; a differing height is therefore
 * corrected by a relayout pushed for later. Selection and clicks work with byte indices into the
 * same text.
 */
#include "gui/widgets/rich_text.h"

#include "core/text_encoding.h"
#include "gui/draw/shapes.h"
#include "gui/draw/text.h"
#include "gui/widgets/editor/clipboard.h"

#include <algorithm>

namespace {

constexpr size_t longest_text = 32'752;
constexpr IdcmpFlags idle_events = IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY;

// In line heights.
constexpr int least_width = 12;
constexpr int default_width = 26;

bool is_link(EntityKind kind) {
    return kind == EntityKind::url || kind == EntityKind::text_url || kind == EntityKind::email;
}

// A `text_url` without a target falls back to the text it covers. The entity must start within the
// text, or `substr` throws; `click` ensures this by passing an entity that contains a valid index.
// A length past the end is cut by `substr`.
std::string link_address(const ChatMsgEntity& entity, std::string_view text) {
    if (entity.kind == EntityKind::text_url && !entity.target.empty())
        return entity.target;
    return std::string(entity.kind == EntityKind::email ? "mailto:" : "")
        .append(text.substr(entity.offset, entity.length));
}

} // namespace

// Mouse moves are left out here; `set_selecting` adds them for the length of a drag.
RichText::RichText() {
    paint_own_background();
    listen(idle_events);
}

void RichText::dispatch(mui::Request& request) {
    // Shared by the attributes that alter the look. It also drops the selection, so setting one of
    // them during a drag ends that drag.
    const auto changed = [this] { look_changed(); };
    request.watched(MUIA_RichText_State, m_state, changed);
    request.watched(MUIA_RichText_PlaceholderLines, m_placeholder_lines, changed);
    request.watched(MUIA_RichText_Collapsed, m_collapsed, changed);
    request.watched(MUIA_RichText_TextPen, m_text_slot, changed);
    request.watched(MUIA_RichText_Centred, m_centred, changed);
    request.field(MUIA_RichText_NoCopy, m_no_copy);
    request.field(MUIA_RichText_ExpandLabel, m_expand_label);
    request.field(MUIA_RichText_ExpandCount, m_expand_count);
    request.getter(MUIA_RichText_ClickedLink, [this] { return m_clicked_link.view(); });
    request.getter(MUIA_RichText_ClickedLinkText, [this] { return std::string_view(m_clicked_link_text); });
    request.method(MUIM_RichText_SetContent, [this](auto text, auto entities) { set_content(text, entities); });
    request.method(MUIM_RichText_Copy, [this] { copy(); });
    request.method(MUIM_RichText_LineCount, [this] {
        // A window that has changed its width since the text was wrapped counts the lines anew.
        if (is_shown())
            wrap(inner_box().width);
        return line_count();
    });
    request.method(MUIM_RichText_Relayout, [this] { follow_height(); });
    ThemedArea::dispatch(request);
}

void RichText::setup() {
    ThemedArea::setup();
    // The font may differ from the one last measured with, so the next `wrap` must not take its
    // early return.
    m_wrap_width.reset();
}

void RichText::cleanup() {
    set_selecting(false);
    ThemedArea::cleanup();
}

// The content

Flags<RichText::Style> RichText::style_of(EntityKind kind) {
    static constexpr std::pair<EntityKind, Style> styles[] = {
        {EntityKind::bold, Style::bold},           {EntityKind::italic, Style::italic},
        {EntityKind::underline, Style::underline}, {EntityKind::strike, Style::strike},
        {EntityKind::code, Style::code},           {EntityKind::pre, Style::code},
        {EntityKind::spoiler, Style::spoiler},     {EntityKind::url, Style::link},
        {EntityKind::text_url, Style::link},       {EntityKind::email, Style::link},
        {EntityKind::mention, Style::accent},      {EntityKind::hashtag, Style::accent},
        {EntityKind::bot_command, Style::accent},  {EntityKind::cashtag, Style::accent},
        {EntityKind::phone, Style::accent},
    };
    // A kind that is not in the table adds no style, but its entity is still kept in `m_entities`.
    for (const auto& [styled, style] : styles) {
        if (styled == kind)
            return style;
    }
    return {};
}

// Replaces text, entities and styles together, as `m_styles` must match `m_text` byte for byte.
// Overlapping entities add up: bold over italic gives 0x01 | 0x02 = 0x03.
void RichText::set_content(std::string_view text, std::span<const ChatMsgEntity> entities) {
    m_text = cut_text(text, longest_text);
    m_entities.assign(entities.begin(), entities.end());
    m_styles.assign(m_text.size(), {});
    for (const ChatMsgEntity& entity : entities) {
        const Flags<Style> style = style_of(entity.kind);
        // Entity offsets refer to the uncut text, so they are limited to what was kept.
        for (size_t index = entity.offset; index < std::min(entity.end(), m_text.size()); ++index)
            m_styles[index] |= style;
    }
    m_lines.clear();
    m_spoilers_revealed = false;
    // The old width is taken out first, because `wrap` would return at once if it found the same
    // width still stored. Before setup there is no font to measure with, and `ask_min_max` wraps
    // later.
    if (const std::optional<int> width = std::exchange(m_wrap_width, std::nullopt); width && is_set_up())
        wrap(*width);
    look_changed();
}

// The view points into `m_text` and lasts only until the content is replaced.
std::string_view RichText::text_of(Span span) const {
    return std::string_view(m_text).substr(span.start, span.end - span.start);
}

// A failed text ignores its entities. `code` is absent here because it changes only the colour.
// Outside the failed state, `index` must lie within the text.
FontStyle RichText::font_style_at(size_t index) const {
    if (m_state == RichTextState::failed)
        return FSF_ITALIC;
    const Flags<Style> style = m_styles[index];
    return (style.has(Style::bold) ? FSF_BOLD : 0) | (style.has(Style::italic) ? FSF_ITALIC : 0)
           | (style.has_any({Style::underline, Style::link}) ? FSF_UNDERLINED : 0);
}

/// The whole characters from `start` on that share its style.
RichText::Span RichText::run_from(size_t start, size_t limit) const {
    // Steps by whole units, so a run does not end inside a multi-byte character. If `start` is
    // below `limit`, the run holds at least one character, which the loops over runs rely on to
    // finish.
    size_t end = start;
    while (end < limit && m_styles[end] == m_styles[start])
        end += txt_next_unit(text_of({end, limit})).size;
    return {start, end};
}

// Bold and italic change the width, so each run is measured in its own font style.
int RichText::width_of(Span span) const {
    int width = 0;
    while (!span.empty()) {
        const Span run = run_from(span.start, span.end);
        width += draw_text_width(measuring_port(font(), font_style_at(run.start)), text_of(run));
        span.start = run.end;
    }
    return width;
}

/// Where the part of a span ends that fits into `width`.
size_t RichText::fit(Span span, int width) const {
    // No character is narrower than a pixel, so nothing beyond this needs a look.
    span.end = span.start + cut_text(text_of(span), emoji_escape_size * std::max(width, 0)).size();
    // Takes runs off the front while they fit. With 100 pixels and a first run of 60, the second
    // run gets the remaining 40; the loop stops inside the first run that does not fit whole.
    while (!span.empty()) {
        const Span run = run_from(span.start, span.end);
        const RastPort port = measuring_port(font(), font_style_at(run.start));
        span.start += draw_text_fit(port, text_of(run), width);
        if (span.start < run.end)
            break;
        width -= draw_text_width(port, text_of(run));
    }
    return span.start;
}

// The layout

void RichText::wrap(int width) {
    // Stores the new width and skips the work if it is the old one. Callers that need a fresh wrap
    // reset `m_wrap_width` first.
    if (std::exchange(m_wrap_width, width) == width)
        return;
    m_lines.clear();
    // Each newline ends a paragraph and belongs to no line. "a\n\nb" gives three lines with an
    // empty one in the middle, while the newline at the end of "a\n" adds none.
    for (size_t start = 0; start < m_text.size();) {
        const size_t end = std::min(m_text.find('\n', start), m_text.size());
        wrap_paragraph({start, end}, std::max(width, font().height()));
        start = end + 1;
    }
}

void RichText::wrap_paragraph(Span paragraph, int width) {
    // The body runs at least once, so an empty paragraph still gets its line.
    do {
        size_t end = fit(paragraph, width);
        // If not even one character fits, one is taken anyway; otherwise the loop would make no
        // progress.
        if (end == paragraph.start && !paragraph.empty())
            end += txt_next_unit(text_of(paragraph)).size;
        const size_t length = end - paragraph.start;
        // The search includes position `length`, so a blank right behind the fitting part counts.
        // A blank in the first third is ignored to avoid very short lines: with 30 bytes fitting,
        // a blank at 10 ends the line there, but one at 9 lets the word break at 30.
        const size_t blank = text_of(paragraph).rfind(' ', length);
        const bool breaks_at_blank = end < paragraph.end && blank != std::string_view::npos && blank >= length / 3;
        m_lines.push_back({paragraph.start, breaks_at_blank ? paragraph.start + blank : end});
        // Adds 1 after a break at a blank, so that blank appears on neither line.
        paragraph.start = m_lines.back().end + breaks_at_blank;
    } while (!paragraph.empty());
}

// An empty text has no lines but still takes the room of one.
int RichText::line_count() const {
    return std::max(static_cast<int>(m_lines.size()), 1);
}

int RichText::needed_height() const {
    if (m_state == RichTextState::loading)
        return std::max(m_placeholder_lines, 1) * font().height();
    return (m_collapsed ? 1 : line_count()) * font().height();
}

void RichText::ask_min_max(mui::MinMax& size) {
    const int line = font().height();
    // Before the first show the real width is unknown, so the default one gives a provisional
    // height, which `show` corrects.
    wrap(m_wrap_width.value_or(default_width * line));
    m_asked_height = needed_height();
    size.width.add(least_width * line, default_width * line, MUI_MAXMAX);
    size.height.add_fixed(m_asked_height);
}

void RichText::show() {
    wrap(inner_box().width);
    request_relayout();
}

void RichText::look_changed() {
    // The indices may belong to a text that has just been replaced, so they are cleared even while
    // hidden.
    m_anchor = m_selection_end = 0;
    set_selecting(false);
    if (!is_shown())
        return;
    // The failed look has a font of its own.
    m_wrap_width.reset();
    show();
    redraw();
}

void RichText::request_relayout() {
    // The pending flag is raised only if the height differs, and while it is up no second call is
    // pushed.
    if (needed_height() != m_asked_height && !std::exchange(m_relayout_pending, true))
        push([this] { follow_height(); });
}

void RichText::follow_height() {
    // Cleared before `relayout`, so that a show caused by it can push a new request. The height is
    // compared again since it may have changed back in the meantime.
    m_relayout_pending = false;
    if (is_set_up() && needed_height() != m_asked_height)
        relayout();
}

// Drawing

int RichText::line_left(Span line) const {
    // In a box 200 pixels wide, a centred line of 120 starts 40 pixels in. A line wider than the
    // box starts at its left edge.
    return inner_box().x + (m_centred ? std::max(inner_box().width - width_of(line), 0) / 2 : 0);
}

// There is an expander only if collapsing hides something, that is, from two lines on. The half
// line height added to the width is the gap before the label.
std::optional<Rect> RichText::expander_box() const {
    if (!m_collapsed || m_lines.size() < 2 || m_expand_label.empty())
        return std::nullopt;
    const int width = draw_text_width(measuring_port(font()), m_expand_label) + font().height() / 2;
    return Rect{inner_box().right() - width, inner_box().y, width, font().height()};
}

void RichText::draw(mui::DrawKind) {
    RastPort& port = rast_port();
    draw_fill_rect(port, box(), Slot::panel_bg);
    if (m_state == RichTextState::loading)
        return draw_placeholder(port);

    const Rect visible = visible_box();
    int top = inner_box().y;
    // The limit also covers a text without lines, where `first(1)` would reach beyond the span.
    for (const Span line : std::span(m_lines).first(std::min(m_lines.size(), m_collapsed ? 1 : m_lines.size()))) {
        if (top + font().height() > visible.y && top < visible.bottom())
            draw_line(port, line, top);
        top += font().height();
    }
    // Drawn after the text, as its background covers the end of the first line.
    if (const std::optional<Rect> expander = expander_box()) {
        draw_fill_rect(port, *expander, Slot::panel_bg);
        draw_text(port, {expander->x + font().height() / 2, centered_baseline(port, *expander)}, m_expand_label,
                  Slot::link);
    }
}

void RichText::draw_placeholder(RastPort& port) const {
    const int line = font().height();
    const int bars = std::max(m_placeholder_lines, 1);
    const int height = 2 * line / 3;
    const Rect area = inner_box();
    for (int bar = 0; bar < bars; ++bar) {
        // The last of several bars is shortened to three fifths, like the end of a paragraph; a
        // single bar keeps the full width.
        const int width = bar > 0 && bar == bars - 1 ? 3 * area.width / 5 : area.width;
        draw_smooth_round_rect(port, {area.x, area.y + bar * line + (line - height) / 2, width, height}, line / 3,
                               Slot::divider);
    }
}

void RichText::draw_line(RastPort& port, Span line, int top) const {
    int x = line_left(line);
    while (!line.empty()) {
        size_t limit = line.end;
        for (const size_t edge : {m_anchor, m_selection_end}) {
            if (edge > line.start)
                limit = std::min(limit, edge);
        }
        const Span run = run_from(line.start, limit);
        x = draw_run(port, run, {x, top});
        line.start = run.end;
    }
}

/// Returns the x at which the run ends.
int RichText::draw_run(RastPort& port, Span run, Point top_left) const {
    // Must come before the measuring below, which uses the font style set on the port.
    const FontScope styled(port, font_style_at(run.start));
    const Flags<Style> style = m_state == RichTextState::failed ? Flags<Style>{} : m_styles[run.start];
    const Rect area = Rect::at(top_left, {draw_text_width(port, text_of(run)), font().height()});
    const Point at = top_left + Point{0, font().baseline()};
    if (selection().contains(run.start)) {
        draw_fill_rect(port, area, Slot::selection_bg);
        draw_text(port, at, text_of(run), Slot::selection_text);
    } else if (style.has(Style::spoiler) && !m_spoilers_revealed) {
        draw_fill_rect(port, {area.x, area.y + 2, area.width, area.height - 5}, Slot::secondary);
    } else {
        const Slot unlinked = style.has(Style::code) ? Slot::code_in : m_text_slot;
        const Slot slot = style.has_any({Style::link, Style::accent}) ? Slot::link : unlinked;
        draw_text(port, at, text_of(run), slot);
        if (style.has(Style::strike))
            draw_fill_rect(port, {area.x, at.y - area.height / 4, area.width, 1}, slot);
    }
    return area.right();
}

// Input

bool RichText::is_readable() const {
    return m_state == RichTextState::shown && !m_text.empty();
}

// The anchor stays where the drag began, so dragging backwards puts it last: anchor 9 and end 4
// give 4..9.
RichText::Span RichText::selection() const {
    return {std::min(m_anchor, m_selection_end), std::max(m_anchor, m_selection_end)};
}

size_t RichText::index_at(Point mouse) const {
    const int line = (mouse.y - inner_box().y) / font().height();
    if (line < 0)
        return 0;
    if (line >= static_cast<int>(m_lines.size()))
        return m_text.size();
    // Counts the characters that fit left of the mouse, which gives the index of the one beneath
    // it. Left of the line this is its start, right of it its end.
    return fit(m_lines[line], mouse.x - line_left(m_lines[line]));
}

mui::EventResult RichText::handle_event(const IntuiMessage& message) {
    if (!is_readable())
        return mui::EventResult::pass;
    if (message.is_button(SELECTDOWN) && inner_box().contains(message.mouse)) {
        press(message.mouse);
    } else if (message.is_move() && m_selecting) {
        if (const size_t index = index_at(message.mouse); std::exchange(m_selection_end, index) != index)
            redraw();
    } else if (message.is_button(SELECTUP) && m_selecting) {
        set_selecting(false);
        // A press leaves an empty selection, so a release without one in between counts as a
        // click.
        if (selection().empty())
            click(m_anchor);
    } else if (message.is_key(raw_key_of_character('c')) && message.holds(IEQUALIFIER_COMMAND)
               && !selection().empty()) {
        copy();
    } else {
        return mui::EventResult::pass;
    }
    return mui::EventResult::eat;
}

void RichText::press(Point mouse) {
    if (!m_collapsed) {
        m_anchor = m_selection_end = index_at(mouse);
        set_selecting(true);
        redraw();
    } else if (const std::optional<Rect> expander = expander_box(); expander && mouse.x >= expander->x) {
        // The field is changed directly, so `look_changed` has to be called here. Observers hear
        // of the expansion through `MUIA_RichText_ExpandCount`.
        m_collapsed = false;
        look_changed();
        set(MUIA_RichText_ExpandCount, m_expand_count + 1);
    }
}

void RichText::set_selecting(bool selecting) {
    m_selecting = selecting;
    listen(idle_events | (selecting ? IDCMP_MOUSEMOVE : 0));
}

void RichText::click(size_t index) {
    if (index >= m_text.size())
        return;
    // The first click on a spoiler reveals all of them and does nothing else; a link beneath needs
    // another click.
    if (m_styles[index].has(Style::spoiler) && !std::exchange(m_spoilers_revealed, true))
        return redraw();
    const auto link = std::ranges::find_if(m_entities, [index](const ChatMsgEntity& entity) {
        return is_link(entity.kind) && Span{entity.offset, entity.end()}.contains(index);
    });
    if (link == m_entities.end())
        return;
    m_clicked_link = link_address(*link, m_text);
    const bool has_own_address = link->kind == EntityKind::text_url && !link->target.empty();
    // Set before the announcement, so that a handler of the click can already read it.
    m_clicked_link_text = has_own_address ? m_text.substr(link->offset, link->length) : std::string();
    announce(MUIA_RichText_ClickedLink, m_clicked_link.view());
}

void RichText::copy() const {
    // The key and `MUIM_RichText_Copy` both end here, so the copy ban holds for both.
    if (is_readable() && !m_no_copy)
        TextEdit_ClipWriteText(selection().empty() ? m_text : text_of(selection()));
}
