/*
 * Keeps, for each chat, what has been asked to be translated and what came back, and puts the
 * translated text into the loaded messages themselves. gui_translate_bar_update() is the centre:
 * it finds the chat's language, settles the target, swaps texts in or out, sets the bar's text and
 * asks for the next batch. A batch goes out from gui_translate_visible() and returns through
 * gui_translate_chat_answer(), which fits the texts in and asks for more. One batch is on its way
 * at a time for all chats together, so a chat may have to wait for another's answer. Functions
 * that return bool report changed messages, and refresh_if() turns that into a new list for the
 * view.
 */
#include "gui/features/translation/chat_translation.h"

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/features/translation/language_chooser.h"
#include "gui/features/translation/parts.h"
#include "gui/features/translation/translate_settings.h"
#include "gui/features/translation/translate_window.h"
#include "gui/features/translation/translation.h"
#include "gui/kit/refusals.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/messages.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "gui/session/shared_hooks.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/popups/popup_menu.h"
#include "texts/translation.h"
#include "worker/protocol/chat_row.h"
#include "worker/protocol/records/chat_info.h"
#include "worker/protocol/records/translation.h"
#include "worker/protocol/translation.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// Entries kept for one chat. At this number the oldest answered one gives way to a new request.
constexpr size_t most_entries = 400;
// Sum of text sizes, 24575, past which a batch takes no further message. It is compared after a
// message is added, so the last one may carry the sum beyond it.
constexpr size_t longest_request_text = 0x5FFF;
constexpr size_t window_size = 30;
// The language search stops after this many usable messages, even when the window of 30 holds
// more.
constexpr int most_candidates = 25;
// Keeps request numbers from going negative: after 0x7FFFFFFF comes 0.
constexpr uint32_t chat_request_mask = 0x7FFF'FFFF;

// One message that was asked for. Until `answered` is set it belongs to the batch on its way. An
// answered entry without a translation is kept too, and keeps the message from being asked for
// again with the same target.
struct TranslationEntry {
    int32_t id = 0;
    UnixTime edit_date = 0;
    // The target at the time of the request, which the chat's own target may have left since.
    LanguageNumber target = no_language;
    bool answered = false;
    std::unique_ptr<CVChatMsg> translation;
    std::unique_ptr<CVChatMsg> original; ///< The message as it was, while the translation is shown.
};

// In `bar_state`, 0 means not known, -1 asked and not yet answered, 1 that the bar may be shown,
// and 2 that it is hidden for this chat. A target other than `no_language` means that the chat is
// being read translated.
struct ChatTranslation : ChatTranslationState {
    std::vector<TranslationEntry> entries; ///< In the order of the requests.
};

enum class BarEntry : int32_t { translate_to = 1, dont_translate = 2, hide = 3, about = 4 };

struct {
    // A map's elements stay where they are when others are added, so pointers from find() and
    // make() outlast the arrival of other chats.
    std::map<DialogIndex, ChatTranslation> chats;
    bool pending = false; ///< One chat request at a time, for the whole program.
    int32_t request_number = 0;
    DialogIndex request_chat = no_dialog;
    DialogIndex menu_chat = no_dialog; ///< The chat of the bar's menu, for the chooser that it opens.
    ChatView* chat_view = nullptr;     ///< The main window's, from when it is built.
    mui::Window* main_window = nullptr;
} state;

// Never creates a state, unlike make(), so a null result means that the chat has not been looked
// at yet.
ChatTranslation* find(DialogIndex chat) {
    const auto found = state.chats.find(chat);
    return found != state.chats.end() ? &found->second : nullptr;
}

// Creates the state on first use, but only for a chat that has a message list. Callers have to
// expect null.
ChatTranslation* make(DialogIndex chat) {
    return chat != no_dialog && gui_msglist_get(chat) ? &state.chats[chat] : nullptr;
}

