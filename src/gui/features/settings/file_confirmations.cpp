// "File open confirmations": the extensions that open without a question, and the warning about files that may reveal
// the user's address.

#include "gui/features/settings/settings_state.h"
#include "gui/kit/window_kit.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/settings.h"

namespace {

// Limits in bytes. `most_extension` is counted without the leading dot, and `most_words` counts
// the non-empty words looked at, including those that are then dropped as duplicates or too long.
constexpr size_t most_list = 511;
constexpr size_t most_field = 500;
constexpr size_t most_extension = 37;
constexpr size_t most_words = 1'024;
// Index of the switch among the rows added in gui_extension_whitelist_ask: the notes are rows 0
// and 2. Adding a row above the switch means changing this number.
constexpr int32_t switch_row = 1;

/// Without the dot that begins the text or follows a blank, as the field shows the list.
std::string as_field_text(std::string_view list) {
    std::string text;
    for (size_t i = 0; i < list.size() && text.size() < most_list; ++i) {
        // Dots inside an extension stay: ".tar.gz .pdf" becomes "tar.gz pdf".
        if (list[i] == '.' && (i == 0 || list[i - 1] == ' '))
            continue;
        text += list[i];
    }
    return text;
}

} // namespace

// Gives lower-case extensions, each with a dot in front and one blank between them, in the order
// typed: "JPG .png jpg" becomes ".jpg .png". Empty or blank input gives an empty list.
std::string gui_normalise_extensions(std::string_view typed) {
    std::string list;
    size_t words = 0;
    size_t start = 0;
    while (start < typed.size() && words < most_words) {
        // Without a further blank the search gives npos, which is cut to the size; `start` then
        // lands past the end and the loop stops.
        const size_t end = std::min(typed.find_first_of(" \t\n", start), typed.size());
        std::string_view word = typed.substr(start, end - start);
        start = end + 1;
        if (word.empty())
            continue;
        ++words;
        if (word.starts_with('.'))
            word.remove_prefix(1);
        if (word.empty() || word.size() > most_extension)
            continue;
        std::string extension = ".";
        for (const char c : word)
            extension += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        // The blanks around both sides make only whole entries match, so ".tar" is still added
        // after ".tar.gz".
        if ((" " + list + " ").find(" " + extension + " ") != std::string::npos)
            continue;
        // An extension that does not fit is passed over, and a shorter one after it may still get
        // in. With 500 bytes in the list, ".jpeg" fits, as 500 + 5 + 2 is 507.
        if (list.size() + extension.size() + 2 > most_list)
            continue;
        list += (list.empty() ? "" : " ") + extension;
    }
    return list;
}

// Works on its own copy of the settings, so any answer but button 0 drops the edits. The whitelist
// comes back as the field's text, not normalised here.
std::optional<ExtensionSettings> gui_extension_whitelist_ask(mui::Window* over, ExtensionSettings settings) {
    std::string typed = as_field_text(settings.whitelist);
    TextEdit* field = nullptr;
    ListPanel* list = nullptr;
    auto content = tight_column(
        MUIA_Group_Spacing(6),
        search_group(text_field(field, static_cast<int32_t>(most_field) + 1,
                                MUIA_TextEdit_Placeholder(cat_text(Text::settings_extensions_whitelist)),
                                MUIA_String_Contents(typed),
                                mui::when(MUIA_TextEdit_Changed, [&] { typed = field->get(MUIA_String_Contents); }))),
        mui::make<ListPanel>(mui::keep(list), MUIA_ListPanel_FitContent(true),
                             mui::when(MUIA_ListPanel_EventCount, [&] {
                                 // Clicks on the notes arrive here as well and must not flip the
                                 // switch.
                                 if (list->get(MUIA_ListPanel_EventEntry) != switch_row)
                                     return;
                                 settings.ip_reveal_warning = !settings.ip_reveal_warning;
                                 list->call(MUIM_ListPanel_SetChecked, switch_row, settings.ip_reveal_warning);
                             })));
    list->call(MUIM_ListPanel_AddEntry, note_row(cat_text(Text::settings_extensions_note)));
    list->call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::toggle,
                                                .flags = settings.ip_reveal_warning ? ListFlag::checked : 0,
                                                .text = cat_text(Text::settings_ip_reveal_warning)});
    list->call(MUIM_ListPanel_AddEntry, note_row(cat_text(Text::settings_ip_reveal_note)));
    const std::optional<int> answer = Requester_Choice(over, cat_text(Text::settings_file_confirmations),
                                                       std::move(content), cat_text(Text::settings_save_cancel));
    if (answer != 0)
        return std::nullopt;
    // Taken from `typed`, which the change handler kept up to date, because the field itself was
    // handed to the requester with `content`.
    settings.whitelist = typed;
    return settings;
}
