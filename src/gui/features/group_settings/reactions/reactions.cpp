// "Reactions": which reactions the members of a group, or the subscribers of a channel, may use.

#include "worker/protocol/reactions.h"
#include "base/ascii.h"
#include "base/format.h"
#include "core/catalog.h"
#include "core/text_encoding.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/features/group_settings/settings_page.h"
#include "gui/kit/refusals.h"
#include "gui/kit/row_actions.h"
#include "gui/kit/window_kit.h"
#include "gui/session/chat_windows.h"
#include "gui/session/chats/chats.h"
#include "gui/session/group_hooks.h"
#include "gui/session/open_chat/open_chat.h"
#include "gui/session/session.h"
#include "texts/group_settings.h"
#include "worker/protocol/records/available_reactions.h"
#include "worker/protocol/records/profile_actions.h"

#include <algorithm>

namespace {

// Edits the allowed reactions in one window with two layouts: a group chooses among three modes,
// while a channel has a switch, tiles, a maximum and paid reactions. The reactions on offer arrive
// from the worker on their own, and the choices refer to them by index. Opening copies the chat's
// summary into the state, each click changes the state and draws the page again, and saving turns
// it into one request. A successful answer writes the state back to the summary and closes the
// window; a refusal keeps the page. This limit, in bytes, bounds the list of emoji in that
// request.
constexpr size_t longest_list = 599;
// Stands in as the highest maximum until a summary brings one above 0.
constexpr int32_t default_most_reactions = 11;
/// The service's bot that makes sticker sets and emoji packs.
constexpr std::string_view pack_maker = "@stickers";
/// What Stars are, and how a channel withdraws what it earns with them.
constexpr std::string_view stars_page = "https://telegram.org/tos/stars";

/// The worker's kinds of allowed reactions.
enum class GroupMode { all, some, none };

// What a click on a row acts on. The value is used by the mode and reaction kinds; the others
// leave it at 0.
struct Row {
    enum class Kind { mode, channel_switch, reaction, own_packs, maximum, paid, paid_info } kind;
    int32_t value = 0; ///< The mode, or the reaction's place among those available.
    bool operator==(const Row&) const = default;
};

struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    RowActions<Row> rows;
    std::vector<std::string> available; ///< UTF-8, as the service offers them.
    // Runs parallel to the available reactions, one flag at the same index. open_page() gives it
    // its size.
    std::vector<bool> chosen;
    // Selects the layout, and with it which fields count: mode for a group, channel_enabled,
    // maximum and paid for a channel.
    bool group = true;
    GroupMode mode = GroupMode::all;
    bool channel_enabled = true;
    bool custom_allowed = false;
    // Not editable here; carried from the summary to the request so that saving a list does not
    // drop them.
    std::string custom_ids; ///< The custom emoji allowed, in decimal, separated by blanks.
    bool paid = false;
    int32_t maximum = default_most_reactions; ///< Different reactions on one post.
    int32_t most = default_most_reactions;    ///< The highest maximum the service allows.
    DialogIndex chat = no_dialog;             ///< Whose reactions the window shows.
    bool saving = false;
} state;

void build_window() {
    state.window =
        add_dialog({.title = Text::reactions, .id = "CVRE", .width = 30, .height = 70},
                   list_row(state.list, MUIA_ListPanel_TileSize(36),
                            mui::when(MUIA_ListPanel_EventCount, raises(RID_REACTIONS_LIST))),
                   button_row(state.buttons, {Text::save_button, Text::cancel_button}, RID_REACTIONS_BUTTONS));
}

std::optional<EmojiNumber> emoji_of(std::string_view utf8) {
    const CVText text = txt_from_utf8(utf8, {}, 16);
    const TextUnit unit = txt_next_unit(text);
    // The text must be exactly one emoji. A plain letter, or an emoji with anything after it,
    // gives no number.
    if (!unit.is_emoji() || unit.size != text.size())
        return std::nullopt;
    return unit.emoji;
}

void add_reactions(bool disabled) {
    for (size_t index = 0; index < state.available.size(); ++index) {
        const std::optional<EmojiNumber> emoji = emoji_of(state.available[index]);
        // A reaction that cannot be drawn is passed over without shifting the others. That is why
        // a tile's action stores the index among the available reactions and not its place on the
        // page.
        if (!emoji)
            continue;
        const ListFlags flags = TileFlag::emoji | TileFlag::sticker | (state.chosen[index] ? TileFlag::selected : 0)
                                | (disabled ? TileFlag::dimmed : 0);
        // The number is raised by 1, so emoji number 0 is passed as 1 and does not look like empty
        // data.
        state.rows.add({.kind = ListKind::tile, .data = static_cast<uint32_t>(*emoji) + 1, .flags = flags},
                       Row{Row::Kind::reaction, static_cast<int32_t>(index)});
    }
}

