// The username editor: the name is checked with the worker while it is typed.

#include "gui/windows/profile/parts.h"

#include "core/service_settings.h"
#include "gui/app/worker_link.h"
#include "gui/kit/formats.h"
#include "platform/desktop/screen.h"
#include "texts/kit.h"
#include "texts/profile.h"
#include "worker/protocol/account.h"

namespace profilewin_parts {

// Rebuilds the whole hint from the field and `username_status`, so both must be up to date before
// the call.
void fill_username_hint() {
    const std::string text = field_text(state.username_field);
    std::string hint;
    if (state.username_status != no_status)
        hint = std::string(cat_text(state.username_status)) + "\n\n";
    hint += cat_text(Text::profile_username_about);
    hint += "\n\n";
    hint += cat_text(Text::link_rules);
    // An empty text also has the verdict `no_status`, hence the separate test. The link depends on
    // the spelling alone and therefore appears while a check is still running.
    if (!text.empty() && profile_username_syntax(text) == no_status) {
        FixedText<56> link(format_text("https://%s/%s", service_settings().link_host(), text));
        hint += "\n\n" + cat_format(Text::profile_username_link, link.view());
    }
    constexpr size_t longest_hint = 699;
    if (hint.size() > longest_hint)
        hint.resize(longest_hint);
    const ListRefill refill(*state.username_hint);
    state.username_hint->call(MUIM_ListPanel_AddEntry, note_row(hint));
}

void check_username() {
    const std::string text = field_text(state.username_field);
    state.username_status = profile_username_syntax(text);
    if (state.username_status == no_status && !text.empty()) {
        // The account's own name in another case, such as "MARIA" for "maria", needs no question
        // to the worker.
        if (profile_same_username(text, state.self.username)) {
            state.username_status = no_status;
        } else {
            state.username_status = Text::profile_username_checking;
            // One check runs at a time. Typing on during it still shows "checking" but sends
            // nothing; `tested_username` keeps the text that was asked about, which may differ
            // from the field by then.
            if (!state.busy.username_check) {
                state.busy.username_check = true;
                state.tested_username = text;
                gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::username_check, 0, text);
            }
        }
    }
    fill_username_hint();
}

void save_username() {
    if (state.busy.username)
        return;
    const std::string text = field_text(state.username_field);
    // An exact comparison, unlike the one in check_username: a change of case alone is a change to
    // be saved. An empty text passes the syntax check too and is sent, which removes the username.
    if (text == state.self.username)
        return close_dialog(state.username);
    if (const TextId status = profile_username_syntax(text); status != no_status) {
        state.username_status = status;
        fill_username_hint();
        DisplayBeep();
        return;
    }
    // The window stays open here, marked as saving, until the worker has answered.
    set_saving(state.username, state.busy.username, true);
    gui_send_cmd_text(WCMD_EDIT_PROFILE, ProfileField::username, 0, text);
}

void open_username() {
    state.username_field->set_quietly(MUIA_String_Contents, state.self.username);
    state.username_status = no_status;
    set_saving(state.username, state.busy.username, false);
    // The hint reads the field, so it is filled after the field and the status have been reset.
    fill_username_hint();
    open_dialog(state.username, state.username_field);
}

} // namespace profilewin_parts
