/*
 * Asks for a duration, either from a list of presets or as hours and minutes in a field. The field
 * has a radio list of its own with a single option, so choosing one side has to clear the other by
 * hand. A preset answers at once, while a custom period is read from the field when the window's
 * run ends for another reason. The loop goes round again only after Return on a period that cannot
 * be read.
 */
#include "base/ascii.h"
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/requesters/button_set.h"
#include "gui/widgets/requesters/requester_text.h"
#include "gui/widgets/requesters/requester_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/application.h"
#include "platform/desktop/screen.h"

namespace {

constexpr int32_t minute = 60;
constexpr int32_t hour = 60 * minute;
constexpr int32_t field_size = 7;
constexpr std::string_view suggested_period = "10:00";

/// Hours, a colon and minutes, that come to more than nothing.
std::optional<int32_t> parse_period(std::string_view text) {
    const auto [before, after] = split_once(text, ':');
    const std::optional<int32_t> hours = parse_integer(before);
    const std::optional<int32_t> minutes = parse_integer(after);
    // "1:30" gives 5400 seconds, and so does "0:90", as minutes may exceed 59. "0:00" is refused.
    if (!hours || !minutes || *hours + *minutes == 0)
        return std::nullopt;
    return *hours * hour + *minutes * minute;
}

std::unique_ptr<RequesterText> make_presets(std::span<const DurationPreset> presets, int32_t current) {
    RequesterBody body{.look = RequesterBody::Look::compact_radios};
    int32_t selected = no_option;
    // Presets beyond the most options are left out. The rest keep their order, so an option's
    // index is also its index in `presets`.
    for (const DurationPreset& preset : presets.first(std::min(presets.size(), RequesterBody::most_options))) {
        // The last of several equal presets is selected. If none matches, `no_option` stays, which
        // the caller takes as a custom period.
        if (preset.seconds == current)
            selected = static_cast<int32_t>(body.options.size());
        body.options.push_back({.label = preset.label});
    }
    return make_requester_text(std::move(body), MUIA_RequesterText_Selected(selected));
}

std::unique_ptr<InputGroup> make_period_field(TextEdit*& field, std::string_view text) {
    return mui::make<InputGroup>(MUIA_InputGroup_VMargin(4), MUIA_InputGroup_Inset(6), MUIA_FixWidthTxt("00000:00"),
                                 mui::make<TextEdit>(mui::keep(field), MUIA_String_MaxLen(field_size),
                                                     MUIA_String_Accept("0123456789:"), MUIA_String_Contents(text),
                                                     MUIA_CycleChain(true)));
}

} // namespace

std::optional<int32_t> Requester_Duration(mui::Window* over, std::string_view title,
                                          std::span<const DurationPreset> presets, int32_t current,
                                          std::string_view button) {
    if (!mui::application_exists() || presets.empty())
        return std::nullopt;
    std::unique_ptr<RequesterText> preset_list = make_presets(presets, current);
    // Needed further on, since `preset_list` is empty once it has been moved into the window.
    RequesterText* preset = preset_list.get();
    const bool is_custom = preset->get(MUIA_RequesterText_Selected) == no_option;

    RequesterText* custom = nullptr;
    TextEdit* field = nullptr;
    // A custom value is shown in whole minutes: 5400 and 5430 both read "1:30". With a preset
    // selected, the field offers the suggested period instead.
    auto custom_row = requester_row(
        make_requester_text({.look = RequesterBody::Look::compact_radios, .options = {RequesterBody::Option{}}},
                            mui::keep(custom), MUIA_RequesterText_Selected(is_custom ? 0 : no_option)),
        make_period_field(field, is_custom ? format_text("%ld:%02ld", current / hour, current % hour / minute)
                                           : std::string(suggested_period)),
        mui::make<mui::Rectangle>());
    RequesterWindow requester(
        over, title,
        requester_column(MUIA_InnerTop(9), MUIA_InnerBottom(14), std::move(preset_list), std::move(custom_row)),
        make_button_row({Requester_ParseButtons(button).labels.front()}));

    // Clears the presets, marks the custom option and moves the focus to the field.
    const auto choose_custom = [&] {
        preset->set(MUIA_RequesterText_Selected, no_option);
        custom->set(MUIA_RequesterText_Selected, 0);
        requester.window().set(MUIA_Window_ActiveObject, field);
    };
    custom->on(MUIA_RequesterText_Event, choose_custom);
    // Typing a period is enough to choose it, without a click on its option.
    field->on(MUIA_String_Contents, choose_custom);
    requester.end_on(*preset, MUIA_RequesterText_Event, RequesterCode_Body);
    requester.end_on(*field, MUIA_String_Acknowledge, RequesterCode_Return);
    // Here the option is already marked; the call is for the focus.
    if (is_custom)
        choose_custom();

    for (;;) {
        const RequesterCode code = requester.run();
        if (code == RequesterCode_Body)
            return presets[preset->get(MUIA_RequesterText_Selected)].seconds;
        // Leaving the window without the custom option chosen gives no answer, even if a preset is
        // marked.
        if (custom->get(MUIA_RequesterText_Selected) == no_option)
            return std::nullopt;
        const std::optional<int32_t> period = parse_period(field->text());
        // A valid period is returned however the run ended. An invalid one gives no answer, except
        // after Return, which beeps and leaves the window open for a correction.
        if (period || code != RequesterCode_Return)
            return period;
        DisplayBeep();
    }
}
