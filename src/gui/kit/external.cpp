#include "gui/kit/external.h"

#include "core/opener.h"
#include "core/text_encoding.h"
#include "gui/widgets/editor/clipboard.h"
#include "gui/widgets/list_panel/list_panel.h"
#include "platform/desktop/clipboard.h"
#include "texts/kit.h"

bool open_url(std::string_view url) {
    return open_address(txt_to_utf8(url));
}

bool show_file(std::string_view path) {
    return view_file(path);
}

bool gui_open_with_default_tool(std::string_view path) {
    return view_file(path); // The desktop's opener knows the tool for each type.
}

bool gui_copy_message_text(std::string_view text) {
    if (text.empty())
        return false;
    TextEdit_ClipWriteText(text);
    return clipboard_read_text() == txt_to_utf8(text);
}

bool gui_copy_link(std::string_view link, ListPanel& list) {
    if (!gui_copy_message_text(link))
        return false;
    list.set(MUIA_ListPanel_InfoText, cat_text(Text::link_copied));
    return true;
}
