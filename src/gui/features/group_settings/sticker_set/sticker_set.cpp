// "Group sticker set" and "Group emoji set": the set that every member of a supergroup may use, chosen from the
// account's own sets or found by its short name, and saved or taken away again.

#include "texts/sticker_set.h"
#include "base/ascii.h"
#include "base/format.h"
#include "core/catalog.h"
#include "core/service_settings.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/refusals.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chats/chats.h"
#include "gui/session/open_hooks.h"
#include "gui/session/requests.h"
#include "gui/session/session.h"
#include "gui/widgets/requesters/requesters.h"
#include "gui/windows/colors/color_window.h"
#include "platform/desktop/mui/timer.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/records/group_stickers.h"
#include "worker/protocol/stickers.h"

#include <algorithm>
#include <utility>

using mui::keep;

namespace {

// The timer raises RID_STICKERS_TICK at this period and tick() counts the raises, so delays here
// are counts of ticks: four of 250 ms make the second of the search delay.
constexpr Duration tick_period = std::chrono::milliseconds(250);
/// A search follows the last keystroke by a second.
constexpr int32_t search_delay_ticks = 4;
// Cannot be mistaken for a due tick, because `ticks` starts at 0 and only counts up.
constexpr int32_t no_tick = -1;
// The field is built with one more than this, 65, while a search trims the text and sends at most
// one less, 63.
constexpr int32_t longest_name = 64;
// The refusal text that comes with a failed save is cut to this length before it is shown; a
// shorter one stays as it is.
constexpr size_t longest_error = 519;

/// The answer to WCMD_GET_STICKER_SET names its set by this.
int32_t low_word(int64_t id) {
    // Keeps the lower 32 bits, so 4294967301 (2^32 + 5) becomes 5. Compare it only with another
    // low word, never with a full id.
    return static_cast<int32_t>(id);
}

// One window serves both kinds of set and is built once. The widgets outlive a closing, while the
// choice, the list and the flags of running requests are reset by gui_groupstickers_open.
struct {
    mui::Window* window = nullptr;
    InputGroup* link_group = nullptr;
    TextEdit* field = nullptr;
    ListPanel* found = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    mui::Timer timer;

    DialogIndex chat = no_dialog;
    bool emoji = false;     ///< The group's custom emoji pack rather than its sticker set.
    // A request for sets or a search carries a tag from ask(). take_sets and take_found drop an
    // answer whose tag is no longer waited for, so a late one cannot fill a window that has since
    // been opened for another chat.
    Requests asked{window}; ///< The sets and the searches out.
    std::unique_ptr<GroupStickerSetList> sets;
    bool loading = false;
    // The list row of `entries[0]`, or -1 while no set is listed. Row r stands for entry r -
    // first_set_row, which set_clicked and take_cover both rely on.
    int32_t first_set_row = -1;

    // An empty value and a row with id 0 both mean no set; Save turns the first into the second.
    std::optional<StickerSetRow> chosen; ///< What Save would make the group's set.
    PictureKey chosen_picture = 0;
    StickerSetRow current; ///< The group's set as the service has it.

    int32_t ticks = 0;
    int32_t search_due = no_tick;
    bool searching = false;
    bool saving = false;
    size_t next_cover = 0;      ///< Of the sets whose first picture is to be asked for.
    bool cover_pending = false; ///< One such request at a time.
} state;

// Asking for a running timer again changes nothing, so the beat is not started afresh.
void gui_sticker_set_timer(bool on) {
    if (!on)
        state.timer.stop();
    else if (!state.timer.is_running())
        state.timer.start(tick_period, [] { app_return_id(RID_STICKERS_TICK); });
}

void build_window() {
    // Typing only sets a deadline for the search, while Enter searches at once.
    auto link = mui::make<InputGroup>(keep(state.link_group), MUIA_InputGroup_Margin(16), MUIA_InputGroup_VMargin(10),
                                      text_field(state.field, longest_name + 1,
                                                 mui::when(MUIA_TextEdit_Changed, raises(RID_STICKERS_TYPED)),
                                                 mui::when(MUIA_String_Acknowledge, raises(RID_STICKERS_ENTER))));
    // The title given here is only the first one; each opening sets the title for stickers or
    // emoji again.
    state.window =
        add_dialog({.title = Text::stickers_group_sticker_set,
                    .id = "CVGS",
                    .width = 30,
                    .height = 60,
                    .close_id = RID_STICKERS_CLOSE},
                   std::move(link),
                   mui::make<ListPanel>(keep(state.found), MUIA_ListPanel_FitContent(true),
                                        mui::when(MUIA_ListPanel_EventCount, raises(RID_STICKERS_FOUND_ENTRY))),
                   list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_STICKERS_SET_CHOSEN))),
                   button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_STICKERS_BUTTONS));
}

