/*
 * Connects the editor's attributes and commands to its rich buffer. A text set by the program ends
 * in text_replaced, which resets the scrolling and redraws, while an edit ends in edited, which
 * tells the group and then notifies the listeners. Commands change the buffer first and report
 * afterwards, since a listener may destroy the editor. Until created has run, text_replaced does
 * nothing, so earlier contents are stored but not yet fitted to the options.
 */
#include "gui/widgets/editor/text_edit.h"

#include "base/ascii.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/editor/edit_layout.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/editor/markers.h"

#include <algorithm>

namespace {

// The capacity is one less than the maximum length, so this leaves room for at least one byte.
constexpr int32_t least_max_len = 2;
constexpr size_t longest_pasted_list = 4095;

} // namespace

TextEdit::TextEdit() : m_wrap_memo(std::make_unique<WrapMemo>()) {
    paint_own_background();
    set_quietly(MUIA_PointerShape, PointerShape::text);
    set_dragging(false);
}

TextEdit::~TextEdit() = default;

/// Only now are the limits known: the first contents may have come before them.
void TextEdit::created() {
    m_created = true;
    // The default of 80 gives a capacity of 79. A maximum of 0 or below is raised to 2, which
    // gives 1 and keeps the subtraction from going negative.
    m_max_len = std::max(m_max_len, least_max_len);
    m_buffer.set_capacity(m_max_len - 1);
    text_replaced();
}

void TextEdit::dispatch(mui::Request& request) {
    // A new status or prefix text also changes the width left for the text, but draw lays
    // everything out afresh, so a redraw is enough.
    const auto update = [this] { redraw(MADF_DRAWUPDATE); };
    request.watched(MUIA_TextEdit_Placeholder, m_placeholder, update);
    request.watched(MUIA_TextEdit_StatusText, m_status_text, update);
    request.watched(MUIA_TextEdit_GhostText, m_ghost_text, update);
    request.watched(MUIA_TextEdit_PrefixText, m_prefix_text, update);
    request.field(MUIA_TextEdit_Changed, m_change_count);
    request.field(MUIA_TextEdit_NavKey, m_nav_key);
    request.field(MUIA_TextEdit_EmptyBackspace, m_empty_backspace_count);
    request.getter(MUIA_TextEdit_PasteRest, [this] { return std::string_view(m_paste_rest); });
    request.getter(MUIA_TextEdit_PastedImage, [this] { return m_pasted_picture_count; });
    dispatch_contents(request);
    dispatch_options(request);
    ThemedArea::dispatch(request);
}

void TextEdit::dispatch_contents(mui::Request& request) {
    request.getter(MUIA_String_Contents, [this] { return text(); });
    request.setter(MUIA_String_Contents, [this](std::string_view contents) { set_contents(contents); });
    request.field(MUIA_TextEdit_KeepStyles, m_keep_styles);
    request.getter(MUIA_String_BufferPos, [this] { return static_cast<int32_t>(m_buffer.cursor()); });
    // A negative position would become a huge size_t, so -5 is turned into 0 first.
    request.setter(MUIA_String_BufferPos, [this](int32_t position) { move_cursor(std::max(position, 0)); });
    // The exported text is kept in a member because the caller only gets a view of it.
    request.getter(MUIA_TextEdit_RichText,
                   [this] { return is_rich() ? std::string_view(m_exported = m_buffer.export_marked()) : text(); });
    request.setter(MUIA_TextEdit_RichText, [this](std::string_view marked) { set_rich_text(marked); });
    request.setter(MUIA_TextEdit_ApplyMarkers, [this](bool wanted) {
        if (!wanted || !is_rich())
            return;
        // This ends in text_replaced and not in edited, so MUIA_TextEdit_Changed does not count
        // it.
        apply_markers(m_buffer);
        text_replaced();
    });
    request.getter(MUIA_TextEdit_SetLink, [this] { return m_buffer.selected_link(); });
    request.setter(MUIA_TextEdit_SetLink, [this](std::string_view url) {
        if (is_rich() && m_buffer.link_selection(url))
            edited();
    });
}

void TextEdit::dispatch_options(mui::Request& request) {
    request.field(MUIA_String_MaxLen, m_max_len);
    request.field(MUIA_String_Accept, m_accepted);
    request.field(MUIA_InputGroup_Style, m_field_style);
    request.field(MUIA_TextEdit_MaxLines, m_max_lines);
    request.field(MUIA_TextEdit_Secret, m_secret);
    request.field(MUIA_TextEdit_Rich, m_rich);
    request.field(MUIA_TextEdit_NavMode, m_nav_mode);
    request.field(MUIA_TextEdit_UpInEmpty, m_up_in_empty);
    request.field(MUIA_TextEdit_ReturnSends, m_return_sends);
    request.field(MUIA_TextEdit_FirstLinePaste, m_first_line_paste);
    request.field(MUIA_TextEdit_PicturePaste, m_picture_paste);
    request.field(MUIA_TextEdit_PlaceholderWhileActive, m_placeholder_while_active);
    // This object and the key target are held weakly. Without the first, layout uses the editor's
    // own font for code; without the second, keys go straight on to the editor.
    request.setter(MUIA_TextEdit_CodeFont, [this](mui::Area* object) { m_code_font_object = object; });
    request.setter(MUIA_TextEdit_KeyTarget, [this](mui::Area* target) { m_key_target = target; });
    request.setter(MUIA_TextEdit_MenuTexts, [this](bool wanted) { set_quietly(MUIA_ContextMenu, wanted); });
}

void TextEdit::cleanup() {
    set_dragging(false);
    ThemedArea::cleanup();
}