// No flag tells whether the translation is in place; the contents are compared. A message whose
// text was replaced by an edit therefore counts as not translated at once. A translation equal to
// its original counts as shown from the start, and is never swapped in.
bool shows(const CVChatMsg& message, const TranslationEntry& entry) {
    return entry.translation && message.text == entry.translation->text
           && message.entities == entry.translation->entities;
}

// Call it only when shows() is false: a second call would store the translated text as the
// original and lose the real one.
void swap_in(CVChatMsg& message, TranslationEntry& entry) {
    entry.original = std::make_unique<CVChatMsg>(message);
    message.text = entry.translation->text;
    message.entities = entry.translation->entities;
}

// Touches the message only while it still holds the translation. If newer text has arrived
// meanwhile, writing the stored original back would undo that edit.
bool restore(CVChatMsg& message, TranslationEntry& entry) {
    if (!shows(message, entry) || !entry.original)
        return false;
    message.text = entry.original->text;
    message.entities = entry.original->entities;
    entry.original.reset();
    return true;
}

// The original lives in the entry, so it has to go back into the message before the entry is
// erased. Later entries move down by one, which loops over the indices must allow for. An entry
// whose message is not loaded is just dropped.
bool gui_translation_remove(DialogIndex chat, ChatTranslation& translation, size_t index) {
    TranslationEntry& entry = translation.entries[index];
    CVChatMsg* message = gui_msglist_lookup(chat, entry.id);
    const bool restored = message && restore(*message, entry);
    translation.entries.erase(translation.entries.begin() + static_cast<std::ptrdiff_t>(index));
    return restored;
}

bool gui_chat_autotranslated(DialogIndex chat) {
    const ChatListRow* row = chat != no_dialog ? gui_chat_row(chat) : nullptr;
    return row && row->autotranslation;
}

// Translating needs a loaded list that is not held and the setting switched on, and then either
// premium on the user's own row or a chat that is translated automatically. A true result also
// means that gui_msglist_get() is not null for this chat.
bool gui_translate_available(DialogIndex chat) {
    const ChatMsgList* list = chat != no_dialog ? gui_msglist_get(chat) : nullptr;
    if (!list || list->held || !tr_translate_chats())
        return false;
    const ChatListRow* own = gui_own_row();
    return (own && own->has(RowFlag::premium)) || gui_chat_autotranslated(chat);
}

/// The records that are about to be looked at: [first, end), at most 30, ending with the last one in sight.
std::pair<size_t, size_t> gui_msglist_visible_window(DialogIndex chat, const ChatMsgList& list) {
    const size_t count = list.records.size();
    // 0 stands for no known position, as for a chat that is not open; the window then ends with
    // the last record.
    const int32_t visible_to =
        gui_is_current_chat(chat) && state.chat_view ? state.chat_view->get(MUIA_ChatView_VisibleTo) : 0;
    size_t end = count;
    // Searches back for the last record with an id below `visible_to`. With 100 records of ids 1
    // to 100 and `visible_to` 81, that is index 79, so `end` is 80 and the window [50, 80). When
    // no record is below it, the window is the first 30 records.
    if (visible_to > 0) {
        end = std::min(count, window_size);
        for (size_t i = count; i-- > 0;)
            if (list.records[i]->id < visible_to) {
                end = i + 1;
                break;
            }
    }
    return {end > window_size ? end - window_size : 0, end};
}

