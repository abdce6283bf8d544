#pragma once

// The translation settings: the preferences behind them, the "Do Not Translate" list and the rules that pick the
// language a text is translated into. The main program lends its preferences and callbacks through the host record.

#include "core/languages.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

struct CVChatMsg;

/// What the translation windows need of the main program. Any function may be empty: a read through an empty `get`
/// finds nothing, and the others are skipped.
struct TranslateHostHooks {
    std::function<std::string_view(std::string_view key)> get; ///< Empty when the key is missing.
    std::function<void(std::string_view key, std::string_view value)> set;
    std::function<void()> changed; ///< After a change that the user made.
    /// `shown` is what the link shows when that is not its address.
    std::function<void(std::string_view link, std::string_view shown)> open_link;
    std::function<void()> retry; ///< A flood wait has ended: the main program asks for its chat translation again.
};

namespace tr_key {
inline constexpr std::string_view show_button = "translatebutton";
inline constexpr std::string_view translate_chats = "translatechats";
inline constexpr std::string_view target = "translateto";
inline constexpr std::string_view skip = "translateskip";
} // namespace tr_key

inline constexpr size_t tr_most_skipped = 100;
inline constexpr size_t tr_longest_skip_text = 400;

/// Copies the hooks and has the "Do Not Translate" list read again at its next use.
void tr_set_context(TranslateHostHooks hooks);
const TranslateHostHooks& tr_host();

/// The Translate entry of the message menu; off unless the setting begins with '1'.
bool tr_show_button();
void tr_set_show_button(bool on);
/// Whole chats; on unless the setting begins with '0'.
bool tr_translate_chats();
void tr_set_translate_chats(bool on);

/// The language of the user interface, by the catalog; English when the catalog names none of the table.
LanguageNumber tr_ui_language();

void tr_parse_skip();
/// Stores the list without announcing it.
void tr_write_skip();
/// In list order; never empty once read, unless the caller emptied it.
std::span<const LanguageNumber> tr_skipped();
/// Replaces the list (at most `tr_most_skipped` of it), stores it and announces it.
void tr_replace_skipped(std::span<const LanguageNumber> languages);
bool tr_is_skipped(LanguageNumber language);
/// Stores and announces it; does nothing for no language, a listed one or a full list.
void tr_add_skipped(LanguageNumber language);
/// The user-interface language when the list is empty.
LanguageNumber tr_first_skipped();
/// For the settings: "%ld languages", or the one language's name.
std::string tr_skip_summary();

/// The language to translate into.
LanguageNumber tr_target_index();
/// The language to translate a text of `source` into: the first "Do Not Translate" language when the target is the
/// source itself.
LanguageNumber tr_target_for(LanguageNumber source);

/// True when the message gets no Translate entry in its menu.
bool tr_skip_message(const CVChatMsg* message);
