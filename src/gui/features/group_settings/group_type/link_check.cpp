// The public link typed into "Group type", checked with the worker as it changes.

#include "base/ascii.h"
#include "gui/features/group_settings/group_type/parts.h"
#include "texts/group_settings.h"

#include <algorithm>

namespace grouptype_parts {

// An empty text id clears the hint and the error frame together. The "checking" text comes with
// `good` false but gets no error frame, since nothing has been refused yet.
void gui_set_link_check_status(TextId text, bool good) {
    state.link_group->set(MUIA_InputGroup_HintText(text == TextId{} ? "" : cat_text(text)),
                          MUIA_InputGroup_HintOk(good),
                          MUIA_InputGroup_ErrorFrame(text != TextId{} && !good && text != Text::checking_name));
}

// Trims before cutting, so blanks in front do not use up the allowed length.
std::string typed_link() {
    return std::string(trim(std::string_view(state.link_field->get(MUIA_String_Contents))).substr(0, longest_link));
}

namespace {

// True for an empty link as well, so the caller tests for emptiness first.
bool valid_characters(std::string_view link) {
    return std::ranges::all_of(link, [](char c) { return is_alnum(c) || c == '_'; });
}

} // namespace

// Keeps at most one check under way, with its name in state.checking.
void gui_check_public_link(const std::string& name) {
    if (state.checking)
        return; // the answer starts the next check when the text has changed meanwhile
    const ChannelSetupStep step =
        name == probe_username ? ChannelSetupStep::probe_group_public : ChannelSetupStep::check_group_username;
    // The name is noted only when the request went out; otherwise no answer would clear it and
    // later checks would be held back.
    if (session.send(ChannelSetupWanted{.chat = state.chat.id, .step = step, .username = name}))
        state.checking = name;
}

void gui_grouptype_link_check() {
    const std::string link = typed_link();
    // Dropped before any test, so that an approval of the earlier text never covers the new one.
    state.verified.clear();
    if (link.empty())
        return gui_set_link_check_status({}, false);
    if (!valid_characters(link))
        return gui_set_link_check_status(Text::link_bad_characters, false);
    if (link.size() < shortest_link)
        return gui_set_link_check_status(Text::link_too_short, false);
    gui_set_link_check_status(Text::checking_name, false);
    gui_check_public_link(link);
}

void take_check(const ChannelSetupAnswer& answer) {
    if (answer.chat != state.chat.id
        || (answer.step != ChannelSetupStep::check_group_username
            && answer.step != ChannelSetupStep::probe_group_public)
        || !is_open(state.group_type.window))
        return;
    // Cleared before the branches below, because the repeated check further down would otherwise
    // return at once as still busy.
    const std::string checked = state.checking.value_or("");
    state.checking.reset();
    if (!answer.ok() && contains(answer.text, "CHANNELS_ADMIN_PUBLIC_TOO_MUCH")) {
        state.may_go_public = false;
        if (state.is_public) {
            state.is_public = false;
            gui_grouptype_page_fill();
            open_public_links(state.chat.id);
        }
        return;
    }
    // A probe asks only whether another public link is allowed, which the branch above has
    // settled; its name must not reach the link hints.
    if (checked == probe_username)
        return;
    if (!answer.ok() && contains(answer.text, "CHANNEL_PUBLIC_GROUP_NA")) {
        state.is_public = false;
        return gui_grouptype_page_fill();
    }
    if (!state.is_public)
        return;
    // The text changed while the worker was busy. If "garden" was sent and the field now holds
    // "garden2", this answer is dropped and "garden2" is checked.
    if (checked != typed_link())
        return gui_grouptype_link_check();
    // The chat's present link counts as available even when the check reports an error for it.
    if (answer.ok() || checked == state.chat.username.view()) {
        state.verified = checked;
        return gui_set_link_check_status(Text::public_link_available, true);
    }
    if (contains(answer.text, "USERNAME_INVALID"))
        return gui_set_link_check_status(Text::public_link_invalid, false);
    if (contains(answer.text, "USERNAME_PURCHASE_AVAILABLE"))
        return gui_set_link_check_status(Text::public_link_purchasable, false);
    gui_set_link_check_status(Text::public_link_occupied, false);
}

} // namespace grouptype_parts
