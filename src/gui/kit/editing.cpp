/*
 * Changes a text field on the user's behalf: one function splices an emoji's code into the text,
 * the other asks for an address and sets it as the link. Both work through the editor's attributes
 * and leave the field as it was when there is nothing to do.
 */
#include "gui/kit/editing.h"

#include "base/ascii.h"
#include "base/format.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/window.h"
#include "texts/kit.h"

#include <algorithm>

namespace {

constexpr int link_size = 513;

} // namespace

void gui_insert_emoji_code(TextEdit& editor, EmojiNumber emoji) {
    const std::string code = format_text(":%s:", txt_emoji_name(emoji));
    std::string text(editor.text());
    // With a limit of 100, 94 bytes and a code of 5 fit, but 95 and 5 do not.
    if (txt_emoji_name(emoji).empty() || std::ssize(text) + std::ssize(code) >= editor.get(MUIA_String_MaxLen))
        return;
    // Capped at the length of the text, because `insert` throws for a position beyond it.
    const size_t cursor = std::min<size_t>(editor.get(MUIA_String_BufferPos), text.size());
    editor.set(MUIA_TextEdit_KeepStyles(true), MUIA_String_Contents(text.insert(cursor, code)));
    editor.set(MUIA_String_BufferPos, static_cast<int32_t>(cursor + code.size()));
}

void gui_create_link_dialog(TextEdit& editor) {
    const std::string present(editor.get(MUIA_TextEdit_SetLink));
    const auto answer = Requester_TextInput(editor.window(), {.title = cat_text(Text::create_link),
                                                              .message = cat_text(Text::link_address_question),
                                                              .initial_text = present,
                                                              .size = link_size,
                                                              .confirm = cat_text(Text::ok_button),
                                                              .cancel = cat_text(Text::compose_cancel)});
    // Cancelling keeps the present link, unlike confirming an empty text.
    if (!answer)
        return;
    std::string address(trim(*answer));
    if (!address.empty() && !contains(address, "://") && !address.starts_with("mailto:") && !address.starts_with("tg:"))
        address.insert(0, "https://");
    editor.set(MUIA_TextEdit_SetLink, address);
    editor.window()->set(MUIA_Window_ActiveObject, &editor);
}