InputGroup* TextEdit::group() const {
    // Null when the parent is not an InputGroup, so callers test the result before using it.
    return dynamic_cast<InputGroup*>(parent());
}

void TextEdit::go_active() {
    focus_changed();
}

void TextEdit::go_inactive() {
    // scroll_to_cursor leaves a single line alone while it is inactive, so the return to its
    // beginning has to happen here.
    m_display_start = 0;
    focus_changed();
}

void TextEdit::focus_changed() {
    redraw(MADF_DRAWUPDATE);
    if (group())
        group()->editor_focus_changed();
}

void TextEdit::set_contents(std::string_view contents) {
    // The request holds for one set only, so it is used up even if the next test finds nothing to
    // do.
    const bool keeps_styles = std::exchange(m_keep_styles, false) && is_rich();
    // This compares addresses, not characters: it catches the editor's own view being handed back,
    // which must not be assigned to the buffer it points into. Equal text from elsewhere is
    // assigned as usual.
    if (contents.data() == text().data() && contents.size() == text().size())
        return;
    if (keeps_styles)
        m_buffer.assign_keeping_formats(contents);
    else
        m_buffer.assign(contents);
    text_replaced();
}

void TextEdit::set_rich_text(std::string_view marked) {
    if (marked.data() == m_exported.data())
        return;
    m_buffer.import_marked(marked);
    text_replaced();
}

void TextEdit::text_replaced() {
    if (!m_created)
        return;
    // set_rich_text imports formats whatever the mode, so a plain or secret field drops them here.
    if (!is_rich())
        m_buffer.strip_formats();
    m_display_start = 0;
    m_first_line = 0;
    // The height of a hidden field is estimated from its line breaks alone: two breaks give 3
    // lines, or 2 if m_max_lines is 2. Wrapping is counted later, in show.
    if (is_multi_line() && !is_shown())
        m_visible_lines = std::min(static_cast<int>(std::count(text().begin(), text().end(), '\n')) + 1, m_max_lines);
    redraw(MADF_DRAWUPDATE);
    if (group())
        group()->editor_text_replaced();
}

/// The last thing that an edit does, since a notification may destroy the editor.
void TextEdit::edited() {
    if (group())
        group()->editor_changed();
    redraw(MADF_DRAWUPDATE);
    // Cleared before the notification, because a listener may ask anew to keep the styles when it
    // sets a completed text.
    m_keep_styles = false;
    set(MUIA_String_Contents(text()), MUIA_TextEdit_Changed(m_change_count + 1));
}

void TextEdit::insert(std::string_view typed) {
    SecretBytes accepted;
    for (const char byte : typed) {
        // The filter works byte by byte, and an empty list accepts everything. A line break is
        // tested as such before a one-line field turns it into a space, so "a\nb" becomes "a b"
        // there, but a list without the break drops it.
        if (m_accepted.empty() || m_accepted.find(byte) != std::string::npos)
            accepted.push_back(byte == '\n' && !is_multi_line() ? ' ' : byte);
    }
    if (m_buffer.insert(text_of(accepted)))
        edited();
}

void TextEdit::erase(EditRange range) {
    if (range.empty())
        return;
    m_buffer.erase(range);
    edited();
}

void TextEdit::move_cursor(size_t position, Selecting selecting) {
    m_buffer.move_cursor(position, selecting);
    redraw(MADF_DRAWUPDATE);
}

void TextEdit::select_all() {
    m_buffer.select({0, m_buffer.size()});
    redraw(MADF_DRAWUPDATE);
}

// Without a selection copy and cut take the whole text. For a secret field the range is empty, so
// copy writes nothing and cut erases nothing.
EditRange TextEdit::copied_range() const {
    if (m_secret)
        return {};
    return m_buffer.selection().empty() ? EditRange{0, m_buffer.size()} : m_buffer.selection();
}

void TextEdit::copy() const {
    if (!copied_range().empty())
        TextEdit_ClipWriteText(m_buffer.text(copied_range()));
}

void TextEdit::cut() {
    copy();
    erase(copied_range());
}

void TextEdit::paste() {
    if (m_picture_paste && TextEdit_ClipHasPicture())
        return announce(MUIA_TextEdit_PastedImage, ++m_pasted_picture_count);
    // What the field does not accept takes no room, so such a field has to see more than would fit.
    std::string pasted = TextEdit_ClipReadText(std::max(m_buffer.capacity(), longest_pasted_list));
    insert(pasted);
    // The pasted text is a local string, so it can still be wiped if the notification from insert
    // has destroyed the editor.
    wipe(pasted);
}

void TextEdit::paste_first_line() {
    const std::string pasted = TextEdit_ClipReadText(longest_pasted_list);
    const auto [first_line, rest] = split_once(pasted, '\n');
    // insert may notify a listener that destroys the editor, so members are touched only after
    // this pointer is tested. From "one\ntwo\nthree" the field gets "one" and the rest is
    // "two\nthree".
    const mui::Weak<TextEdit> self(this);
    insert(first_line);
    if (!self || rest.empty())
        return;
    m_paste_rest = rest;
    announce(MUIA_TextEdit_PasteRest, rest);
}

void TextEdit::toggle_style(EditStyle style) {
    if (m_buffer.toggle_style(style))
        edited();
}

void TextEdit::clear_formats() {
    if (m_buffer.clear_formats())
        edited();
}

void TextEdit::request_link() {
    // With nothing selected, the link at the cursor is selected instead, so that the answer has a
    // range to work on.
    if (m_buffer.selection().empty() && !m_buffer.select_link_at_cursor())
        return;
    redraw(MADF_DRAWUPDATE);
    announce(MUIA_TextEdit_LinkRequest, ++m_link_request_count);
}