// Draws the page from the state alone. The group's layout ends with its own return, so all that
// follows it belongs to channels.
void gui_reactions_page_fill() {
    const ListRefill refill = state.rows.refill(*state.list);
    if (state.group) {
        constexpr std::pair<GroupMode, TextId> modes[] = {{GroupMode::all, Text::reactions_all_choice},
                                                          {GroupMode::some, Text::reactions_some_choice},
                                                          {GroupMode::none, Text::reactions_none_choice}};
        for (const auto& [mode, label] : modes)
            state.rows.add({.kind = ListKind::radio,
                            .flags = (state.mode == mode ? ListFlag::checked : 0) | RadioFlag::one_line,
                            .text = cat_text(label)},
                           Row{Row::Kind::mode, static_cast<int32_t>(mode)});
        const TextId note = state.mode == GroupMode::all    ? Text::reactions_all_note
                            : state.mode == GroupMode::some ? Text::reactions_some_note
                                                            : Text::reactions_none_note;
        state.rows.add(note_row(cat_text(note)));
        // The tiles matter only when some reactions are allowed; under the other two modes the
        // page ends after the note.
        if (state.mode != GroupMode::some)
            return;
        state.rows.add(header_row(cat_text(Text::reactions_only_these), HeaderFlag::no_line));
        add_reactions(false);
        return;
    }
    const ListFlags switch_flags =
        ActionFlag::setting | ActionFlag::has_switch | (state.channel_enabled ? ActionFlag::switch_on : 0);
    state.rows.add({.kind = ListKind::action, .flags = switch_flags, .text = cat_text(Text::reactions_enable)},
                   Row{Row::Kind::channel_switch});
    state.rows.add(note_row(cat_text(Text::reactions_channel_note)));
    state.rows.add(header_row(cat_text(Text::reactions_available), HeaderFlag::no_line));
    // With the switch off the tiles stay visible but dimmed, and click() refuses them, so the
    // choice is still there when the switch goes on again.
    add_reactions(!state.channel_enabled);
    const std::string own = format_text("%c%s%c", note_link_start, cat_text(Text::reactions_create_own), note_link_end);
    state.rows.add(note_row(cat_format(Text::reactions_own_packs, own)), Row{Row::Kind::own_packs});
    // The maximum and paid reactions are left out while the switch is off; their values stay in
    // the state.
    if (!state.channel_enabled)
        return;
    state.rows.add(header_row(cat_text(Text::reactions_maximum), HeaderFlag::no_line));
    // Three labels separated by tabs: the lowest value, the current one in words, and the highest.
    // With a maximum of 3 out of 11 they are "1", the text with 3, and "11".
    const std::string labels = format_text(
        "1\t%s\t%ld",
        cat_format(state.maximum == 1 ? Text::reactions_per_post_one : Text::reactions_per_post, state.maximum),
        state.most);
    const std::string stops = format_text("%ld", state.most);
    // Stops count from 0, so a maximum of 3 is drawn at stop 2.
    state.rows.add({.kind = ListKind::slider,
                    .data = 1,
                    .flags = static_cast<ListFlags>(state.maximum - 1) | SliderFlag::fine,
                    .text = labels,
                    .text2 = stops},
                   Row{Row::Kind::maximum});
    state.rows.add(note_row(cat_text(Text::reactions_maximum_note)));
    const ListFlags paid_flags =
        ActionFlag::setting | ActionFlag::has_switch | (state.paid ? ActionFlag::switch_on : 0);
    state.rows.add({.kind = ListKind::action, .flags = paid_flags, .text = cat_text(Text::reactions_paid)},
                   Row{Row::Kind::paid});
    const std::string more =
        format_text("%c%s%c", note_link_start, cat_text(Text::reactions_learn_more), note_link_end);
    state.rows.add(note_row(cat_format(Text::reactions_paid_note, more)), Row{Row::Kind::paid_info});
}