// Sets `source` to the commonest language in the window, or to `no_language` when too few messages
// have a usable one. With an empty window or at most five candidates it leaves the earlier finding
// alone, as that is too little to judge by.
void gui_translate_detect_source(DialogIndex chat, ChatTranslation& translation) {
    if (!gui_translate_available(chat)) {
        translation.source = no_language;
        return;
    }
    const bool include_outgoing = gui_chat_autotranslated(chat);
    const ChatMsgList& list = *gui_msglist_get(chat);
    const auto [first, end] = gui_msglist_visible_window(chat, list);
    if (first == end)
        return;
    std::array<uint16_t, 256> counters{};
    int candidates = 0;
    int known = 0;
    // From the newest back, so that the messages nearest to the end of the window decide when the
    // limit cuts the walk.
    for (size_t i = end; i-- > first && candidates < most_candidates;) {
        const CVChatMsg& message = *list.records[i];
        if (!gui_translate_candidate(message, include_outgoing))
            continue;
        ++candidates;
        // Languages that the user does not want translated still count as candidates but not as
        // known, so a chat mostly in such a language stays below the threshold.
        if (message.language != no_language && !tr_is_skipped(message.language)) {
            ++known;
            ++counters[message.language];
        }
    }
    const int threshold = gui_translate_threshold(candidates, candidates >= most_candidates);
    if (threshold == 0)
        return;
    const LanguageNumber before = translation.source;
    // `known` is the sum over all languages, and the largest single count then names the source.
    // Of 20 candidates 12 must be known; with 7 in one language and 5 in another, the first is
    // taken. Equal counts go to the lower language number.
    translation.source = known < threshold
                             ? no_language
                             : static_cast<LanguageNumber>(std::ranges::max_element(counters) - counters.begin());
    // A chat with automatic translation starts by itself, but only at the moment its language
    // becomes known. While the source stays known, a user who went back to the originals is not
    // overruled by the next update.
    if (before == no_language && translation.source != no_language && include_outgoing
        && translation.target == no_language && translation.bar_state == 1)
        translation.target = tr_target_index();
}

// Brings the loaded messages in line with the chat's target. Safe to repeat: a message that
// already holds the right text is left as it is. Entries survive a target of `no_language`, so
// switching back to the same language needs no new request for them.
bool gui_translations_apply(DialogIndex chat, ChatTranslation& translation) {
    bool changed = false;
    // The index moves on only when the entry stays, since a removal puts the next entry in the
    // same place.
    for (size_t i = 0; i < translation.entries.size();) {
        TranslationEntry& entry = translation.entries[i];
        CVChatMsg* message = gui_msglist_lookup(chat, entry.id);
        if (!message) {
            ++i;
            continue;
        }
        // An answered entry is out of date when its message was edited after the request or the
        // chat wants another language. An unanswered one has to stay whatever has changed, because
        // the answer still on its way is matched with it.
        if (entry.answered
            && (entry.edit_date != message->edit_date
                || (translation.target != no_language && entry.target != translation.target))) {
            changed |= gui_translation_remove(chat, translation, i);
            continue;
        }
        if (translation.target == no_language || (!entry.answered && entry.target != translation.target)) {
            changed |= restore(*message, entry);
        } else if (entry.target == translation.target && entry.translation && !shows(*message, entry)) {
            swap_in(*message, entry);
            changed = true;
        }
        ++i;
    }
    return changed;
}

// For a batch that could not be sent. Its entries then count as answered without a translation:
// they are not asked for again with this target, and they may be dropped when room is needed.
void mark_all_answered(ChatTranslation& translation) {
    for (TranslationEntry& entry : translation.entries)
        entry.answered = true;
}

