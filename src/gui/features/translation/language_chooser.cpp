/*
 * Runs one language window in two ways: with ticks, to edit the languages left untranslated, and
 * without them, to pick a single target. Both openers go through open_chooser(), which fixes the
 * order of the languages once, and fill() then lists those that match the search. Clicks are
 * turned back into languages through `rows`, so that list and the one on screen have to be filled
 * together. Ticks live only in the shared state until Save stores them, and each way of closing
 * ends in trwin_chooser_close().
 */
#include "gui/features/translation/language_chooser.h"

#include "gui/app/registry.h"
#include "gui/features/translation/parts.h"
#include "gui/features/translation/translate_settings.h"
#include "gui/kit/window_kit.h"
#include "texts/settings.h"
#include "texts/translation.h"

#include <algorithm>
#include <array>

namespace {

constexpr size_t longest_search = 63;
constexpr int32_t longest_name_typed = 48;
// Clicks on rows from this number on are ignored.
constexpr int32_t most_rows = 128;

enum class ChooserButton : int32_t { save = 0, cancel = 1 };

// There is one window, built at the first opening and used again in both modes, so each opening
// sets the mode, ticks, title and buttons anew.
struct {
    mui::Window* window = nullptr;
    TextEdit* search = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;

    bool multi = false;
    // Indexed by language number, not by row, so a tick survives while the search hides its row.
    std::array<bool, 128> ticks{};
    // All languages offered, in the order fixed when the window opened; `rows` is the part of it
    // that the search lets through.
    std::vector<LanguageNumber> order;
    std::vector<LanguageNumber> rows; ///< The language of each row shown.
    std::function<void()> on_close;
    TargetChosen chosen = nullptr;
} state;

void build() {
    state.window =
        add_dialog({.title = Text::translate_do_not_translate,
                    .id = "CVTL",
                    .width = 25,
                    .height = 60,
                    .close_id = RID_TRANSLATE_CHOOSER_CLOSE,
                    .covers_opener = true},
                   search_group(search_field(state.search, longest_name_typed + 1)),
                   list_row(state.list, MUIA_ListPanel_EmptyText(cat_text(Text::translate_no_languages)),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_TRANSLATE_CHOOSER_ROW))),
                   button_row(state.buttons, {Text::button_save, Text::button_cancel}, RID_TRANSLATE_CHOOSER_BUTTONS));
    state.search->on(MUIA_String_Contents, raises(RID_TRANSLATE_CHOOSER_SEARCH));
}

// Makes a Latin-1 capital small, where the two forms lie 0x20 apart: 0x41 becomes 0x61 and 0xC9
// becomes 0xE9. 0xD7, the multiplication sign, lies among the capitals but is not a letter. Other
// bytes pass unchanged.
char32_t folded(unsigned char letter) {
    if ((letter >= 'A' && letter <= 'Z') || (letter >= 0xC0 && letter <= 0xDE && letter != 0xD7))
        return letter + 0x20;
    return letter;
}

// Shows the languages whose name, or name in the language itself, begins with the search text. An
// empty search matches all of them.
void fill() {
    const std::string_view search = state.search->text().substr(0, longest_search);
    ListPanel& list = *state.list;
    list.set(MUIA_ListPanel_Quiet, true);
    list.call(MUIM_ListPanel_Clear);
    state.rows.clear();
    for (const LanguageNumber language : state.order) {
        const std::string_view name = tr_language_name(language);
        const std::string_view own = tr_language_native_name(language);
        if (!tr_name_starts_with(name, search) && !tr_name_starts_with(own, search))
            continue;
        ListFlags flags = SwitchFlag::two_lines | SwitchFlag::plain;
        // In single mode no tick is shown; there the ticks serve only to bring languages to the
        // top.
        if (state.multi)
            flags |= state.ticks[language] ? ListFlag::checked : 0;
        else
            flags |= SwitchFlag::no_switch;
        // The language's own name comes first with the other below it; without an own name the
        // other stands alone.
        list.call(MUIM_ListPanel_AddEntry, ListRow{.kind = ListKind::toggle,
                                                   .value = -1,
                                                   .data = language,
                                                   .flags = flags,
                                                   .text = own.empty() ? name : own,
                                                   .text2 = own.empty() ? std::string_view{} : name});
        // Added only together with a list entry, since click_row() uses the row's number as the
        // index here.
        state.rows.push_back(language);
    }
    list.set(MUIA_ListPanel_Quiet, false);
}

void open_chooser(TextId title, bool multi, std::span<const LanguageNumber> ticked) {
    if (!state.window)
        build();
    state.multi = multi;
    state.ticks = {};
    for (const LanguageNumber language : ticked)
        state.ticks[language] = true;
    // Worked out once for each opening, so that rows do not jump about while the user ticks them.
    state.order = tr_chooser_order(ticked);
    state.window->set(MUIA_Window_Title, cat_text(title));
    if (multi)
        state.buttons->set(MUIA_PanelButton_Labels,
                           PanelLabels{cat_text(Text::button_save), cat_text(Text::button_cancel)});
    else
        state.buttons->set(MUIA_PanelButton_Labels, PanelLabels{cat_text(Text::button_cancel)});
    // Cleared quietly because fill() follows in any case, and must run even when the field was
    // already empty.
    state.search->set_quietly(MUIA_String_Contents, "");
    fill();
    open_dialog(state.window, state.search);
}

// Counts over the whole order and not just the rows shown, so ticks hidden by a search count as
// well.
size_t ticked_count() {
    return static_cast<size_t>(std::ranges::count_if(state.order, [](LanguageNumber l) { return state.ticks[l]; }));
}

