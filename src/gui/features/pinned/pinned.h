#pragma once

// The pinned messages of the open chat, and the bar above the view that shows one of them.

#include "gui/app/hook.h"
#include "worker/protocol/message_lists.h"

#include <span>

class Registry;

void register_pinned(Registry& app);

/// Those that are loaded, newest first.
std::span<const PinnedMessage> gui_pinned_messages();
int32_t gui_pinned_total();

/// Asks for the next page, if there is one.
void gui_pinned_more();

/// Jumps to the message in the bar, which then shows the one before it.
void gui_pinned_jump();
/// Jumps to a pinned message chosen in the list; the bar then follows the view again.
void gui_pinned_jump_to(int32_t message_id);
/// Hides the bar of the open chat until another message is pinned there.
void gui_pinned_close_bar();

/// The message that the bar shows, or 0.
int32_t gui_pinned_shown_id();

void register_pinned_window(Registry& app);

/// `first_new` is where the page begins in `gui_pinned_messages`; 0 when the list has been replaced.
inline Hook<void(size_t first_new)> pinned_page_arrived;
