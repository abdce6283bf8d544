#include "core/catalog.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/editor.h"

namespace {

enum class Command : int32_t { none, cut, copy, paste, erase, select_all, plain_text, create_link, first_style };

/// Their commands count up from `first_style`.
constexpr std::pair<TextId, EditStyle> menu_styles[] = {
    {Text::style_bold, EditStyle::bold},           {Text::style_italic, EditStyle::italic},
    {Text::style_underline, EditStyle::underline}, {Text::style_strikethrough, EditStyle::strikethrough},
    {Text::style_monospace, EditStyle::monospace}, {Text::style_spoiler, EditStyle::spoiler},
    {Text::style_quote, EditStyle::quote},
};

PopupMenuItem formatting_entry() {
    PopupMenuItem entry = menu_item(cat_text(Text::edit_formatting), Icon::edit, Command::none, PMF_SEPARATOR);
    int32_t command = to_underlying(Command::first_style);
    for (const auto& [text, style] : menu_styles)
        entry.submenu.push_back(menu_item(cat_text(text), Icon::none, command++));
    entry.submenu.push_back(menu_item(cat_text(Text::create_link), Icon::none, Command::create_link, PMF_SEPARATOR));
    entry.submenu.push_back(menu_item(cat_text(Text::plain_text), Icon::none, Command::plain_text, PMF_SEPARATOR));
    return entry;
}

std::vector<PopupMenuItem> menu_for(const RichBuffer& buffer) {
    const PopupMenuItem paste = menu_item(cat_text(Text::edit_paste), Icon::none, Command::paste);
    std::vector<PopupMenuItem> menu{paste};
    if (!buffer.selection().empty()) {
        menu = {menu_item(cat_text(Text::edit_cut), Icon::none, Command::cut),
                menu_item(cat_text(Text::edit_copy), Icon::copy, Command::copy), paste,
                menu_item(cat_text(Text::edit_delete), Icon::trash, Command::erase), formatting_entry()};
    }
    if (!buffer.empty())
        menu.push_back(menu_item(cat_text(Text::edit_select_all), Icon::select, Command::select_all, PMF_SEPARATOR));
    return menu;
}

} // namespace

void TextEdit::context_menu_build(Point) {
    if (!is_rich())
        return;
    const int32_t chosen = PopupMenu_Open(*this, menu_for(m_buffer));
    switch (static_cast<Command>(chosen)) {
    case Command::none:
        return;
    case Command::cut:
        return cut();
    case Command::copy:
        return copy();
    case Command::paste:
        return paste();
    case Command::erase:
        return erase(m_buffer.selection());
    case Command::select_all:
        return select_all();
    case Command::plain_text:
        return clear_formats();
    case Command::create_link:
        return request_link();
    default:
        return toggle_style(menu_styles[chosen - to_underlying(Command::first_style)].second);
    }
}