void click_row() {
    const int32_t row = state.list->get(MUIA_ListPanel_EventEntry);
    if (row < 0 || row >= most_rows || row >= std::ssize(state.rows))
        return;
    const LanguageNumber language = state.rows[static_cast<size_t>(row)];
    if (!state.multi) {
        // Copied before closing, because what runs on closing may open the chooser again and
        // replace it.
        const TargetChosen chosen = state.chosen;
        trwin_chooser_close();
        // The setting is stored before the callback runs, so the callback already finds the new
        // target in place.
        if (tr_host().set)
            tr_host().set(tr_key::target, tr_language_code(language));
        if (chosen)
            chosen(language);
        return;
    }
    // The last tick cannot be taken away. The row is set to checked again so that the list agrees
    // with the stored tick, and a line of text tells why.
    if (state.ticks[language] && ticked_count() <= 1) {
        state.list->set(MUIA_ListPanel_InfoText, cat_text(Text::translate_keep_one_language));
        state.list->call(MUIM_ListPanel_SetChecked, row, true);
        return;
    }
    state.ticks[language] = !state.ticks[language];
    state.list->call(MUIM_ListPanel_SetChecked, row, state.ticks[language]);
}

void press_button() {
    // The mode has to be tested too: in single mode Cancel is the only button and stands in the
    // first place, which is the value of `save`.
    const bool save =
        state.multi && state.buttons->get(MUIA_PanelButton_Value) == static_cast<int32_t>(ChooserButton::save);
    // With nothing ticked the window closes and the stored list stays as it was.
    if (save && ticked_count() > 0) {
        std::vector<LanguageNumber> ticked;
        for (const LanguageNumber language : state.order)
            if (state.ticks[language])
                ticked.push_back(language);
        // Copied, so that the new list is not built from the one being replaced.
        const std::vector<LanguageNumber> stored(tr_skipped().begin(), tr_skipped().end());
        tr_replace_skipped(tr_chooser_saved_list(state.order, ticked, stored));
    }
    trwin_chooser_close();
}

} // namespace

// `on_close` runs however the window is closed, by Save, by Cancel or otherwise, so it has to look
// for itself at what changed.
void tr_open_skip_chooser(std::function<void()> on_close) {
    const std::vector<LanguageNumber> ticked(tr_skipped().begin(), tr_skipped().end());
    state.chosen = nullptr;
    open_chooser(Text::translate_do_not_translate, true, ticked);
    state.on_close = std::move(on_close);
}

void tr_open_target_chooser(TargetChosen chosen) {
    // These are not choices but favourites: the present target and the skipped languages are moved
    // to the top of the list.
    std::vector<LanguageNumber> ticked{tr_target_index()};
    ticked.insert(ticked.end(), tr_skipped().begin(), tr_skipped().end());
    state.on_close = nullptr;
    state.chosen = chosen;
    open_chooser(Text::settings_language, false, ticked);
}

void trwin_chooser_close() {
    close_dialog(state.window);
    // Emptied before it is called, so that it runs once only and may itself open the chooser with
    // a new callback, which would otherwise be wiped out afterwards.
    if (std::function<void()> on_close = std::exchange(state.on_close, nullptr))
        on_close();
}

// Closes the window only if it is open for this very callback, so one caller cannot close a
// chooser that another has opened.
void tr_chooser_close_for(TargetChosen chosen) {
    if (is_open(state.window) && !state.multi && state.chosen == chosen)
        trwin_chooser_close();
}

bool tr_name_starts_with(std::string_view name, std::string_view prefix) {
    if (name.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (folded(static_cast<unsigned char>(name[i])) != folded(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// The interface language comes first and the rest follow by number; then the ticked ones move to
// the front, each group keeping its order. With interface language 3, five languages and 2 and 5
// ticked, 3 1 2 4 5 becomes 2 5 3 1 4.
std::vector<LanguageNumber> tr_chooser_order(std::span<const LanguageNumber> ticked) {
    std::vector<LanguageNumber> offered{tr_ui_language()};
    for (int language = 1; language <= tr_chooser_count(); ++language)
        if (language != offered.front())
            offered.push_back(static_cast<LanguageNumber>(language));
    std::ranges::stable_partition(offered, [&](LanguageNumber l) { return std::ranges::count(ticked, l) > 0; });
    return offered;
}

// Ticked languages come in the order of the window, followed by stored ones that the window did
// not offer, as the user had no way to untick those. With order 3 1 2, ticked 2 and 3 and stored 9
// and 2, the result is 3 2 9.
std::vector<LanguageNumber> tr_chooser_saved_list(std::span<const LanguageNumber> order,
                                                  std::span<const LanguageNumber> ticked,
                                                  std::span<const LanguageNumber> stored) {
    std::vector<LanguageNumber> saved;
    for (const LanguageNumber language : order)
        if (std::ranges::count(ticked, language) > 0)
            saved.push_back(language);
    for (const LanguageNumber language : stored)
        if (std::ranges::count(order, language) == 0 && std::ranges::count(saved, language) == 0)
            saved.push_back(language);
    // Cuts from the end, so the stored languages that were not offered are the first to go when
    // there are too many.
    saved.resize(std::min(saved.size(), tr_most_skipped));
    return saved;
}

void register_language_chooser(Registry& app) {
    app.owns(state);
    app.on_id(RID_TRANSLATE_CHOOSER_ROW, click_row);
    // Each change of the search text fills the list anew; the ticks are kept apart from the rows
    // and are not lost.
    app.on_id(RID_TRANSLATE_CHOOSER_SEARCH, fill);
    app.on_id(RID_TRANSLATE_CHOOSER_BUTTONS, press_button);
    app.on_id(RID_TRANSLATE_CHOOSER_CLOSE, trwin_chooser_close);
}
