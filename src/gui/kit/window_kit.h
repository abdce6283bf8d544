#pragma once

// What the program's windows are put together from:
//
//     state.window = add_dialog({.title = Text::folders, .id = "CVFO", .width = 25, .height = 60},
//                               list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_FOLDERS_ROW))),
//                               button_row(state.buttons, {Text::close}, RID_FOLDERS_CLOSE));
//
// Each maker stores its main object in the handle that it is given. Its further arguments are those of `mui::make`.

#include "core/catalog.h"
#include "gui/app/app.h"
#include "gui/chat/list/chat_list.h"
#include "gui/draw/glyph_button.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/editor/panel_button.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "gui/widgets/scroll/scroll_bar.h"

#include <functional>

struct DialogSpec {
    TextId title;
    std::string_view id = {}; ///< Under which its place is remembered.
    /// In percent of the work area at 100 %, growing with the desktop's scale as the contents do (with the font),
    /// within the work area; 0 for what the contents ask. Never smaller than the contents need.
    int width = 0;
    int height = 0;
    std::optional<ReturnId> close_id = {}; ///< What the close gadget and Esc raise; without one they close the window.
    /// Opened from another dialog, such as a list of people to pick from a page, it stands in for that dialog a while:
    /// it covers it, at least as large, rather than leave its buttons showing round it.
    bool covers_opener = false;
};

/// Gives the application a closed window round `root`.
mui::Window* add_dialog_around(const DialogSpec& spec, std::unique_ptr<mui::Area> root);

inline auto background(Slot slot) {
    return MUIA_Background(draw_pen_spec(slot));
}

/// A column or a row without gaps.
template <typename... Arguments>
std::unique_ptr<mui::Group> tight_column(Arguments&&... arguments) {
    return mui::vgroup(MUIA_Group_Spacing(0), std::forward<Arguments>(arguments)...);
}

template <typename... Arguments>
std::unique_ptr<mui::Group> tight_row(Arguments&&... arguments) {
    return mui::hgroup(MUIA_Group_Spacing(0), std::forward<Arguments>(arguments)...);
}

/// Gives the application a closed window with these objects, one below the other.
template <typename... Contents>
mui::Window* add_dialog(const DialogSpec& spec, Contents&&... contents) {
    return add_dialog_around(spec, tight_column(background(Slot::panel_bg), std::forward<Contents>(contents)...));
}

/// Both are false for null.
bool is_open(const mui::Window* window);
bool is_active(const mui::Window* window);

/// Opens a window, or brings it to the front, and gives `focus` the keyboard.
void open_dialog(mui::Window* window, mui::Area* focus = nullptr);
void close_dialog(mui::Window* window);
/// Runs `action`, and puts each window that it opens where `parent` is, at least as large: a page that stands in for
/// its parent a while hides it whole rather than leave its buttons showing round it.
void open_over(mui::Window* parent, const std::function<void()>& action);

/// Lays the window out again only when this is a change.
void show_object(mui::Area* object, bool shown);

/// A `ListPanel` with its scroll bar, which Tab stops at so that the cursor keys can move among its rows.
template <typename... Arguments>
std::unique_ptr<mui::Group> list_row(ListPanel*& list, Arguments&&... arguments) {
    auto bar = mui::make<ScrollBar>();
    auto panel = mui::make<ListPanel>(mui::keep(list), MUIA_ListPanel_Scroller(bar.get()), MUIA_CycleChain(true),
                                      std::forward<Arguments>(arguments)...);
    return tight_row(std::move(panel), std::move(bar));
}

/// A `ChatList` with its scroll bar.
template <typename... Arguments>
std::unique_ptr<mui::Group> chat_list_row(ChatList*& list, ChatListMode mode, Arguments&&... arguments) {
    auto bar = mui::make<ScrollBar>();
    auto rows = mui::make<ChatList>(mui::keep(list), MUIA_ChatList_Mode(mode), MUIA_ChatList_ScrollPane(bar.get()),
                                    std::forward<Arguments>(arguments)...);
    return tight_row(std::move(rows), std::move(bar));
}

/// The text without the underscores of its shortcuts and without colons at its end.
std::string gui_catalog_plain_label(TextId text);

/// Up to four push buttons, which all raise `id`; `MUIA_PanelButton_Value` then tells which it was.
std::unique_ptr<PanelButton> button_row(PanelButton*& buttons, std::initializer_list<TextId> labels, ReturnId id);

/// A row with one button that closes its window.
std::unique_ptr<PanelButton> closing_button_row(TextId label);

/// An icon that can be pushed.
template <typename... Arguments>
std::unique_ptr<GlyphButton> glyph_button(GlyphButton*& button, GlyphKind kind, Slot behind, Arguments&&... arguments) {
    return mui::make<GlyphButton>(mui::keep(button), MUIA_GlyphButton_Kind(kind), background(behind),
                                  MUIA_InputMode(MUIV_InputMode_RelVerify), std::forward<Arguments>(arguments)...);
}

inline auto tooltip(TextId text) {
    return MUIA_ShortHelp(cat_text(text));
}

/// An editor that Tab stops at. `size` is one more than the most bytes.
template <typename... Arguments>
std::unique_ptr<TextEdit> text_field(TextEdit*& field, int32_t size, Arguments&&... arguments) {
    return mui::make<TextEdit>(mui::keep(field), MUIA_String_MaxLen(size), MUIA_CycleChain(true),
                               std::forward<Arguments>(arguments)...);
}

/// The box round a field of a small editor. Its label stands in the field while it is empty and at rest, and rises
/// above it while the field has the keyboard or a text, so that a filled field still says what it holds.
template <typename... Arguments>
std::unique_ptr<InputGroup> labelled_group(TextId label, Arguments&&... arguments) {
    return mui::make<InputGroup>(MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(14),
                                 MUIA_InputGroup_FloatingLabel(true), MUIA_InputGroup_Label(cat_text(label)),
                                 std::forward<Arguments>(arguments)...);
}

inline constexpr int32_t search_text_size = 64;

/// An editor that says "Search" while it is empty, for a `search_group`.
std::unique_ptr<TextEdit> search_field(TextEdit*& field, int32_t size = search_text_size);

/// The rounded box round a search field and its buttons, whose background is `Slot::field_bg`.
template <typename... Arguments>
std::unique_ptr<InputGroup> search_group(Arguments&&... arguments) {
    return mui::make<InputGroup>(MUIA_Group_Spacing(4), MUIA_InputGroup_Margin(10), MUIA_InputGroup_VMargin(8),
                                 MUIA_InputGroup_Inset(8), std::forward<Arguments>(arguments)...);
}
