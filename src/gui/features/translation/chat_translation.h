#pragma once

// A chat read translated: its language found from the messages in sight, those asked for in batches and swapped in
// place of their originals, and the text of the bar above them.

#include "core/languages.h"
#include "worker/protocol/keys.h"

struct CVChatMsg;
struct Translations;

/// Brings the chat's state, its messages and its bar in line; `ask` lets it ask the worker whether the chat may be
/// translated. True when messages changed, so that the view is to get the list again.
bool gui_translate_bar_update(DialogIndex chat, bool ask);
/// The same for the open chat, handing the view its list on a change.
void gui_translate_refresh();
/// Whether the message's menu offers "Translate".
bool gui_translate_menu_allowed(const CVChatMsg& message);
/// The worker's answer to the chat translation's request.
void gui_translate_chat_answer(Translations& answer);
/// The flood wait has ended.
void gui_translate_resume();
void gui_translate_chat_toggle(DialogIndex chat, bool hide);
/// The target chooser's answer for the chat of the bar's menu.
void gui_translate_chat_language_set(LanguageNumber language);
/// A click on the bar: translated or back to the originals.
void gui_translate_bar_clicked();
void gui_translate_bar_menu();
