#pragma once

// Windows that show one chat, and close when it goes.
//
//     close_with_chat(app, state.window, [] { return state.chat; });
//
// When a chat is left, deleted or lost and its row is gone, every open window bound to it closes. `chat` is asked at
// that moment, so a window that shows another chat by then follows it, and one that shows none (no_dialog) stays.
// `closing` runs just before the window closes: for the windows that depend on it, or what it must forget. A closed
// window is left alone, and so is its `closing`.

#include "gui/app/hook.h"
#include "worker/protocol/keys.h"

#include <functional>

class Registry;
namespace mui {
class Window;
}

void close_with_chat(Registry& app, mui::Window* const& window, std::function<DialogIndex()> chat,
                     std::function<void()> closing = {});

/// The chat list says so once a chat's row is gone; it closes the windows bound to the chat.
void close_chat_windows(DialogIndex chat);
