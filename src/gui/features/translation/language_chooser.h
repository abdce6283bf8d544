#pragma once

// The language chooser: many languages for the "Do Not Translate" list, or one to translate into.

#include "core/languages.h"

#include <functional>
#include <span>
#include <string_view>
#include <vector>

using TargetChosen = void (*)(LanguageNumber language);

/// `on_close` is called once, when the chooser closes in whatever way.
void tr_open_skip_chooser(std::function<void()> on_close = {});
/// The choice is stored as the target before `chosen` hears of it.
void tr_open_target_chooser(TargetChosen chosen);
void trwin_chooser_close();
/// Closes the chooser only when it is choosing a target for `chosen`.
void tr_chooser_close_for(TargetChosen chosen);

/// Letter by letter, without regard to case; an empty prefix matches anything.
bool tr_name_starts_with(std::string_view name, std::string_view prefix);
/// The offered languages, the ticked ones first; within each part the user-interface language leads.
std::vector<LanguageNumber> tr_chooser_order(std::span<const LanguageNumber> ticked);
/// What Save makes of the list: the ticked languages in `order`, and after them those of `stored` that are not
/// offered at all, so that a detected language kept in the list is not lost.
std::vector<LanguageNumber> tr_chooser_saved_list(std::span<const LanguageNumber> order,
                                                  std::span<const LanguageNumber> ticked,
                                                  std::span<const LanguageNumber> stored);