// A set counts as emoji by the page it is shown on or by its own flag. Only stickers have a
// separate text for one: 1 takes the singular, 0 and 5 take the plural.
std::string count_text(const StickerSetRow& set) {
    if (state.emoji || set.custom_emoji)
        return cat_format(Text::stickers_n_emoji, set.document_count);
    return cat_format(set.document_count == 1 ? Text::stickers_one_sticker : Text::stickers_n_stickers,
                      set.document_count);
}

/// The chosen set above the list, with a cross that takes it away.
void gui_groupstickers_current_fill() {
    {
        // The inner block ends the refill before the relayout below is called.
        const ListRefill refill(*state.found);
        if (state.chosen && state.chosen->id != 0) {
            const std::string count = count_text(*state.chosen);
            state.found->call(MUIM_ListPanel_AddEntry, {.kind = ListKind::thumb,
                                                        .data = state.chosen_picture,
                                                        .flags = ThumbFlag::selected,
                                                        .text = state.chosen->title.view(),
                                                        .text2 = count});
        }
    }
    state.found->call(MUIM_ListPanel_Relayout); // the panel is as high as its one row, or has none
}

// Builds the whole list from `state`. While the sets are out, the caption is the one for the
// account's own sets, since `featured` is known only from the answer.
void gui_groupstickers_fill() {
    const ListRefill refill(*state.list);
    // Cleared first, so that clicks are ignored if the list ends with the loading note.
    state.first_set_row = -1;
    state.list->call(MUIM_ListPanel_AddEntry, spacer_row());
    const bool trending = state.sets && state.sets->featured;
    const TextId caption = state.emoji ? (trending ? Text::stickers_trending_emoji : Text::stickers_your_emoji)
                                       : (trending ? Text::stickers_trending_stickers : Text::stickers_your_stickers);
    state.list->call(MUIM_ListPanel_AddEntry, header_row(cat_text(caption)));
    if (state.loading || !state.sets) {
        state.list->call(MUIM_ListPanel_AddEntry,
                         note_row(cat_text(Text::stickers_loading), NoteFlag::plain | NoteFlag::grey));
        return;
    }
    for (const GroupStickerSetList::Entry& entry : state.sets->entries) {
        const std::string count = count_text(entry.set);
        // The row number that the list returns for the first set is kept. Rows count from 0, so
        // with the spacer at 0 and the caption at 1 it is 2.
        const int32_t row = state.list->call(
            MUIM_ListPanel_AddEntry,
            {.kind = ListKind::thumb, .data = entry.cover_key, .text = entry.set.title.view(), .text2 = count});
        if (state.first_set_row < 0)
            state.first_set_row = row;
    }
}

/// Asks the worker for the first picture of the next set that has none, one set at a time.
void gui_sticker_sets_next() {
    // While a picture is out nothing more is asked for; take_cover clears the flag and calls here
    // again, which keeps the chain going.
    if (!state.sets || state.cover_pending)
        return;
    // `next_cover` moves on before the entry is looked at, so a set is passed once per loaded
    // list, even if its picture never comes. If only the first of three sets has a picture, this
    // asks for entry 1 and leaves `next_cover` at 2.
    while (state.next_cover < state.sets->entries.size()) {
        const GroupStickerSetList::Entry& entry = state.sets->entries[state.next_cover++];
        if (entry.cover_key != 0 || entry.set.id == 0)
            continue;
        state.cover_pending = session.send(StickerSetCoverWanted{.request = {.set = entry.set}});
        return;
    }
}