/// Asks for the messages in sight that have no translation into the chat's target yet. True when a message went
/// back to its original on the way.
bool gui_translate_visible(DialogIndex chat) {
    ChatTranslation* translation = find(chat);
    if (state.pending || !gui_has_worker() || tr_flood_active() || !translation || translation->target == no_language)
        return false;
    const bool include_outgoing = gui_chat_autotranslated(chat);
    const ChatMsgList& list = *gui_msglist_get(chat);
    const auto [first, end] = gui_msglist_visible_window(chat, list);
    bool restored = false;
    TranslateRequest request;
    size_t text_sum = 0;
    std::vector<TranslationEntry>& entries = translation->entries;
    // Newest first, so that when a batch fills up the messages lowest in the window are translated
    // before those above them.
    for (size_t i = end; i-- > first;) {
        const CVChatMsg& message = *list.records[i];
        // A message without text counts as a candidate when the language is looked for, but there
        // is nothing in it to send.
        if (message.text.empty() || !gui_translate_candidate(message, include_outgoing))
            continue;
        const auto known = std::ranges::find(entries, message.id, &TranslationEntry::id);
        if (known != entries.end()) {
            // Either the entry is good for this target or its answer is still due. What is left is
            // an answered entry for another language, which is replaced by a new request.
            if (known->target == translation->target || !known->answered)
                continue;
            restored |= gui_translation_remove(chat, *translation, static_cast<size_t>(known - entries.begin()));
        }
        if (entries.size() >= most_entries) {
            // New entries are added at the end, so the first answered one is the oldest.
            // Unanswered ones cannot be given up; if there are no others, the batch ends here.
            const auto answered = std::ranges::find(entries, true, &TranslationEntry::answered);
            if (answered == entries.end())
                break;
            restored |= gui_translation_remove(chat, *translation, static_cast<size_t>(answered - entries.begin()));
        }
        // The entry is made before sending and keeps the edit date of the text that is sent. An
        // edit during the wait then shows up as a different date in gui_translations_apply().
        entries.push_back({.id = message.id, .edit_date = message.edit_date, .target = translation->target});
        request.ids.push_back(message.id);
        text_sum += list.records[i]->text.size();
        // Tested after adding, so that even a single very long message is sent. With 24000
        // collected, a message of 1000 still joins, and the sum of 25000 then closes the batch.
        if (request.ids.size() >= TranslateRequest::most_ids || text_sum > longest_request_text)
            break;
    }
    if (request.ids.empty())
        return restored;
    // Added as unsigned, because adding 1 to the largest int32_t would overflow.
    state.request_number = static_cast<int32_t>((static_cast<uint32_t>(state.request_number) + 1) & chat_request_mask);
    request.tag = state.request_number;
    request.language = tr_language_code(translation->target);
    state.pending = true;
    state.request_chat = chat;
    // When sending fails no answer will come, so `pending` has to be cleared here, or no chat
    // would be translated any more.
    if (!session.send(Translate{.chat = chat, .request = std::move(request)})) {
        state.pending = false;
        mark_all_answered(*translation);
    }
    return restored;
}

// The view is given a new list only for the open chat; another chat's messages are changed in
// memory alone.
void refresh_if(bool changed, DialogIndex chat) {
    if (changed && gui_is_current_chat(chat) && state.chat_view)
        gui_chatview_refresh(chat, ListChange::refreshed);
}

// An empty text means no bar. With a source and no target the bar offers to translate; with a
// target it offers the way back, naming the source language where the chat is translated
// automatically.
std::string bar_text(DialogIndex chat, const ChatTranslation& translation) {
    const ChatMsgList* list = gui_msglist_get(chat);
    if (translation.bar_state != 1 || !list || list->held)
        return {};
    if (translation.target == no_language && translation.source != no_language) {
        const LanguageNumber into =
            translation.chosen != no_language ? translation.chosen : tr_target_for(translation.source);
        return cat_format(Text::translate_bar_to, tr_language_name(into));
    }
    if (translation.target != no_language && gui_chat_autotranslated(chat))
        return cat_format(Text::translate_bar_view_original, tr_language_name(translation.source));
    if (translation.target != no_language)
        return std::string(cat_text(Text::translate_bar_original));
    return {};
}

void show_bar_text(DialogIndex chat, std::string_view text) {
    if (gui_is_current_chat(chat) && state.chat_view)
        state.chat_view->set(MUIA_ChatView_TopBanner, text);
}

