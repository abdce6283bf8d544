#include "gui/features/emoji_picker/emoji_picker.h"

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/compose/compose.h"
#include "gui/session/account/account.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/shell/main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/picker/picker.h"
#include "gui/windows/picker/picker_data.h"

namespace {

constexpr int gap_above_button = 10;

/// Above the emoji button, at the right of the window.
void open_for_message() {
    const MainWindow& window = main_window();
    GlyphButton& button = *window.emoji_button;
    const Rect box = button.box().translated(button.window()->box().origin());
    const Point corner{box.right(), box.y - gap_above_button};
    PickerCallbacks callbacks{.emoji = [&](EmojiNumber emoji) {
        gui_insert_emoji_code(*window.message_field, emoji);
        return false;
    }};
    if (gui_current_chat() != no_dialog)
        callbacks.sticker = [](const DocHandle& document) { return gui_send_sticker(document); };
    emojiwin_open(button, corner, callbacks);
    // A lock that closed the picker keeps the keyboard for its passcode field.
    if (!gui_is_locked())
        window.win_main->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(window.message_field));
}

void connect_button() {
    main_window().emoji_button->on(MUIA_Pressed, false, raises(RID_EMOJI_BUTTON));
}

} // namespace

void register_emoji_picker(Registry& app) {
    app.on_exit(Rank::any, emojiwin_free);
    app.on_build(Rank::main_window_parts, connect_button);
    app.on_id(RID_EMOJI_BUTTON, open_for_message);
    for (const WorkerCode code : {WEVT_STICKER_SETS, WEVT_SAVED_GIFS, WEVT_STICKER_SEARCH_SETS})
        app.on_event(code, [](WorkerMsg& event) { emojiwin_reply(event); });
}
