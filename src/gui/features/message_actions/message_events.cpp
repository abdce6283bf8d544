// The worker's answers to actions on messages: failures become a message box, successes a notice.

#include "core/service_results.h"
#include "gui/app/registry.h"
#include "gui/features/message_actions/parts.h"
#include "gui/kit/refusals.h"
#include "gui/session/messages/message_lists.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/shell.h"
#include "gui/widgets/requesters/requesters.h"
#include "texts/message_actions.h"
#include "worker/protocol/poll.h"
#include "worker/protocol/records/bots.h"
#include "worker/protocol/records/deleting.h"
#include "worker/protocol/records/pinned.h"
#include "worker/protocol/records/polls.h"
#include "worker/protocol/records/reactions.h"
#include "worker/protocol/records/scheduled.h"
#include "worker/protocol/records/sending.h"
#include "worker/protocol/records/stickers.h"

namespace {

// The text goes in as an argument of "%s" and not as the format itself, since it can contain the
// service's own words, where a percent sign would be read as a placeholder.
void show_failure(std::string_view title, std::string_view button, std::string_view text) {
    Requester_Message(gui_main_window(), {}, title, button, "%s", text);
}

/// What a box says of a failed change: refused, not answered, or certain not to have been made as its request never
/// left. Without a result code an empty `error` means that no answer came.
std::string failure_text(int32_t rc, std::string_view error, TextId refused, TextId unanswered) {
    // A result code that is not 0 always wins. With code 0, an error name such as
    // "REACTION_INVALID" counts as a refusal, and an empty one as a lost answer.
    const int32_t result = rc != 0 ? rc : error.empty() ? API_ERR_TRANSPORT : API_ERR_RPC;
    return gui_refusal_text(result, error, cat_text(refused), cat_text(unanswered));
}

void option_failed(PollOptionFailed& answer) {
    // The general text stands unless a case below replaces it, so a reason without a case of its
    // own still gets a message.
    TextId text = Text::option_failed_other;
    switch (answer.failure) {
    case PollOptionFailure::too_many:
        text = Text::option_failed_full;
        break;
    case PollOptionFailure::duplicate:
        text = Text::option_failed_exists;
        break;
    case PollOptionFailure::closed:
        text = Text::option_failed_closed;
        break;
    case PollOptionFailure::other:
        break;
    }
    show_failure(cat_text(Text::option_failed_title), cat_text(Text::ok_default_button), cat_text(text));
}

void reaction_failed(ReactionFailed& answer) {
    std::string text;
    // Two error names have a text of their own, since the user can do something other than try
    // again. An empty name goes straight to failure_text(), which tells a refusal from a missing
    // answer by the code.
    if (answer.error.empty())
        text = failure_text(answer.rc, answer.error, Text::reaction_failed_other, Text::reaction_unanswered);
    else if (answer.error == "REACTION_INVALID")
        text = cat_text(Text::reaction_not_allowed);
    else if (answer.error == "PREMIUM_ACCOUNT_REQUIRED")
        text = cat_text(Text::reaction_needs_premium);
    else
        text = failure_text(answer.rc, answer.error, Text::reaction_failed_other, Text::reaction_unanswered);
    show_failure(cat_text(Text::reaction_failed_title), cat_text(Text::ok_default_button), text);
}

// One record serves stickers and GIFs: is_gif selects both the title and the text for a refusal,
// while the text for a missing answer is the same for both.
void sticker_failed(StickerFailed& answer) {
    show_failure(cat_text(answer.is_gif ? Text::gifs_title : Text::stickers_title), cat_text(Text::button_ok),
                 gui_refusal_text(answer.rc, answer.error,
                                  cat_text(answer.is_gif ? Text::gif_send_failed : Text::sticker_failed),
                                  cat_text(Text::send_unanswered)));
}

// Only a failure is reported here; code 0 passes without a box.
void gif_saved(GifSaved& answer) {
    if (answer.rc != 0)
        show_failure(cat_text(Text::gifs_title), cat_text(Text::button_ok),
                     gui_refusal_text(answer.rc, answer.error, cat_text(Text::gif_save_failed),
                                      cat_text(Text::gif_save_unanswered)));
}

/// A send that failed, whose record has its result code and the service's error name.
template <typename Failure>
void on_failure(Registry& app, TextId title, TextId text, TextId button) {
    // The texts' ids are captured by value because the handler is called long after this function
    // has returned. The texts themselves are looked up when the failure arrives.
    app.on<Failure>([=](Failure& failure) {
        show_failure(cat_text(title), cat_text(button),
                     gui_refusal_text(failure.rc, failure.error, cat_text(text), cat_text(Text::send_unanswered)));
    });
}

/// A refusal names the service's reason, or the wait that it asks for; without an answer, whether the change was made
/// is not known.
void change_failed(int32_t rc, std::string_view error, TextId title, TextId refused, TextId unanswered) {
    // Unlike the handlers that call gui_refusal_text() directly, this goes through failure_text(),
    // so a code of 0 is still sorted into refused or unanswered by the error name.
    show_failure(cat_text(title), cat_text(Text::ok_default_button), failure_text(rc, error, refused, unanswered));
}

void pin_failed(PinFailed& failure) {
    change_failed(failure.rc, failure.error, Text::pin_message_title, Text::pin_failed, Text::pin_unanswered);
}

// The box's title and its two possible texts for one kind of change to a poll.
struct PollChangeTexts {
    TextId title;
    TextId refused;
    TextId unanswered;
};

// Voting alone has its own text for a missing answer; the other changes share one. The switch has
// no default, so that a compiler can warn of a new kind without a case; removing an option is
// handled by the return after it.
PollChangeTexts poll_change_texts(PollChange change) {
    switch (change) {
    case PollChange::vote:
        return {Text::vote_button, Text::vote_failed, Text::vote_unanswered};
    case PollChange::retract_vote:
        return {Text::retract_vote, Text::retract_vote_failed, Text::poll_change_unanswered};
    case PollChange::close:
        return {Text::stop_poll, Text::stop_poll_failed, Text::poll_change_unanswered};
    case PollChange::remove_option:
        break;
    }
    return {Text::delete_item, Text::remove_option_failed, Text::poll_change_unanswered};
}

/// The poll shows what the service last said of it: a vote that failed leaves no option ticked, and can be cast again.
void poll_change_failed(PollChangeFailed& failure) {
    // The waiting mark is taken off whichever chat the poll is in, while the ticked options are
    // the view's own and need clearing only when that chat is open.
    poll_change_waits(failure.chat, failure.message, false);
    if (failure.chat == gui_current_chat())
        action_parts().chat_view->call(MUIM_ChatView_ForgetPollChoice, failure.message);
    const auto [title, refused, unanswered] = poll_change_texts(failure.change);
    change_failed(failure.rc, failure.error, title, refused, unanswered);
}

/// An edit without an answer that still shows as waiting is kept, and goes again by itself.
void edit_failed(EditFailed& failure) {
    // Null when the message is not in the list, in which case the text must not promise that the
    // edit goes again.
    const CVChatMsg* shown = gui_msglist_lookup(failure.chat, failure.message);
    // All three must hold: the code says that no answer came, the message is still listed, and its
    // new text still waits. The code is compared directly, so a 0 with an empty error name gives
    // the plain text for a missing answer, although failure_text() treats it as unanswered too.
    const bool goes_again = failure.rc == API_ERR_TRANSPORT && shown && shown->edit_waits;
    change_failed(failure.rc, failure.error, Text::edit_message, Text::edit_failed,
                  goes_again ? Text::edit_goes_again : Text::edit_unanswered);
}

void delete_failed(DeleteFailed& failure) {
    change_failed(failure.rc, failure.error, Text::delete_message_title, Text::delete_failed, Text::delete_unanswered);
}

// The one answer here that shows something on success: a code other than 0 brings up a box and
// ends there, and 0 leads to a notice in the message view.
void forwarded_later(ForwardedLater& answer) {
    if (answer.rc != 0)
        return show_failure(cat_text(Text::date_menu_reminder), cat_text(Text::ok_default_button),
                            gui_refusal_text(answer.rc, answer.error, cat_text(Text::reminder_failed),
                                             cat_text(Text::reminder_unanswered)));
    // A hex escape takes in every hex digit that follows it, so "\x01" can stand right before
    // "%s", but a letter such as "a" there would become part of the number.
    const std::string saved = format_text("\x01%s\x01", cat_text(Text::side_menu_saved_messages));
    gui_chatview_notice(cat_format(Text::reminder_scheduled, saved));
}

} // namespace

void register_message_events(Registry& app) {
    app.on<PollOptionFailed>(option_failed);
    app.on<ReactionFailed>(reaction_failed);
    app.on<PinFailed>(pin_failed);
    app.on<PollChangeFailed>(poll_change_failed);
    // Fits a record that has both rc and error; a failure with further fields to look at needs a
    // handler of its own, as the ones around it have.
    on_failure<LocationFailed>(app, Text::location_failed_title, Text::location_failed, Text::button_ok);
    app.on<StickerFailed>(sticker_failed);
    app.on<EditFailed>(edit_failed);
    app.on<DeleteFailed>(delete_failed);
    app.on<GifSaved>(gif_saved);
    app.on<ForwardedLater>(forwarded_later);
    // Not a failure report: the result code is passed on along with the setting, so the receiver
    // has to tell from it whether the setting was loaded.
    app.on<ChatInfoLoaded>([](ChatInfoLoaded& loaded) {
        translation_state_arrived(loaded.chat, loaded.translations_disabled, loaded.rc);
    });
}
