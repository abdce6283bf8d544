#include "gui/features/emoji_picker/emoji_picker.h"

#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/draw/glyph_button.h"
#include "gui/draw/scale.h"
#include "gui/kit/editing.h"
#include "gui/session/account/account.h"
#include "gui/session/composing.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/editor/text_edit.h"
#include "gui/windows/picker/picker.h"
#include "gui/windows/picker/picker_data.h"
#include "gui/windows/picker/picker_view.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/stickers.h"

namespace {

constexpr int gap_above_button = 10; ///< For an unscaled desktop.

/// The main window's parts, from when it is built.
struct {
    mui::Window* window = nullptr;
    GlyphButton* button = nullptr;
    TextEdit* message_field = nullptr;
} parts;

/// Into the open chat, as the pending reply.
bool send_sticker(const DocHandle& sticker) {
    const DialogIndex chat = gui_current_chat();
    if (chat == no_dialog
        || !session.send(SendSticker{.chat = chat, .reply_to = gui_reply_target(chat), .sticker = sticker}))
        return false;
    gui_reply_clear();
    return true;
}

/// Above the emoji button, at the right of the window.
void open_for_message() {
    GlyphButton& button = *parts.button;
    const Rect box = button.box().translated(button.window()->box().origin());
    const Point corner{box.right(), box.y - desktop_scaled(gap_above_button)};
    PickerCallbacks callbacks{.emoji =
                                  [&](EmojiNumber emoji) {
                                      gui_insert_emoji_code(*parts.message_field, emoji);
                                      return false;
                                  },
                              .program_goes_on = true};
    if (gui_current_chat() != no_dialog)
        callbacks.sticker = send_sticker;
    emojiwin_open(button, corner, callbacks);
    // A lock that closed the picker keeps the keyboard for its passcode field.
    if (!gui_is_locked())
        parts.window->set(MUIA_Window_ActiveObject, static_cast<mui::Area*>(parts.message_field));
}

void connect_button(const MainWindow& window) {
    parts = {.window = window.win_main, .button = window.emoji_button, .message_field = window.message_field};
    parts.button->on(MUIA_Pressed, false, raises(RID_EMOJI_BUTTON));
}

} // namespace

void register_emoji_picker(Registry& app) {
    app.on_exit(Rank::any, emojiwin_free);
    app.owns(parts);
    // The tab, the searches and the places that the picker keeps between openings last as long as the program.
    app.owns(picker_kept);
    on_main_window(app, connect_button);
    app.on_id(RID_EMOJI_BUTTON, open_for_message);
    app.on<StickerSets>([](StickerSets& answer) { picker_take(answer); });
    app.on<StickerSetInstalled>([](StickerSetInstalled& answer) { picker_take(answer); });
    app.on<StickerDocs>([](StickerDocs& answer) { picker_take(answer); });
    app.on<FoundStickerSets>([](FoundStickerSets& answer) { picker_take(answer); });
}
