/*
 * Lets the user pick an item on a drum, below an optional text with a link and beside an optional
 * extra button. The result is the item's index or a constant that tells how else the window was
 * left.
 */
#include "gui/widgets/requesters/choice_list.h"
#include "gui/widgets/requesters/requester_text.h"
#include "gui/widgets/requesters/requester_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/application.h"

int Requester_ListChoice(mui::Window* over, const ListHeader& header, const ListQuestion& question) {
    if (!mui::application_exists() || question.items.empty())
        return list_choice_cancelled;
    // Stays null without a header text, so its event is hooked up only if it was made.
    RequesterText* body = nullptr;
    ChoiceList* drum = nullptr;
    const EditRange link{header.link_start, header.link_start + header.link_length};
    auto contents = requester_column(
        header.text.empty() ? nullptr : make_requester_text({.text = BodyText(header.text, link)}, mui::keep(body)),
        requester_column(MUIA_InnerLeft(22), MUIA_InnerRight(22), MUIA_InnerTop(header.text.empty() ? 18 : 0),
                         MUIA_InnerBottom(14),
                         mui::with(std::make_unique<ChoiceList>(question.items, question.selected), mui::keep(drum))));

    // Serves as the count to insert and as the index of the confirming button: 1 after an extra
    // button, otherwise 0.
    const int extra_buttons = question.extra.empty() ? 0 : 1;
    PanelLabels labels{question.confirm, question.cancel};
    labels.insert(labels.begin(), extra_buttons, question.extra);
    RequesterWindow requester(over, question.title, std::move(contents),
                              make_button_row(labels, MUIA_PanelButton_LeftCount(extra_buttons)));
    requester.end_on_return();
    if (body)
        requester.end_on(*body, MUIA_RequesterText_Event, RequesterCode_Body);

    const RequesterCode code = requester.run();
    // The drum is read while `requester`, which took over the contents, still exists.
    if (requester.is_confirmed(code, extra_buttons))
        return drum->chosen();
    if (code == RequesterCode_Body)
        return requester_link_clicked;
    const bool is_extra = code == RequesterCode_Button && requester.pressed_button() < extra_buttons;
    return is_extra ? list_choice_extra : list_choice_cancelled;
}
