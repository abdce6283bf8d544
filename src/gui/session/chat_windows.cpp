#include "gui/session/chat_windows.h"

#include "gui/app/registry.h"
#include "gui/kit/window_kit.h"

namespace {

/// Every binding joins here; the registry lets them go when the program ends.
Hook<void(DialogIndex chat)> chat_gone;

} // namespace

void close_with_chat(Registry& app, mui::Window* const& window, std::function<DialogIndex()> chat,
                     std::function<void()> closing) {
    app.on(chat_gone, [&window, chat = std::move(chat), closing = std::move(closing)](DialogIndex gone) {
        if (!is_open(window) || gone == no_dialog || chat() != gone)
            return;
        if (closing)
            closing();
        close_dialog(window);
    });
}

void close_chat_windows(DialogIndex chat) {
    chat_gone(chat);
}
