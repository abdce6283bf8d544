// The input bar's timer button: it shows the open chat's auto-delete period, and a click changes the period or, where
// the user may not, tells what it is.

#include "gui/app/registry.h"
#include "gui/draw/glyph_button.h"
#include "gui/features/compose/compose_state.h"
#include "gui/kit/formats.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/open_hooks.h"
#include "gui/session/shell/on_main_window.h"

namespace {

/// The main window's, from when it is built.
GlyphButton* shown_button = nullptr;

} // namespace

void gui_ttl_badge_update() {
    GlyphButton* button = shown_button;
    if (!button)
        return;
    const ChatListRow* row = gui_chat_row(gui_current_chat());
    const bool wanted = row && row->ttl >= 1 && !gui_compose_is_editing();
    if (wanted)
        button->set(MUIA_GlyphButton_Text, gui_ttl_badge_text(row->ttl));
    if (static_cast<bool>(button->get(MUIA_ShowMe)) != wanted)
        show_object(button, wanted);
}

namespace {

void press_button() {
    const ChatListRow* row = gui_chat_row(gui_current_chat());
    if (!row)
        return;
    if (row->has(RowFlag2::can_change_info))
        info_auto_delete(*row);
    else
        auto_delete_notice_wanted(*row);
}

} // namespace

void register_auto_delete_button(Registry& app) {
    app.owns(shown_button);
    on_main_window(app, [](const MainWindow& parts) {
        shown_button = parts.auto_delete_button;
        shown_button->on(MUIA_Pressed, false, raises(RID_AUTO_DELETE_BUTTON));
    });
    app.on_id(RID_AUTO_DELETE_BUTTON, press_button);
    app.on(chat_opened, [](DialogIndex) { gui_ttl_badge_update(); });
    app.on(chat_closed, gui_ttl_badge_update);
    app.on(chat_ttl_changed, [](DialogIndex chat) {
        if (chat == gui_current_chat())
            gui_ttl_badge_update();
    });
}