/// Makes `set` the chosen one, or none.
void gui_groupstickers_list_update(const StickerSetRow* set, PictureKey picture) {
    if (set) {
        // The field is rewritten only when the set differs from the chosen one, so finding the
        // same set again leaves the user's text alone.
        if (!state.chosen || state.chosen->id != set->id)
            state.field->set_quietly(MUIA_String_Contents, set->short_name.view());
        // Copied, because `set` may point into an answer or into the list of sets, and neither
        // need last as long as the choice.
        state.chosen = *set;
        state.chosen_picture = picture;
        // A caller without a picture, such as take_sets with the group's current set, gets the one
        // that the list already holds for the same id. If there is none yet, take_cover can still
        // supply it.
        if (picture == 0 && state.sets) {
            for (const GroupStickerSetList::Entry& entry : state.sets->entries) {
                if (entry.set.id == set->id && entry.cover_key != 0)
                    state.chosen_picture = entry.cover_key;
            }
        }
    } else {
        // The field is emptied only if a real set was chosen. When none was, a name that was not
        // found stays there to be corrected.
        if (state.chosen && state.chosen->id != 0)
            state.field->set_quietly(MUIA_String_Contents, std::string_view());
        state.chosen = StickerSetRow{};
        state.chosen_picture = 0;
    }
    gui_groupstickers_current_fill();
}

void gui_groupstickers_search_send() {
    // Cleared first, so that Enter pressed within the second of delay does not lead to a second
    // search from tick().
    state.search_due = no_tick;
    const std::string name(trim(std::string_view(state.field->get(MUIA_String_Contents))).substr(0, longest_name - 1));
    if (name.empty()) {
        // Clearing the field takes the chosen set away. A set without a short name is kept, since
        // the field is empty for it anyway.
        if (state.chosen && state.chosen->id != 0 && !state.chosen->short_name.empty())
            gui_groupstickers_list_update(nullptr, 0);
        return;
    }
    // One search runs at a time. With `ticks` at 100 the next try is at 104, and it reads the
    // field anew, so it sends what stands there then.
    if (state.searching) {
        state.search_due = state.ticks + search_delay_ticks; // try again once the running search has answered
        return;
    }
    // The tag must exist before the message that carries it; if the message cannot be sent, the
    // tag is given back.
    const int32_t tag = state.asked.ask();
    state.searching = session.send(StickerSetSearch{.generation = tag, .name = std::string(name)});
    if (!state.searching)
        state.asked.done(tag);
}

std::string_view window_title() {
    return cat_text(state.emoji ? Text::stickers_group_emoji_set : Text::stickers_group_sticker_set);
}

// Empties the choice, so whatever still needs `chosen` has to read it before calling this.
void gui_close_sticker_set_window() {
    gui_sticker_set_timer(false);
    state.search_due = no_tick;
    state.chosen.reset();
    if (state.window) {
        state.window->set(MUIA_Window_Sleep, false);
        close_dialog(state.window);
    }
}

void typed() {
    // Each change moves the deadline: typed at tick 10 it is 14, and another letter at 12 makes it
    // 16.
    state.search_due = state.ticks + search_delay_ticks;
}

void tick() {
    // Some paths close the dialog directly, as the change of chat in the settings does. The timer
    // then ends here, on its next tick.
    if (!is_open(state.window)) {
        gui_sticker_set_timer(false);
        state.search_due = no_tick;
        return;
    }
    ++state.ticks;
    if (state.search_due != no_tick && state.ticks >= state.search_due)
        gui_groupstickers_search_send();
}

void set_clicked() {
    if (!state.sets || state.first_set_row < 0)
        return;
    // With the first set in row 2, a click on row 5 gives entry 3, and the spacer and caption give
    // negative numbers, which are refused.
    const int32_t index = state.list->get(MUIA_ListPanel_EventEntry) - state.first_set_row;
    if (index < 0 || index >= std::ssize(state.sets->entries))
        return;
    const GroupStickerSetList::Entry& entry = state.sets->entries[static_cast<size_t>(index)];
    gui_groupstickers_list_update(&entry.set, entry.cover_key);
}