void take_state(DialogIndex chat, bool disabled, int32_t rc) {
    ChatTranslation* translation = make(chat);
    if (!translation)
        return;
    // A failed answer puts the state back to 0, so that a later update with `ask` set can try
    // again. The update below passes false, which keeps a failure from sending the same question
    // again at once.
    translation->bar_state = rc != 0 ? 0 : disabled ? 2 : 1;
    if (gui_is_current_chat(chat))
        refresh_if(gui_translate_bar_update(chat, false), chat);
}

void hide_bar(DialogIndex chat) {
    // A chat without a row gets the wording for a user.
    const ChatListRow* row = gui_chat_row(chat);
    const TextId text = !row || row->is_user() ? Text::translate_hidden_user
                        : !row->is_group()     ? Text::translate_hidden_channel
                                               : Text::translate_hidden_group;
    // The undo action runs later, so it holds the chat's index and not a pointer to its state.
    gui_chatview_show_notice({.text = cat_text(text),
                              .action_label = cat_text(Text::translate_notice_undo),
                              .action = [chat] { gui_translate_chat_toggle(chat, false); }});
    gui_translate_chat_toggle(chat, true);
}

/// The user may have taken the language out of the list again, and then is offered the bar once more.
void gui_translate_skip_check(DialogIndex chat, LanguageNumber language) {
    if (language != no_language && !tr_is_skipped(language))
        gui_translate_chat_toggle(chat, false);
}

// Hides the bar for this chat and adds its language to those left untranslated. The notice leads
// to the list of these languages, and gui_translate_skip_check() then runs when that chooser
// closes.
void skip_language(DialogIndex chat, LanguageNumber language) {
    const std::string notice =
        cat_format(Text::translate_added_skip, "\x01" + std::string(tr_language_name(language)) + "\x01");
    gui_chatview_show_notice(
        {.text = notice, .action_label = cat_text(Text::translate_notice_settings), .action = [chat, language] {
             tr_open_skip_chooser([chat, language] { gui_translate_skip_check(chat, language); });
         }});
    gui_translate_chat_toggle(chat, true);
    tr_add_skipped(language);
}

/// The bar was hidden or shown as asked: a refusal puts it back as it was.
void take_toggle_failure(TranslationOfferNotChanged& failure) {
    if (ChatTranslation* translation = find(failure.chat)) {
        // `hidden` is what was asked for, and gui_translate_chat_toggle() had already set it
        // without waiting. The state therefore goes back to the opposite: 1 after a refused
        // hiding, 2 after a refused showing.
        translation->bar_state = failure.hidden ? 1 : 2;
        if (gui_is_current_chat(failure.chat))
            refresh_if(gui_translate_bar_update(failure.chat, false), failure.chat);
    }
    const TextId title = failure.hidden ? Text::translate_offer_hide_title : Text::translate_offer_show_title;
    const TextId refused = failure.hidden ? Text::translate_offer_hide_refused : Text::translate_offer_show_refused;
    gui_tell_refusal(state.main_window, cat_text(title), failure.rc, failure.error, cat_text(refused),
                     cat_text(Text::translate_offer_unanswered));
}

} // namespace

// Decides which messages count when the language is looked for, and which may be sent. A message
// with text needs a detected language, or a picture, document, other media, sticker or poll. Plain
// text with none of these is left out, and so are service messages and, unless asked for, the
// user's own.
bool gui_translate_candidate(const CVChatMsg& message, bool include_outgoing) {
    if (message.id <= 0 || message.is_service() || (message.is_outgoing() && !include_outgoing))
        return false;
    return message.text.empty() || message.extra_flags.has(ExtraFlag::has_language) || message.pic_key != 0
           || message.doc_key != 0 || message.flags.has(MessageFlag::has_media)
           || message.flags.has(MessageFlag::sticker) || message.poll.has_value();
}

