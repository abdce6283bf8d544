#pragma once

// The program's modal questions. Each opens a window over `over`, which may be null, puts the other windows to sleep
// and returns when the user has answered. Return ids that arrive meanwhile are delivered afterwards, in their order.

#include "base/flags.h"
#include "base/format.h"
#include "base/secret.h"
#include "platform/system/task.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mui {
class Area;
class Window;
} // namespace mui

/// The answer of a requester when the link in its text was clicked.
inline constexpr int requester_link_clicked = -3;

/// What must not wait while a requester waits for the user, as the scripts that ask the program something: `serve`
/// runs whenever one of the signals that `signals` gives arrives. One at a time; empty functions end it.
void requester_serve_meanwhile(std::function<SignalMask()> signals, std::function<void()> serve);
/// Runs as a requester opens, before it shows: for a popup that holds the input and must get out of its way. One at a
/// time; an empty function ends it.
void requester_on_opening(std::function<void()> give_way);
/// Brings the requesters that wait for the user to the front, the latest on top and active. False when none waits.
bool requester_raise();

// The message box

enum class RequesterFlag : uint8_t {
    warning = 1, ///< The first button is red.
};
using RequesterFlags = Flags<RequesterFlag>;

struct RequesterCheck {
    std::string_view label;
    bool checked = false; ///< Updated however the requester ends.
};

/// What the three message boxes share; `text` is shown as it stands.
int Requester_Run(mui::Window* over, RequesterFlags flags, std::string_view title, std::string_view buttons,
                  std::string_view text, std::span<RequesterCheck> checks);

/// Returns 1 for the first button, 2 for the second and so on, but 0 for the last one and for closing.
///
/// `buttons` is like "*_Delete|_Cancel", where the star marks what Return chooses; empty is "OK". Of five or more, all
/// but the last become rows. In the text, "\x1b" "b" and "\x1b" "n" enclose bold words and two "\x02" a link.
/// A name from outside belongs among the arguments, never in the format.
template <typename... Arguments>
int Requester_Message(mui::Window* over, RequesterFlags flags, std::string_view title, std::string_view buttons,
                      std::string_view format, const Arguments&... arguments) {
    return Requester_Run(over, flags, title, buttons, format_text(format, arguments...), {});
}

/// The same with up to four check boxes under the text.
template <typename... Arguments>
int Requester_MessageChecks(mui::Window* over, RequesterFlags flags, std::string_view title, std::string_view buttons,
                            std::span<RequesterCheck> checks, std::string_view format, const Arguments&... arguments) {
    return Requester_Run(over, flags, title, buttons, format_text(format, arguments...), checks);
}

/// The same with one, unless its label is empty.
template <typename... Arguments>
int Requester_MessageCheck(mui::Window* over, RequesterFlags flags, std::string_view title, std::string_view buttons,
                           RequesterCheck& check, std::string_view format, const Arguments&... arguments) {
    const std::span checks(&check, check.label.empty() ? 0 : 1);
    return Requester_MessageChecks(over, flags, title, buttons, checks, format, arguments...);
}

// Radio options. The result is the index of the confirmed one.

struct OptionQuestion {
    std::string_view title;
    std::string_view header;
    std::vector<std::string_view> labels; ///< Ten at most.
    int selected = 0;
    std::string_view confirm;
    std::string_view cancel;
};

struct OptionDetails {
    std::vector<std::string_view> descriptions; ///< Under the labels of the same index.
    std::string_view footer;
};

/// For a question whose current answer is still on its way.
struct OptionWait {
    std::string_view text; ///< Shown in place of the options.
    SignalMask signals = 0;
    /// Called at the start and after each of `signals`. The first index that it returns ends the waiting.
    std::function<std::optional<int>()> poll;
};

std::optional<int> Requester_PickOption(mui::Window* over, const OptionQuestion& question);
std::optional<int> Requester_PickOptionDetailed(mui::Window* over, const OptionQuestion& question,
                                                const OptionDetails& details);
std::optional<int> Requester_PickOptionAsync(mui::Window* over, const OptionQuestion& question, const OptionWait& wait);

/// Shows any object above a row of buttons and returns the index of the one pressed, from 0. The object is gone by
/// then. The last two arguments are `MUIA_PanelButton_LeftCount` and `MUIA_PanelButton_WarningMask`.
std::optional<int> Requester_Choice(mui::Window* over, std::string_view title, std::unique_ptr<mui::Area> content,
                                    std::string_view buttons, int left_count = 0, uint32_t warning_mask = 0);

// A line of text

struct TextQuestion {
    std::string_view title;
    std::string_view message; ///< May have bold words.
    std::string_view initial_text;
    int size = 80; ///< One more than the most bytes.
    std::string_view confirm;
    std::string_view cancel;
};

std::optional<std::string> Requester_TextInput(mui::Window* over, const TextQuestion& question);
/// The same with masked input.
std::optional<SecretText> Requester_SecretInput(mui::Window* over, const TextQuestion& question);

// A period

struct DurationPreset {
    std::string_view label;
    int32_t seconds = 0;
};

/// Offers the presets and a field for hours and minutes. Returns seconds.
std::optional<int32_t> Requester_Duration(mui::Window* over, std::string_view title,
                                          std::span<const DurationPreset> presets, int32_t current,
                                          std::string_view button);

// A turning drum of texts

struct ListQuestion {
    std::string_view title;
    std::vector<std::string_view> items;
    int selected = 0;
    std::string_view confirm;
    std::string_view cancel;
    std::string_view extra; ///< A third button at the left, unless empty.
};

struct ListHeader {
    std::string_view text;
    size_t link_start = 0;
    size_t link_length = 0;
};

inline constexpr int list_choice_cancelled = -1;
inline constexpr int list_choice_extra = -2;

/// Returns the chosen index, one of the two constants above or `requester_link_clicked`.
int Requester_ListChoice(mui::Window* over, const ListHeader& header, const ListQuestion& question);

inline int Requester_ListChoiceSimple(mui::Window* over, const ListQuestion& question) {
    return Requester_ListChoice(over, {}, question);
}