void found_clicked() {
    // Only the button on the row, its cross, takes the set away; other clicks there do nothing.
    if (state.found->get(MUIA_ListPanel_EventKind) == ListEvent::button)
        gui_groupstickers_list_update(nullptr, 0);
}

void buttons_pressed() {
    // Buttons are numbered as built: 0 is Save, and the other value is Cancel.
    if (state.buttons->get(MUIA_PanelButton_Value) != 0)
        return gui_close_sticker_set_window();
    // A running search may still replace the chosen set, so Save waits for its answer as well as
    // for an earlier save.
    if (state.saving || state.searching)
        return;
    // With nothing chosen, a row with id 0 is sent, which stands for taking the group's set away.
    const StickerSetRow chosen = state.chosen.value_or(StickerSetRow{});
    // Nothing changed, so the window closes without a request.
    if (chosen.id == state.current.id)
        return gui_close_sticker_set_window();
    state.saving = session.send(SetGroupStickers{.chat = state.chat, .emoji = state.emoji, .set = chosen});
    if (state.saving)
        gui_show_pending(state.window, window_title(), true);
}

void take_sets(GroupStickerSets& answer) {
    if (!state.asked.waits(answer.generation))
        return;
    state.asked.done(answer.generation);
    state.sets = std::move(answer.sets);
    state.loading = false;
    if (state.sets) {
        // `sets` and `current` must be in place before the update below, which looks in the list
        // for the picture of the current set.
        state.current = state.sets->current;
        if (state.current.id != 0)
            gui_groupstickers_list_update(&state.current, 0);
    }
    gui_groupstickers_fill();
    // The count belongs to the old list and starts again with the new one.
    state.next_cover = 0;
    gui_sticker_sets_next();
}

/// The first picture of a set, which its rows show.
void take_cover(StickerSetCover& answer) {
    colorwin_emoji_pack_loaded(answer.set, answer.picture); // the colour window may wait for it
    // Cleared before the early return, so that an answer that comes after closing does not leave
    // the request marked as running.
    state.cover_pending = false;
    if (!state.sets || !is_open(state.window))
        return;
    const PictureKey picture = answer.picture;
    if (picture != 0) {
        if (state.chosen && low_word(state.chosen->id) == answer.set && state.chosen_picture == 0) {
            state.chosen_picture = picture;
            // The panel above the list has a single row, so the chosen set is row 0.
            state.found->call(MUIM_ListPanel_SetUserData, 0, picture);
        }
        // Pictures are put into the existing rows without a refill. The loop runs to the end, so
        // every entry with this low word and no picture gets it.
        for (size_t index = 0; index < state.sets->entries.size(); ++index) {
            GroupStickerSetList::Entry& entry = state.sets->entries[index];
            if (low_word(entry.set.id) != answer.set || entry.cover_key != 0)
                continue;
            entry.cover_key = picture;
            if (state.first_set_row >= 0)
                state.list->call(MUIM_ListPanel_SetUserData, state.first_set_row + static_cast<int32_t>(index),
                                 picture);
        }
    }
    // Reached also when the answer has no picture, so one set without a cover does not stop the
    // rest.
    gui_sticker_sets_next();
}

void take_found(StickerSetFound& answer) {
    // An outdated answer must return before `searching` is cleared, since that flag may by now
    // belong to a newer search.
    if (!state.asked.waits(answer.generation))
        return;
    state.asked.done(answer.generation);
    state.searching = false;
    const StickerSetRow* found = answer.set.get();
    if (answer.rc == 0 && found && found->id != 0)
        gui_groupstickers_list_update(found, answer.first_picture);
    else
        gui_groupstickers_list_update(nullptr, 0);
}