// How many candidates must have a known language; 0 means that there are too few to decide. From 6
// to 10 candidates it takes 6, and above that six tenths rounded down: 11 need 6, 20 need 12 and
// 24 need 14. A walk stopped at its limit of 25 needs 15.
int gui_translate_threshold(int candidates, bool walk_was_cut) {
    if (walk_was_cut)
        return 15;
    if (candidates <= 5)
        return 0;
    return candidates <= 10 ? 6 : candidates * 6 / 10;
}

bool gui_translate_bar_update(DialogIndex chat, bool ask) {
    ChatTranslation* translation = make(chat);
    if (!translation) {
        // The bar may still carry the text of an earlier chat, so it is emptied even though there
        // is no state to work from.
        show_bar_text(gui_current_chat(), "");
        return false;
    }
    if (!gui_translate_available(chat)) {
        // While translating is not available this call only clears the source. With the target
        // gone as well, gui_translations_apply() below puts the originals back.
        gui_translate_detect_source(chat, *translation);
        translation->target = no_language;
    } else {
        if (ask && translation->bar_state == 0 && gui_has_worker()) {
            // Set before sending, so that further updates do not repeat the question until
            // take_state() has stored an answer.
            translation->bar_state = -1;
            session.send(FullInfoWanted{.chat = chat});
        }
        const LanguageNumber before = translation->source;
        gui_translate_detect_source(chat, *translation);
        // The cases go in order: a hidden bar ends translating, without a target there is nothing
        // to follow, and a source that has just been lost ends it too. Otherwise the target
        // follows the user's choice for this chat or, without one, the general setting.
        if (translation->bar_state == 2) {
            translation->target = no_language;
        } else if (translation->target == no_language) {
        } else if (before != no_language && translation->source == no_language) {
            translation->target = no_language;
        } else {
            const LanguageNumber wanted =
                translation->chosen != no_language ? translation->chosen : tr_target_for(translation->source);
            if (wanted != translation->target && translation->source != no_language)
                translation->target = wanted;
        }
    }
    // This comes after the target is settled and before asking: it drops answered entries for
    // another language, and the bar's text depends on the same target.
    const bool changed = gui_translations_apply(chat, *translation);
    show_bar_text(chat, bar_text(chat, *translation));
    // gui_translate_visible() stands first because `||` skips its right side when the left is
    // true. The other way round, a change would keep the next batch from being asked for.
    return gui_translate_visible(chat) || changed;
}

void gui_translate_refresh() {
    const DialogIndex chat = gui_current_chat();
    if (chat != no_dialog)
        refresh_if(gui_translate_bar_update(chat, false), chat);
}

// False for a message that already shows its translation in the open chat, as there is nothing
// left to translate in it.
bool gui_translate_menu_allowed(const CVChatMsg& message) {
    if (tr_skip_message(&message))
        return false;
    const ChatTranslation* translation = find(gui_current_chat());
    if (!translation || translation->target == no_language || translation->entries.empty())
        return true;
    const auto entry = std::ranges::find(translation->entries, message.id, &TranslationEntry::id);
    return entry == translation->entries.end() || !shows(message, *entry);
}

namespace {

/// A batch that the service refused or did not answer leaves the chat as it was, and says so under the bar's action:
/// the bar offers to translate again, and asks anew for what it did not get.
void refuse_batch(DialogIndex chat, ChatTranslation& translation, const Translations& answer) {
    // Built while the target is still set, because the refusal is reported under the name of this
    // language.
    const std::string action = cat_format(Text::translate_bar_to, tr_language_name(translation.target));
    bool changed = false;
    // From the end, so that a removal does not shift the entries still to be visited.
    for (size_t i = translation.entries.size(); i-- > 0;)
        if (!translation.entries[i].answered)
            changed |= gui_translation_remove(chat, translation, i);
    // Has to be cleared before the update, which would otherwise send the same batch again
    // straight away.
    translation.target = no_language;
    if (gui_is_current_chat(chat))
        changed |= gui_translate_bar_update(chat, false);
    refresh_if(changed, chat);
    gui_tell_refusal(state.main_window, action, answer.rc, answer.error, cat_text(Text::translate_chat_refused),
                     cat_text(Text::translate_chat_unanswered));
}

} // namespace

