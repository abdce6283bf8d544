#pragma once

// The emoji, sticker and GIF picker: a borderless popup with a grid, which runs its own loop while it is open. Worker
// events keep arriving meanwhile: the picker takes its own and the pictures, and puts the rest back at the head of the
// port when it closes, so the main loop sees them in their order.

#include "core/emoji.h"
#include "gui/app/hook.h"
#include "worker/protocol/stickers.h"

#include <functional>

namespace mui {
class Area;
}

struct PickerCallbacks {
    /// True closes the picker; false keeps it open for more.
    std::function<bool(EmojiNumber emoji)> emoji;
    /// With one, the picker has tabs for stickers and GIFs. True closes it.
    std::function<bool(const DocHandle& document)> sticker = {};
};

/// Opens the picker with its bottom right corner at `corner` (screen coordinates), and returns when it has closed.
void emojiwin_open(mui::Area& anchor, Point corner, const PickerCallbacks& callbacks);

/// Asked on every pass of the picker's loop: true when the program has locked itself, which closes the picker.
inline Hook<bool()> picker_lock_check;
