/*
 * Asks a modal question and turns the way it ended into a number. Requester_Run parses the labels,
 * builds the body, waits in run(), copies the tick boxes back and then maps code and index to an
 * answer; Requester_Choice wraps ready-made content and hands back the plain button index. Without
 * an application object both return at once with their value for no answer.
 */
#include "gui/widgets/requesters/button_set.h"
#include "gui/widgets/requesters/requester_text.h"
#include "gui/widgets/requesters/requester_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/application.h"

int Requester_Run(mui::Window* over, RequesterFlags flags, std::string_view title, std::string_view buttons,
                  std::string_view text, std::span<RequesterCheck> checks) {
    if (!mui::application_exists())
        return 0;
    const ButtonSet set = Requester_ParseButtons(buttons);
    // Too many labels for the button row: all but the last become options in the body, and Return
    // is not registered.
    const bool has_rows = set.labels.size() > PanelButton::most_labels;

    RequesterBody contents{.text = BodyText::from_marked(text, BodyText::Links::yes)};
    for (size_t index = 0; has_rows && index + 1 < set.labels.size(); ++index)
        contents.options.push_back({.label = set.labels[index]});
    for (const RequesterCheck& check : checks)
        contents.checks.push_back({check.label, check.checked});

    RequesterText* body = nullptr;
    RequesterWindow requester(
        over, title, make_requester_text(std::move(contents), mui::keep(body)),
        has_rows ? make_button_row({set.labels.back()})
                 : make_button_row(set.views(), MUIA_PanelButton_WarningMask(flags.has(RequesterFlag::warning))));
    requester.end_on(*body, MUIA_RequesterText_Event, RequesterCode_Body);
    if (!has_rows)
        requester.end_on_return();
    const RequesterCode code = requester.run();

    // The body keeps at most `most_checks` boxes, so its count, not the span's, bounds the loop.
    for (size_t index = 0; index < body->body().checks.size(); ++index)
        checks[index].checked = body->body().checks[index].checked;

    // Wraps the last label to 0: with three labels the indices 0, 1 and 2 give 1, 2 and 0.
    const auto answer_for = [&set](size_t index) { return static_cast<int>((index + 1) % set.labels.size()); };
    const int32_t clicked = body->get(MUIA_RequesterText_Clicked);
    if (code == RequesterCode_Return)
        return answer_for(set.default_index);
    if (code == RequesterCode_Body)
        return clicked == requester_link_clicked ? clicked : answer_for(clicked);
    // With rows the only button has index 0 but carries the last label, so it must not go through
    // `answer_for`, which would give 1.
    return code == RequesterCode_Button && !has_rows ? answer_for(requester.pressed_button()) : 0;
}

std::optional<int> Requester_Choice(mui::Window* over, std::string_view title, std::unique_ptr<mui::Area> content,
                                    std::string_view buttons, int left_count, uint32_t warning_mask) {
    if (!mui::application_exists() || !content)
        return std::nullopt;
    RequesterWindow requester(over, title, std::move(content),
                              make_button_row(Requester_ParseButtons(buttons).views(),
                                              MUIA_PanelButton_LeftCount(left_count),
                                              MUIA_PanelButton_WarningMask(warning_mask)));
    return requester.run() == RequesterCode_Button ? std::optional(requester.pressed_button()) : std::nullopt;
}