// Takes the answer of the one request on its way, then asks for the next batch, so that a window
// is worked through batch by batch until nothing in it is left to ask for.
void gui_translate_chat_answer(Translations& answer) {
    // The set is taken over first and is freed on every way out, also when the answer turns out
    // not to be the awaited one.
    const std::unique_ptr<TranslationSet> set = std::move(answer.set);
    // An answer counts only when both number and chat match the request on its way. Any other
    // leaves `pending` as it is, since the awaited answer is still to come.
    if (!state.pending || answer.tag != state.request_number || answer.chat != state.request_chat)
        return;
    state.pending = false;
    const DialogIndex chat = answer.chat;
    ChatTranslation* translation = find(chat);
    if (!translation)
        return;
    // During a flood wait the target stays and only the unanswered entries go, so that
    // gui_translate_resume() can ask for them again. They hold no translation yet, so no message
    // changes and the result of the removal is not needed.
    if (tr_flood_wait(answer.rc, answer.error)) {
        for (size_t i = translation->entries.size(); i-- > 0;)
            if (!translation->entries[i].answered)
                gui_translation_remove(chat, *translation, i);
        return;
    }
    if (answer.rc != 0)
        return refuse_batch(chat, *translation, answer);
    // With one request at a time, all unanswered entries of this chat belong to this batch. Those
    // that the set does not contain are marked as well, and so are not asked for over and over.
    for (TranslationEntry& entry : translation->entries) {
        if (entry.answered)
            continue;
        entry.answered = true;
        if (answer.rc != 0 || !set)
            continue;
        const auto item = std::ranges::find(set->items, entry.id, &TranslationSet::Item::id);
        if (item != set->items.end())
            entry.translation = std::move(item->message);
    }
    // If the target changed during the wait, the entries answered just now are already out of date
    // and are dropped here; the request below then asks for them in the new language.
    refresh_if(gui_translations_apply(chat, *translation), chat);
    // The user may have moved to another chat meanwhile, and that chat had to wait for this
    // answer. So the next batch is for the open chat, not for the one just answered.
    const DialogIndex current = gui_current_chat();
    if (current != no_dialog)
        refresh_if(gui_translate_visible(current), current);
}

void gui_translate_resume() {
    const DialogIndex chat = gui_current_chat();
    if (chat != no_dialog)
        refresh_if(gui_translate_visible(chat), chat);
}

void gui_translate_chat_toggle(DialogIndex chat, bool hide) {
    ChatTranslation* translation = make(chat);
    if (!translation)
        return;
    // Set before the worker has answered, so that the bar reacts at once. A refusal comes back
    // through take_toggle_failure().
    translation->bar_state = hide ? 2 : 1;
    session.send(HideTranslationOffer{.chat = chat, .hidden = hide});
    if (gui_is_current_chat(chat))
        refresh_if(gui_translate_bar_update(chat, false), chat);
}

void gui_translate_chat_language_set(LanguageNumber language) {
    // The chat remembered when the menu opened, as another one may be open by the time a language
    // is chosen.
    ChatTranslation* translation = find(state.menu_chat);
    if (!translation || language == no_language)
        return;
    translation->chosen = language;
    // While the originals are shown the choice is only remembered, and the bar offers the new
    // language; it does not start translating.
    if (translation->target != no_language)
        translation->target = language;
    if (gui_is_current_chat(state.menu_chat))
        refresh_if(gui_translate_bar_update(state.menu_chat, false), state.menu_chat);
}

// Going back to the originals only clears the target. The entries keep their translations, and a
// second click swaps them in without asking for them again.
void gui_translate_bar_clicked() {
    const DialogIndex chat = gui_current_chat();
    ChatTranslation* translation = find(chat);
    if (!translation)
        return;
    if (translation->target != no_language)
        translation->target = no_language;
    else
        translation->target =
            translation->chosen != no_language ? translation->chosen : tr_target_for(translation->source);
    refresh_if(gui_translate_bar_update(chat, false), chat);
}

