/*
 * Keeps the translation settings on top of the host's preferences, which are read and written as
 * text through the hooks. Switches and the target are read afresh at each call, while the "Do Not
 * Translate" list is parsed at first use and then kept in memory. Setters store first and announce
 * afterwards, so a listener that reads back finds the new value. Everything shares one `settings`
 * record, which tr_set_context() must fill before the preferences can be reached.
 */
#include "gui/features/translation/translate_settings.h"

#include "core/catalog.h"
#include "texts/translation.h"
#include "worker/protocol/chat_message.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Longer pieces of the stored list are cut to this length before they are looked up.
constexpr size_t longest_code_piece = 7;

struct TranslateSettings {
    TranslateHostHooks host;
    std::optional<std::vector<LanguageNumber>> skipped; ///< Not read yet while empty.
};
TranslateSettings settings;

// A missing hook reads as empty text, and so the defaults follow: the button is off, since nothing
// begins with '1', and whole chats are on, since nothing begins with '0'. The view points to the
// host's text and is not copied here.
std::string_view preference(std::string_view key) {
    return settings.host.get ? settings.host.get(key) : std::string_view{};
}

void store(std::string_view key, std::string_view value) {
    if (settings.host.set)
        settings.host.set(key, value);
}

void announce() {
    if (settings.host.changed)
        settings.host.changed();
}

std::vector<LanguageNumber>& skip_list() {
    // tr_parse_skip() fills the optional before it does anything else, so the value is present
    // afterwards.
    if (!settings.skipped)
        tr_parse_skip();
    return *settings.skipped;
}

} // namespace

void tr_set_context(TranslateHostHooks hooks) {
    settings.host = std::move(hooks);
    settings.skipped.reset();
}

const TranslateHostHooks& tr_host() {
    return settings.host;
}

bool tr_show_button() {
    return preference(tr_key::show_button).starts_with('1');
}

void tr_set_show_button(bool on) {
    store(tr_key::show_button, on ? "1" : "0");
    announce();
}

bool tr_translate_chats() {
    return !preference(tr_key::translate_chats).starts_with('0');
}

void tr_set_translate_chats(bool on) {
    store(tr_key::translate_chats, on ? "1" : "0");
    announce();
}

LanguageNumber tr_ui_language() {
    const LanguageNumber language = tr_language_index(cat_text(Text::translate_ui_language_code));
    return language != no_language ? language : tr_language_index("en");
}

void tr_parse_skip() {
    std::vector<LanguageNumber>& list = settings.skipped.emplace();
    const std::string_view text = preference(tr_key::skip);
    // With "en,de,en" the second "en" is dropped and the list is English, German; codes not in the
    // table are dropped too. Each round starts after the comma, and the last piece puts `start`
    // past the end.
    for (size_t start = 0; start < text.size() && list.size() < tr_most_skipped;) {
        const size_t end = std::min(text.find(',', start), text.size());
        const std::string_view piece = text.substr(start, std::min(end - start, longest_code_piece));
        const LanguageNumber language = tr_language_index(piece);
        if (language != no_language && std::ranges::count(list, language) == 0)
            list.push_back(language);
        start = end + 1;
    }
    if (list.empty())
        list.push_back(tr_ui_language());
}

void tr_write_skip() {
    std::string text;
    for (const LanguageNumber language : skip_list()) {
        const std::string_view code = tr_language_code(language);
        // The 1 stands for the comma, so the text stays below 400: at 396 letters a two-letter
        // code still fits and makes 399, at 397 it does not.
        if (text.size() + code.size() + 1 >= tr_longest_skip_text)
            break;
        if (!text.empty())
            text += ',';
        text += code;
    }
    store(tr_key::skip, text);
}

std::span<const LanguageNumber> tr_skipped() {
    return skip_list();
}

void tr_replace_skipped(std::span<const LanguageNumber> languages) {
    // `languages` must not be a view of this very list, such as tr_skipped() returns, because
    // assign() may not read from the vector it overwrites. An empty span is accepted and leaves
    // the list empty.
    std::vector<LanguageNumber>& list = skip_list();
    list.assign(languages.begin(), languages.begin() + std::min(languages.size(), tr_most_skipped));
    tr_write_skip();
    announce();
}

bool tr_is_skipped(LanguageNumber language) {
    return std::ranges::count(skip_list(), language) > 0;
}

void tr_add_skipped(LanguageNumber language) {
    std::vector<LanguageNumber>& list = skip_list();
    if (language == no_language || std::ranges::count(list, language) > 0 || list.size() >= tr_most_skipped)
        return;
    list.push_back(language);
    tr_write_skip();
    announce();
}

LanguageNumber tr_first_skipped() {
    const std::vector<LanguageNumber>& list = skip_list();
    return list.empty() ? tr_ui_language() : list.front();
}

std::string tr_skip_summary() {
    const std::vector<LanguageNumber>& list = skip_list();
    if (list.size() > 1)
        return cat_format(Text::translate_n_languages, static_cast<int32_t>(list.size()));
    return std::string(tr_language_name(list.empty() ? tr_ui_language() : list.front()));
}

LanguageNumber tr_target_index() {
    const LanguageNumber language = tr_language_index(preference(tr_key::target));
    return language != no_language ? language : tr_ui_language();
}

LanguageNumber tr_target_for(LanguageNumber source) {
    const LanguageNumber target = tr_target_index();
    return target != source ? target : tr_first_skipped();
}

bool tr_skip_message(const CVChatMsg* message) {
    // A message needs a text and a detected-language flag to get the entry, and the host must have
    // lent its preferences. If the flag is there but the language is `no_language`, the message
    // still gets it; otherwise the list decides.
    if (!message || message->text.empty() || !settings.host.get || !tr_show_button()
        || !message->extra_flags.has(ExtraFlag::has_language))
        return true;
    return message->language != no_language && tr_is_skipped(message->language);
}