void open_page() {
    const EditState& edit = edit_state();
    if (!state.window)
        build_window();
    state.chat = edit.chat;
    state.group = !edit.is_broadcast();
    // Everything is set back first, because the window is reused and a chat without a summary
    // would otherwise show the choices of the one before.
    state.chosen.assign(state.available.size(), false);
    state.custom_allowed = false;
    state.custom_ids.clear();
    state.mode = GroupMode::all;
    state.channel_enabled = true;
    state.paid = false;
    state.most = default_most_reactions;
    if (edit.summary) {
        const ChatMemberSummary& summary = *edit.summary;
        state.custom_allowed = summary.custom_allowed;
        state.custom_ids = summary.custom_reaction_ids.view();
        state.paid = summary.paid_reactions;
        // Read before the maximum is worked out below, which is clamped to it.
        if (summary.reactions_uniq_max > 0)
            state.most = summary.reactions_uniq_max;
        const std::vector<std::string_view> listed = split(summary.reaction_emoji.view(), ' ');
        // Compares whole emoji strings, so the summary's order does not matter. One that is no
        // longer on offer has no tile and sets no flag.
        for (size_t index = 0; index < state.available.size(); ++index)
            state.chosen[index] = std::ranges::find(listed, std::string_view(state.available[index])) != listed.end();
        // A list with 4 reactions opens as "some", while an empty list counts as "none". Only the
        // mode "all" keeps the default set above.
        if (summary.reactions_mode == ReactionsMode::listed && summary.reaction_count > 0)
            state.mode = GroupMode::some;
        else if (summary.reactions_mode != ReactionsMode::all)
            state.mode = GroupMode::none;
        state.channel_enabled = state.mode != GroupMode::none;
        // A channel has no button for "all", so that mode shows as every tile selected;
        // save_record() turns a full selection back into it.
        if (!state.group && state.mode == GroupMode::all)
            state.chosen.assign(state.chosen.size(), true);
    }
    // Without a limit of its own, the chat starts at the highest value. The clamp then keeps it
    // between 1 and that value: a limit of 20 with a highest of 11 shows as 11.
    state.maximum = edit.summary && edit.summary->reactions_limit > 0 ? edit.summary->reactions_limit : state.most;
    state.maximum = std::clamp(state.maximum, 1, state.most);
    // A page closed while it waited wakes as it opens again; the late answer finds it no longer waiting.
    if (state.saving)
        gui_show_pending(state.window, cat_text(Text::reactions), false);
    state.saving = false;
    gui_reactions_page_fill();
    open_dialog(state.window);
}

void click() {
    const auto row = state.rows.clicked();
    // Clicks are ignored during a save, since take_answer() records the state as what was sent.
    if (!row || state.saving)
        return;
    switch (row->kind) {
    case Row::Kind::mode:
        state.mode = static_cast<GroupMode>(row->value);
        break;
    case Row::Kind::channel_switch:
        state.channel_enabled = !state.channel_enabled;
        break;
    case Row::Kind::reaction:
        if (!state.group && !state.channel_enabled)
            return;
        state.chosen[row->value] = !state.chosen[row->value];
        break;
    case Row::Kind::own_packs:
        // The two links leave the page as it is, so they return without filling it again.
        return gui_follow_link(pack_maker);
    case Row::Kind::paid_info:
        return gui_open_address(stars_page);
    case Row::Kind::maximum: {
        const ListPanelEntry* entry =
            state.list->call(MUIM_ListPanel_GetEntry, state.list->get(MUIA_ListPanel_EventEntry));
        if (!entry)
            return;
        // The stop comes from the list entry and is turned back into a count: stop 4 means 5
        // reactions.
        const int32_t maximum = std::clamp(SliderFlag::stop_of(entry->flags) + 1, 1, state.most);
        // An event that leaves the maximum as it was needs no new fill.
        if (maximum == state.maximum)
            return;
        state.maximum = maximum;
        break;
    }
    case Row::Kind::paid:
        state.paid = !state.paid;
        break;
    }
    // Filling replaces the rows, so the scroll position is saved before and restored after.
    const int32_t scroll = state.list->get(MUIA_ListPanel_Scroll);
    gui_reactions_page_fill();
    state.list->set(MUIA_ListPanel_Scroll, scroll);
}