void gui_translate_bar_menu() {
    const DialogIndex chat = gui_current_chat();
    const ChatTranslation* translation = find(chat);
    if (!translation)
        return;
    state.menu_chat = chat;
    // The menu names the language in use, else the one chosen for this chat, else the one that the
    // settings give for its source.
    const LanguageNumber target = translation->target != no_language   ? translation->target
                                  : translation->chosen != no_language ? translation->chosen
                                                                       : tr_target_for(translation->source);
    std::vector<PopupMenuItem> entries{
        menu_item(cat_text(Text::translate_menu_to), Icon::translate, BarEntry::translate_to)};
    entries.back().rich = PopupMenuRichItem{.right_text = std::string(tr_language_name(target))};
    // Copied before the menu opens, so that the language named in the entry is the one that gets
    // skipped.
    const LanguageNumber source = translation->source;
    if (source != no_language)
        entries.push_back(menu_item(cat_format(Text::translate_menu_dont, tr_language_name(source)), Icon::block,
                                    BarEntry::dont_translate));
    entries.push_back(menu_item(cat_text(Text::translate_menu_hide), Icon::stop, BarEntry::hide));
    const std::string about = std::string(cat_text(Text::translate_powered_by)) + menu_bold_toggle
                              + std::string(cat_text(Text::translate_info_title)) + menu_bold_toggle + ". "
                              + menu_link_toggle + std::string(cat_text(Text::translate_how_it_works))
                              + menu_link_toggle;
    entries.push_back(menu_item(about, Icon::none, BarEntry::about, PMF_RICHTEXT));
    ChatView& view = *state.chat_view;
    // A result that is none of the four entries matches no case, and nothing happens.
    switch (static_cast<BarEntry>(PopupMenu_OpenAtPoint(view, entries, view.get(MUIA_ChatView_CornerPoint)))) {
    case BarEntry::translate_to:
        return tr_open_target_chooser(gui_translate_chat_language_set);
    case BarEntry::dont_translate:
        return skip_language(chat, source);
    case BarEntry::hide:
        return hide_bar(chat);
    case BarEntry::about:
        return trwin_open_info();
    }
}

void register_chat_translation(Registry& app) {
    app.owns(state);
    on_main_window(app, [](const MainWindow& parts) {
        state.chat_view = parts.chat_view;
        state.main_window = parts.win_main;
    });
    app.on<TranslationOfferNotChanged>(take_toggle_failure);
    // The worker is asked about the bar only on a change to another chat. Whether messages changed
    // is of no use here, and no refresh is started from this hook.
    app.on(messages_to_be_shown, [](DialogIndex chat, bool is_other_chat) {
        static_cast<void>(gui_translate_bar_update(chat, is_other_chat));
    });
    // Scrolling moves the window, which may change the language found and brings messages into
    // sight that have not been asked for.
    app.on(visible_range_changed, [](int32_t) { gui_translate_refresh(); });
    app.on(translation_state_arrived, take_state);
    // Gives the original of a message that shows its translation, and null for one that is as it
    // came. The pointer belongs to the entry and is good only until the entry is restored or
    // removed.
    app.on(untranslated_message, [](DialogIndex chat, const CVChatMsg& record) -> const CVChatMsg* {
        const ChatTranslation* translation = find(chat);
        if (!translation)
            return nullptr;
        const auto entry = std::ranges::find(translation->entries, record.id, &TranslationEntry::id);
        return entry != translation->entries.end() && shows(record, *entry) ? entry->original.get() : nullptr;
    });
    // Premium is read from the user's own row, so a change there can make translating available or
    // end it.
    app.on(own_row_changed, gui_translate_refresh);
}
