// What the user hears of the account's own number that a bot's button asked for and that did not go.

#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/features/contacts/parts.h"
#include "gui/kit/refusals.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/people.h"
#include "worker/protocol/records/sending.h"

namespace {

/// Told over the main window, whose chat the bot waits in.
void phone_share_failed(PhoneShareFailed& failure) {
    const std::string text = failure.rc == API_ERR_BAD_ARG
                                 ? std::string(cat_text(Text::phone_share_no_number))
                                 : gui_refusal_text(failure.rc, failure.error, cat_text(Text::phone_share_refused),
                                                    cat_text(Text::phone_share_unanswered));
    Requester_Message(gui_main_window(), {}, cat_text(Text::phone_share_title), cat_text(Text::button_ok), "%s", text);
}

} // namespace

void register_phone_sharing(Registry& app) {
    app.on<PhoneShareFailed>(phone_share_failed);
}
