#pragma once

// The window that translates one message, and the wait that the service may ask for between translations.

#include "core/languages.h"
#include "worker/protocol/keys.h"

#include <string_view>

struct CVChatMsg;
struct Translations;

/// The window's own requests carry this bit in their number; the chat translation's never do.
inline constexpr uint32_t tr_window_request_bit = 0x8000'0000;

/// Opens the window for a message of `chat` whose detected language is `language` (0 when unknown).
void trwin_open_message(DialogIndex chat, const CVChatMsg& message, LanguageNumber language, bool copy_forbidden);
/// Asks anew for the current text and target; while a flood wait runs it is only noted.
void tr_request();
/// The target chooser's answer while the window is open.
void trwin_target_chosen(LanguageNumber language);
/// Every answer is offered here first; false when it belongs to the chat translation.
bool trwin_reply(Translations& answer);
/// For the chat translation's failures: true when a flood wait has begun.
bool tr_flood_wait(int32_t rc, std::string_view error);
bool tr_flood_active();
void trwin_close();
/// Stops the flood wait and closes every translation window.
void trwin_close_all();

// What the window shows, for tests.
class ListPanel;
class RichText;
bool trwin_is_open();
/// The target language's row, whose button copies the translation.
const ListPanel* trwin_language_row();
const RichText* trwin_translation_text();
/// The next request number after `counter`: the window's bit set, and never the bit alone.
uint32_t tr_next_request_number(uint32_t counter);
