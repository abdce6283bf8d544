/*
 * Asks for one of several radio options, at once or after a wait for the current answer. The three
 * public functions feed Requester_Options, which opens in a waiting state with only a cancel
 * button; `start_asking` then shows the options and adds the confirm button and Return. With a
 * poll, run() drives that change while the window is open; without one it is made before run().
 */
#include "gui/widgets/requesters/requester_text.h"
#include "gui/widgets/requesters/requester_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/application.h"

#include <algorithm>

namespace {

RequesterBody body_of(const OptionQuestion& question, const OptionDetails& details) {
    RequesterBody body{
        .text = BodyText(question.header), .look = RequesterBody::Look::radios, .footer = BodyText(details.footer)};
    for (size_t index = 0; index < question.labels.size(); ++index) {
        // There may be fewer descriptions than labels; the options left over get an empty one.
        const std::string_view description = index < details.descriptions.size() ? details.descriptions[index] : "";
        body.options.push_back({question.labels[index], BodyText(description)});
    }
    return body;
}

std::optional<int> Requester_Options(mui::Window* over, const OptionQuestion& question, const OptionDetails& details,
                                     const OptionWait& wait) {
    if (!mui::application_exists() || question.labels.empty())
        return std::nullopt;
    RequesterText* body = nullptr;
    RequesterWindow requester(
        over, question.title,
        make_requester_text(body_of(question, details), mui::keep(body), MUIA_RequesterText_Waiting(wait.text)),
        make_button_row({question.cancel}));

    bool is_asking = false;
    const auto start_asking = [&](int selected) {
        is_asking = true;
        const int last = static_cast<int>(body->body().options.size()) - 1;
        // Clamped against the options the body kept: with ten of them, 12 selects 9 and -1 selects
        // 0.
        body->set(MUIA_RequesterText_Selected(std::clamp(selected, 0, last)), MUIA_RequesterText_Waiting(""));
        requester.buttons().set(MUIA_PanelButton_Labels, {question.confirm, question.cancel});
        requester.end_on_return();
    };
    const auto poll = [&] {
        const std::optional<int> current = wait.poll ? wait.poll() : std::nullopt;
        // Once the options show, later poll results are dropped, so they cannot overwrite what the
        // user has selected.
        if (current && !is_asking)
            start_asking(*current);
    };
    if (!wait.poll)
        start_asking(question.selected);

    const RequesterCode code = requester.run(wait.signals, poll);
    // While waiting, button 0 is cancel, which is_confirmed() alone would take for confirm.
    if (!is_asking || !requester.is_confirmed(code))
        return std::nullopt;
    return body->get(MUIA_RequesterText_Selected);
}

} // namespace

std::optional<int> Requester_PickOption(mui::Window* over, const OptionQuestion& question) {
    return Requester_Options(over, question, {}, {});
}

std::optional<int> Requester_PickOptionDetailed(mui::Window* over, const OptionQuestion& question,
                                                const OptionDetails& details) {
    return Requester_Options(over, question, details, {});
}

std::optional<int> Requester_PickOptionAsync(mui::Window* over, const OptionQuestion& question,
                                             const OptionWait& wait) {
    // Without a poll, Requester_Options would ask at once with `question.selected`.
    return wait.poll ? Requester_Options(over, question, {}, wait) : std::nullopt;
}