void take_saved(GroupStickersSaved& answer) {
    // This answer is matched by chat, not by a tag.
    if (answer.chat != state.chat || !state.window)
        return;
    // The waiting state is ended only if it is still on; opening the window again has already
    // ended it.
    if (std::exchange(state.saving, false))
        gui_show_pending(state.window, window_title(), false);
    if (answer.rc == boost_level_too_low)
        return; // the boost window tells what the level takes
    // Without an answer the set may have been changed, which the box says in place of a question mark.
    if (answer.rc != 0)
        return gui_tell_refusal(state.window, window_title(), answer.rc, answer.error.substr(0, longest_error),
                                cat_text(Text::settings_not_saved), cat_text(Text::chat_change_unanswered));
    state.current = state.chosen.value_or(StickerSetRow{});
    if (state.emoji && edit_state().chat == state.chat && edit_state().summary)
        edit_state().summary->emoji_set = state.current;
    if (state.emoji)
        colorwin_set_emoji_pack(state.current, state.chosen_picture);
    // Comes last, because closing empties the choice that the lines above read.
    gui_close_sticker_set_window();
}

} // namespace

void gui_groupstickers_open(DialogIndex chat, bool emoji) {
    if (!state.window)
        build_window();
    // Opened again, it starts over: what it was asking for before no longer counts.
    close_dialog(state.window);
    // window_title() depends on `state.emoji`, so this has to run before the new value is stored,
    // or the waiting state would be ended under the other kind's title.
    if (std::exchange(state.saving, false))
        gui_show_pending(state.window, window_title(), false);
    state.chat = chat;
    state.emoji = emoji;
    // Old tags are dropped here, before the request at the end takes a new one.
    state.asked.forget();
    state.sets.reset();
    state.loading = true;
    state.chosen = StickerSetRow{};
    state.chosen_picture = 0;
    state.current = {};
    state.searching = state.saving = state.cover_pending = false;
    state.search_due = no_tick;
    const std::string& host = service_settings().link_host();
    state.window->set(MUIA_Window_Title,
                      cat_text(emoji ? Text::stickers_group_emoji_set : Text::stickers_group_sticker_set));
    // The prefix shows the start of the link, so the field itself holds only the short name, which
    // is what a search sends.
    state.field->set(MUIA_TextEdit_PrefixText, host + (emoji ? "/addemoji/" : "/addstickers/"));
    state.field->set(MUIA_TextEdit_Placeholder, emoji ? "emojipack" : "stickerset");
    state.field->set_quietly(MUIA_String_Contents, std::string_view());
    // Both lists are filled from the state just reset: the upper one is empty and the lower one
    // shows that it is loading until take_sets runs.
    gui_groupstickers_current_fill();
    gui_groupstickers_fill();
    open_dialog(state.window, state.field);
    gui_sticker_set_timer(true);
    session.send(GroupStickerSetsWanted{.chat = chat, .generation = state.asked.ask(), .emoji = emoji});
}

void register_sticker_set_page(Registry& app) {
    app.owns(state);
    // The hook passes on which kind of set is wanted, while the row of the settings list, set
    // further down, opens the sticker set only.
    app.on(open_group_stickers, gui_groupstickers_open);
    app.on(settings_chat_changed, [](DialogIndex chat) {
        if (is_open(state.window) && state.chat != chat)
            close_dialog(state.window);
    });
    app.on_id(RID_STICKERS_TYPED, typed);
    app.on_id(RID_STICKERS_ENTER, gui_groupstickers_search_send);
    app.on_id(RID_STICKERS_TICK, tick);
    app.on_id(RID_STICKERS_SET_CHOSEN, set_clicked);
    app.on_id(RID_STICKERS_FOUND_ENTRY, found_clicked);
    app.on_id(RID_STICKERS_BUTTONS, buttons_pressed);
    app.on_id(RID_STICKERS_CLOSE, gui_close_sticker_set_window);
    app.on<GroupStickerSets>(take_sets);
    app.on<StickerSetFound>(take_found);
    app.on<GroupStickersSaved>(take_saved);
    app.on<StickerSetCover>(take_cover);
    app.on_start(Rank::any, [] {
        gui_settings_on_row(SettingsRow::sticker_set, [] { gui_groupstickers_open(edit_state().chat, false); });
    });
    app.on(chat_removed, [](DialogIndex chat) {
        // `state.chat` keeps its value after closing, so the window must also be open for this to
        // matter.
        if (chat == state.chat && is_open(state.window))
            gui_close_sticker_set_window();
    });
}
