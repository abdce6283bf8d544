/*
 * Asks the user for one line of text in a requester window and returns it, or nothing when the
 * question is cancelled or no application exists. Both entry points share one template whose
 * answer type also decides whether the field masks its input. The template builds the field,
 * message and buttons, hands them to the requester, runs it and reads the field only if the result
 * counts as confirmed.
 */
#include "gui/widgets/editor/input_group.h"
#include "gui/widgets/requesters/button_set.h"
#include "gui/widgets/requesters/requester_text.h"
#include "gui/widgets/requesters/requester_window.h"
#include "gui/widgets/requesters/requesters.h"
#include "platform/desktop/mui/application.h"

namespace {

/// `Answer` is a string, or for masked input a `SecretText`.
template <typename Answer>
std::optional<Answer> ask_for_text(mui::Window* over, const TextQuestion& question) {
    if (!mui::application_exists())
        return std::nullopt;
    // `mui::keep` fills this in while the group is built. The pointer stays usable after the group
    // is moved into the requester, since only ownership changes hands.
    TextEdit* field = nullptr;
    auto field_group =
        mui::make<InputGroup>(MUIA_InputGroup_Margin(14), MUIA_InputGroup_VMargin(4), MUIA_InputGroup_Inset(8),
                              mui::make<TextEdit>(mui::keep(field), MUIA_String_MaxLen(question.size),
                                                  MUIA_CycleChain(true), MUIA_String_Contents(question.initial_text),
                                                  MUIA_TextEdit_Secret(std::is_same_v<Answer, SecretText>)));
    auto message = make_requester_text({.text = BodyText::from_marked(question.message, BodyText::Links::no)});
    const ButtonSet buttons = Requester_ParseButtons(format_text("%s|%s", question.confirm, question.cancel));

    RequesterWindow requester(over, question.title,
                              requester_column(MUIA_InnerBottom(10), std::move(message), std::move(field_group)),
                              make_button_row(buttons.views()));
    // Return in the field ends the requester just as a button does, so `is_confirmed` judges both
    // by their code.
    requester.end_on(*field, MUIA_String_Acknowledge, RequesterCode_Return);
    requester.window().set(MUIA_Window_ActiveObject, field);
    // The text is read while `requester` still holds the field. A confirmed but empty field gives
    // an empty answer, which differs from `nullopt`.
    return requester.is_confirmed(requester.run()) ? std::optional(Answer(field->text())) : std::nullopt;
}

} // namespace

std::optional<std::string> Requester_TextInput(mui::Window* over, const TextQuestion& question) {
    return ask_for_text<std::string>(over, question);
}

std::optional<SecretText> Requester_SecretInput(mui::Window* over, const TextQuestion& question) {
    return ask_for_text<SecretText>(over, question);
}
