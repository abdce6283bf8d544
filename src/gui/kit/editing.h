#pragma once

// Helpers for the text fields where the user writes a message, a caption or a name.

#include "core/emoji.h"

class TextEdit;

/// Writes ":name:" at the cursor, unless the field is too full for it.
void gui_insert_emoji_code(TextEdit& editor, EmojiNumber emoji);

/// Asks for the address of the editor's selection, and links it; an empty address takes the link away.
void gui_create_link_dialog(TextEdit& editor);