/// The worker's "mode limit paid<TAB>emoji<TAB>custom emoji ids".
SetReactions save_record() {
    std::string listed;
    size_t chosen = 0;
    for (size_t index = 0; index < state.available.size(); ++index) {
        if (!state.chosen[index])
            continue;
        // Counted before the length check, so a list too long to send in full can still be
        // recognised as everything chosen.
        ++chosen;
        const std::string& emoji = state.available[index];
        // Adds an emoji whole or not at all, and counts a blank even for the first. With 590 bytes
        // so far, one of 8 bytes just fits at 599 and one of 9 is left out.
        if (listed.size() + emoji.size() + 1 <= longest_list)
            listed += listed.empty() ? emoji : " " + emoji;
    }
    const bool everything = chosen == state.available.size();
    AllowedMode mode = AllowedMode::listed;
    // The condition differs by layout: a group needs its "all" button, a channel the switch on and
    // every tile chosen. Custom emoji stay allowed if they were before.
    if (state.group ? state.mode == GroupMode::all : state.channel_enabled && everything)
        mode = state.custom_allowed ? AllowedMode::all_with_custom : AllowedMode::all;
    // Nothing allowed is sent as the listed mode with no emoji, so choices still held in the state
    // must not go along.
    if (state.group ? state.mode == GroupMode::none : !state.channel_enabled)
        listed.clear();
    SetReactions record{.chat = edit_state().chat, .mode = mode};
    // A group has neither a maximum nor paid reactions, which stay as they are.
    if (!state.group) {
        // Set for channels only; for a group the two fields keep the record's defaults.
        record.limit = state.maximum;
        record.paid = state.paid;
    }
    // The custom emoji allowed are not shown here, and stay as they are.
    if (mode == AllowedMode::listed) {
        record.emoji = listed;
        record.custom_emoji = state.custom_ids;
    }
    return record;
}

void save_or_cancel() {
    // Cancel comes first and works during a save too; the flag left set is cleared when the page
    // opens again.
    if (state.buttons->get(MUIA_PanelButton_Value) != 0) {
        close_dialog(state.window);
        return;
    }
    if (state.saving)
        return;
    // If the request cannot be sent, the flag stays off and the page remains usable.
    state.saving = session.send(save_record());
    if (state.saving)
        gui_show_pending(state.window, cat_text(Text::reactions), true);
}

void take_answer(const ProfileActionDone& answer) {
    // Answers to other actions or for other chats come here too, and so may one for a page that
    // was reopened and no longer waits.
    if (answer.action != ProfileAction::set_reactions || answer.chat != edit_state().chat || !state.saving)
        return;
    state.saving = false;
    gui_show_pending(state.window, cat_text(Text::reactions), false);
    // The page stays for another try.
    if (!answer.ok())
        return gui_tell_refusal(state.window, cat_text(Text::reactions), answer.rc, answer.error,
                                cat_text(Text::settings_not_saved), cat_text(Text::chat_change_unanswered));
    EditState& edit = edit_state();
    if (edit.summary) {
        // Tests the same conditions as save_record(), so the summary gets the mode that was sent.
        // "None" is decided first: a channel switched off counts as none even with every tile
        // chosen.
        const bool none = state.group ? state.mode == GroupMode::none : !state.channel_enabled;
        const bool all = state.group ? state.mode == GroupMode::all
                                     : std::ranges::count(state.chosen, true) == std::ssize(state.chosen);
        edit.summary->reactions_mode = none ? ReactionsMode::none : all ? ReactionsMode::all : ReactionsMode::listed;
        edit.summary->reaction_count = static_cast<int32_t>(std::ranges::count(state.chosen, true));
        if (!state.group) {
            edit.summary->reactions_limit = state.maximum;
            edit.summary->paid_reactions = state.paid;
        }
    }
    close_dialog(state.window);
    gui_chat_settings_fill();
}

void take_available(AvailableReactionsArrived& answer) {
    const AvailableReactions* reactions = answer.reactions.get();
    // An answer without a list keeps the reactions known before.
    if (!reactions)
        return;
    state.available.clear();
    // Copied into strings of the page's own, so they do not depend on how long the answer lives.
    for (const auto& emoji : reactions->emojis)
        state.available.emplace_back(emoji.view());
    available_reactions_arrived(*reactions);
}

} // namespace

void register_reactions_page(Registry& app) {
    app.owns(state);
    app.on(settings_chat_changed, [](DialogIndex chat) {
        // Keeps the window from showing one chat's reactions while the settings have moved on to
        // another.
        if (is_open(state.window) && state.chat != chat)
            close_dialog(state.window);
    });
    app.on_id(RID_REACTIONS_LIST, click);
    app.on_id(RID_REACTIONS_BUTTONS, save_or_cancel);
    app.on<AvailableReactionsArrived>(take_available);
    app.on(profile_action_done, take_answer);
    // A group that was deleted, or that the user was removed from, has no reactions left to choose.
    close_with_chat(app, state.window, [] { return state.chat; });
    app.on_start(Rank::any, [] { gui_settings_on_row(SettingsRow::reactions, open_page); });
}
