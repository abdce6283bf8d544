#pragma once

// Translating messages: one at a time in a window of its own, or a whole chat in place.

#include "core/languages.h"
#include "worker/protocol/keys.h"

#include <span>
#include <string>

class Registry;
struct CVChatMsg;

void register_translation(Registry& app);

/// Opens the settings of translation: the Translate entry, whole chats and the "Do Not Translate" list.
void gui_translate_settings_open();

// The chat translation, for tests and for the translation bar.

/// What one chat shows: the language it is read in, the one it was found to be in, and the bar's state.
struct ChatTranslationState {
    LanguageNumber source = no_language;
    LanguageNumber target = no_language; ///< `no_language` while the chat shows its originals.
    LanguageNumber chosen = no_language; ///< Picked from the bar's menu for this chat.
    int8_t bar_state = 0;                ///< 0 not asked, -1 asked, 1 offered, 2 not offered.
};

/// Whether a message can take part in finding a chat's language and in its translation.
bool gui_translate_candidate(const CVChatMsg& message, bool include_outgoing);
/// How many of `candidates` messages must be in one known language for the chat to count as written in it; 0 when
/// that many are too few to tell.
int gui_translate_threshold(int candidates, bool walk_was_cut);
