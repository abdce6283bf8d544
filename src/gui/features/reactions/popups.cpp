/*
 * Shows who read, played or reacted to a message, in two places: a row added to the message's
 * context menu, and a popup opened from a reaction chip. Both ask the worker for a ReadDates
 * answer, take it through state.pump while the popup is up, and turn its people into rows whose
 * codes encode the row index. The menu row starts as a disabled "loading" entry and is rewritten
 * in place by a poll callback; the chip popup waits for its answer before it opens. Both share the
 * one reactions state, so reset_popup has to run before either starts, and a choice has to be
 * resolved while its answer is still held.
 */
#include "core/catalog.h"
#include "core/time.h"
#include "gui/app/app.h"
#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/draw/image_cache.h"
#include "gui/features/reactions/reactions_state.h"
#include "gui/session/session.h"
#include "gui/session/shell/on_main_window.h"
#include "gui/widgets/popups/popup_menu.h"
#include "platform/system/clock.h"
#include "texts/reactions.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/dialogs.h"
#include "worker/protocol/records/downloads.h"
#include "worker/protocol/records/opening.h"
#include "worker/protocol/records/reactions.h"

#include <algorithm>

namespace {

constexpr UnixTime week_but_a_second = 604'799;
// Inclusive: a group of 50 still gets reader lists, one of 51 gets reactions at most.
constexpr int32_t largest_group_with_readers = 50;
constexpr size_t most_rows = 50;
constexpr Duration chip_answer_wait = 3s;
constexpr std::string_view filler_count = "999";

ReactionsState& state = reactions();

// The value travels through state.mode as a plain number: it is written with to_underlying and
// cast back unchecked by mode(), so both ends must agree on the numbering.
enum class Mode : uint8_t { viewed = 0, listened = 1, watched = 2, reactions = 3 };

Mode mode() {
    return static_cast<Mode>(state.mode);
}

bool is_group() {
    return state.kind == ChatKind::basic_group || state.kind == ChatKind::supergroup;
}

// A supergroup flagged as broadcast and a direct messages chat are ruled out, though their kind
// alone would pass as a group.
bool is_group_with_read_lists() {
    return is_group() && !(state.kind == ChatKind::supergroup && state.chat_flags.has(RowFlag::broadcast))
           && !state.chat_flags.has(RowFlag::direct_messages);
}

// Chips whose count is 0 do not count, so a message with nothing but emptied chips is treated as
// having no reactions.
bool carries_reactions(const CVChatMsg& message) {
    return message.flags.has(MessageFlag::can_list_reactions)
           && std::ranges::any_of(message.reactions, [](const ReactionEntry& chip) { return chip.count > 0; });
}

// Chips beyond ReactionTabs::most are dropped; the first ones keep the message's order.
ReactionTabs tabs_of(const CVChatMsg& message) {
    ReactionTabs tabs;
    for (const ReactionEntry& chip : message.reactions) {
        if (tabs.chips.size() < ReactionTabs::most)
            tabs.chips.emplace_back(chip.emoji.view(), chip.count);
    }
    return tabs;
}

Icon mode_icon() {
    switch (mode()) {
    case Mode::reactions:
        return Icon::reacted;
    case Mode::viewed:
        return Icon::seen;
    default:
        return Icon::played;
    }
}

// Mode::reactions would fall through to the "watched" text here. update_group_item words that mode
// itself and never reaches played_case with it.
TextId nobody_text() {
    return mode() == Mode::viewed     ? Text::nobody_viewed
           : mode() == Mode::listened ? Text::nobody_listened
                                      : Text::nobody_watched;
}

TextId count_text() {
    return mode() == Mode::viewed ? Text::n_seen : mode() == Mode::listened ? Text::n_listened : Text::n_watched;
}

// Ends the current popup. A menu_msg_id of 0 means that no answer is expected, which makes
// serve_popup drop whatever comes. The mode, private_mode and tab_source are left as they were,
// and each opener sets the ones it uses.
void reset_popup() {
    state.menu_msg_id = 0;
    state.menu_answer.reset();
    state.menu_item = nullptr;
    state.answer_users.clear();
    state.pump.reset();
}

/// The people of an answer, a row each, and "Show All Reactions" when the answer does not list every reaction.
std::vector<PopupMenuItem> user_items(const ReadDateList& answer, int32_t total_reactions) {
    std::vector<PopupMenuItem> items;
    int32_t with_reaction = 0;
    const bool may_delete = is_group() && state.chat_flags.has(RowFlag::can_delete_others);
    for (size_t index = 0; index < std::min(answer.rows.size(), most_rows); ++index) {
        const ReadDateRow& row = answer.rows[index];
        PopupMenuItem item{.text = std::string(row.name.view()), .icon = Icon::none};
        // The code is the base plus the index into answer.rows, which take_row_code reverses. A
        // row without id_text keeps the default id, as there is no user to open.
        if (!row.id_text.empty())
            item.id = react_code_user + static_cast<int32_t>(index);
        PopupMenuRichItem rich{.peer_id = row.peer_key, .peer_name = std::string(row.name.view())};
        if (row.date != 0)
            rich.subtitle = reactwin_format_when(row.date);
        rich.subtitle_icon = row.has_reaction ? Icon::reacted_small : Icon::seen_small;
        rich.right_text = std::string(row.reaction.view());
        // The delete button is for other people's reactions only, and only where the user may
        // delete for others. It uses its own code base with the same index.
        if (may_delete && row.has_reaction && !row.self && !row.id_text.empty())
            rich.side_id = react_code_delete + static_cast<int32_t>(index);
        item.rich = std::move(rich);
        with_reaction += row.has_reaction ? 1 : 0;
        items.push_back(std::move(item));
    }
    // Counts only the rows built above, so the cut at most_rows matters too: with 60 reactions and
    // 50 reacted rows shown, 50 < 60 adds the entry. With a total of 0 it is never added.
    if (with_reaction < total_reactions)
        items.push_back({.text = std::string(cat_text(Text::show_all_reactions)), .id = react_code_show_all});
    return items;
}

// Needs item.rich to be set, as reactwin_menu_add does. The row stays disabled as it was added,
// except under own_privacy: there it gets a pill and a code, and the new flags leave out
// PMF_DISABLED so that it can be picked.
void update_private_item(PopupMenuItem& item, const ReadDateList& answer) {
    const bool one_date = answer.state == ReadDatesState::loaded && answer.rows.size() == 1 && answer.rows[0].date;
    item.text = one_date ? reactwin_format_when(answer.rows[0].date) : std::string(cat_text(Text::read));
    if (answer.state == ReadDatesState::own_privacy) {
        item.rich->pill_text = cat_text(Text::show_when);
        item.id = react_code_show_when;
        item.flags = PMF_SEPARATOR;
    }
}

// A total of 0 always takes the first branch, so the people listed are counted: total 0, read 4,
// count 4 gives n_reacted with 4. With total 5 and read 2 the reactions are counted instead.
std::string reaction_case(int32_t total, int32_t read, int32_t count) {
    if (read >= total)
        return cat_format(Text::n_reacted, count);
    return cat_format(total == 1 ? Text::n_reaction : Text::n_reactions, total);
}

// The "seen" or "played" wording needs a list at least as long as the reaction total and someone
// in it who did not react. With total 0 and 5 plain readers it gives count_text with 5; if all 5
// had reacted, readers_only is 0 and reaction_case words it.
std::string played_case(int32_t total, int32_t read, int32_t count, size_t listed, int32_t readers_only) {
    if (count == 0)
        return std::string(cat_text(nobody_text()));
    if (static_cast<int32_t>(listed) >= total && readers_only > 0)
        return cat_format(count_text(), count);
    return reaction_case(total, read, count);
}

// Rebuilds the row from the answer and may run again for the same answer, since each arriving
// avatar triggers an update; therefore avatars and submenu are replaced, not extended. Needs
// item.rich to be set.
void update_group_item(PopupMenuItem& item, const ReadDateList& answer) {
    const auto count = static_cast<int32_t>(answer.rows.size());
    const int32_t total = answer.reactions_total;
    const int32_t read = answer.read_count;
    const auto readers_only = static_cast<int32_t>(std::ranges::count_if(
        answer.rows, [](const ReadDateRow& row) { return !row.has_reaction && row.reaction.empty(); }));
    // The order of the tests matters. A single person is named whatever the totals are. Next come
    // answers without reactions, then those with at least as many reads as reactions: total 3 and
    // read 8 gives n_of_m_reacted with 3 and 8. What remains has more reactions than reads, and
    // there the count is raised to the total when fewer people are listed.
    if (count == 1)
        item.text = std::string(answer.rows[0].name.view());
    else if (total <= 0 && mode() == Mode::reactions)
        item.text = count == 0 ? std::string(cat_text(Text::nobody_reacted)) : reaction_case(total, read, count);
    else if (total <= 0)
        item.text = played_case(total, read, count, answer.rows.size(), readers_only);
    else if (read >= total)
        item.text = cat_format(Text::n_of_m_reacted, total, read);
    else if (mode() == Mode::reactions)
        item.text = reaction_case(total, read, std::max(count, total));
    else
        item.text = played_case(total, read, std::max(count, total), answer.rows.size(), readers_only);

    item.icon = total > 0 ? Icon::reacted : mode() == Mode::viewed ? Icon::seen : Icon::played;
    PopupMenuRichItem& rich = *item.rich;
    // The emoji itself stands in the row only when the message has a single kind of reaction; with
    // several kinds the text is left empty.
    rich.icon_text = total > 0 && state.tab_source.chips.size() == 1
                         ? std::string(state.tab_source.chips[0].first.view())
                         : std::string();
    rich.avatars.clear();
    for (size_t index = 0; index < std::min<size_t>(answer.rows.size(), 3); ++index)
        rich.avatars.push_back({answer.rows[index].peer_key, std::string(answer.rows[index].name.view())});
    item.submenu = user_items(answer, total);
    // With one person, picking the row acts like picking that person, as react_code_user is the
    // code of index 0. Without id_text it falls back to the full list if there are reactions, else
    // to no code.
    if (count == 1)
        item.id = !answer.rows[0].id_text.empty() ? react_code_user : total > 0 ? react_code_show_all : 0;
    else
        item.id = total > 0 ? react_code_show_all : 0;
    // PMF_PICKABLE_PARENT lets the row be chosen itself although it has a submenu. With nobody
    // listed it stays disabled.
    item.flags = count > 0 ? PMF_SEPARATOR | PMF_PICKABLE_PARENT : PMF_SEPARATOR | PMF_DISABLED;
}

// Does nothing until the answer is there, so an avatar that arrives first leaves the "loading"
// text alone.
void update_item() {
    if (!state.menu_item || !state.menu_answer)
        return;
    if (state.private_mode)
        update_private_item(*state.menu_item, *state.menu_answer);
    else
        update_group_item(*state.menu_item, *state.menu_answer);
}

// The flag is only ever raised, never cleared, so several handlers can share one and the caller
// must start it at false.
void take_avatar(const AvatarReady& avatar, bool& changed) {
    if (img_file_arrived(PictureKind::avatar, avatar.key, avatar.path)) {
        changed = true;
        app_pictures_arrived();
    }
}

void serve_avatars(bool& changed) {
    serve_records<AvatarReady>(*state.pump, [&](AvatarReady& avatar) {
        take_avatar(avatar, changed);
        return true;
    });
}

/// The menu's answer and the avatars are taken; everything else waits until the menu is closed. Every answer of
/// read dates is taken, as its list is read out of it: one that is not the menu's is dropped, as the main loop would.
void serve_popup(bool& changed) {
    serve_records<ReadDates>(*state.pump, [&](ReadDates& answer) {
        // The first matching answer wins. Chat and message must both match, since a late answer to
        // an earlier menu can still arrive while a new one is open.
        if (!state.menu_answer && state.menu_msg_id != 0 && answer.chat == state.current_dialog
            && answer.message == state.menu_msg_id) {
            state.menu_answer = std::move(answer.list);
            changed = true;
        }
        return true;
    });
    serve_avatars(changed);
}

/// True when the entries changed.
bool drain_port() {
    if (!state.pump)
        return false;
    bool changed = false;
    serve_popup(changed);
    return changed;
}

struct MenuDecision {
    ReadDatesQuery query;
    bool private_mode;
    Mode mode;
};

// Picks what to ask for, or nothing when the message gets no row. In a private chat only an own,
// read, recent message qualifies, and not with a bot or in saved messages. In a group, such a
// message asks for readers if the group is small; any other message is asked about only when it
// carries reactions.
std::optional<MenuDecision> decide(const CVChatMsg& message, int32_t read_max_id) {
    // An id up to read_max_id counts as read. The age limit is inclusive: a message sent 604'799
    // seconds ago still passes, one second older does not.
    const bool recent_own =
        message.is_outgoing() && message.id <= read_max_id && message.date + week_but_a_second >= time_now();
    const Mode played = message.flags.has(MessageFlag::voice)         ? Mode::listened
                        : message.flags.has(MessageFlag::round_video) ? Mode::watched
                                                                      : Mode::viewed;
    if (recent_own && state.kind == ChatKind::user) {
        if (state.chat_flags.has_any({RowFlag::bot, RowFlag::saved_messages}))
            return std::nullopt;
        return MenuDecision{ReadDatesQuery::readers, true, played};
    }
    if (!is_group_with_read_lists())
        return std::nullopt;
    const bool small = state.member_count <= largest_group_with_readers;
    if (recent_own && small) {
        const auto query = carries_reactions(message) ? static_cast<ReadDatesQuery>(3) : ReadDatesQuery::readers;
        return MenuDecision{query, false, played};
    }
    if (carries_reactions(message))
        return MenuDecision{ReadDatesQuery::reactions, false, Mode::reactions};
    return std::nullopt;
}

std::string longer(std::string a, std::string b) {
    return a.size() >= b.size() ? a : b;
}

// Adds the row in its loading state and fills in the live callback that completes it. If the
// message does not qualify or the request cannot be sent, items and live stay untouched and
// menu_item stays null, which tells reactwin_menu_choice that there is nothing to handle.
void reactwin_menu_add(const CVChatMsg& message, int32_t read_max_id, std::vector<PopupMenuItem>& items,
                       PopupMenuCallback& live) {
    reset_popup();
    // Ids of 0 and below are refused here, which keeps 0 free as the "no answer expected" mark in
    // menu_msg_id.
    if (state.current_dialog == no_dialog || !gui_has_worker() || message.id <= 0
        || message.flags.has(MessageFlag::service) || items.size() >= ReactionHooks::most_items)
        return;
    const std::optional<MenuDecision> decision = decide(message, read_max_id);
    if (!decision)
        return;
    state.pump.emplace();
    if (!session.send(ReadDatesWanted{.chat = state.current_dialog, .message = message.id, .query = decision->query})) {
        state.pump.reset();
        return;
    }
    state.menu_msg_id = message.id;
    state.private_mode = decision->private_mode;
    state.mode = to_underlying(decision->mode);
    state.tab_source = tabs_of(message);

    PopupMenuRichItem rich;
    if (state.private_mode) {
        // Reserves room for the longest likely text, because the row is rewritten while the menu
        // is open. 259'200 seconds are three days, so the sample takes the full date form instead
        // of "today" or "yesterday".
        rich.width_text = longer(reactwin_format_when(time_now() - 259'200),
                                 format_text("%s  %s", cat_text(Text::read), cat_text(Text::show_when)));
    } else {
        rich.width_text =
            longer(cat_format(Text::n_of_m_reacted, filler_count, filler_count), std::string(cat_text(nobody_text())));
        // Matches the limit of three avatars in update_group_item.
        rich.avatar_reserve = 3;
    }
    items.push_back({.text = std::string(cat_text(Text::loading)),
                     .icon = mode_icon(),
                     .flags = PMF_SEPARATOR | PMF_DISABLED,
                     .rich = std::move(rich)});
    // Points into the caller's vector. The vector must not grow, move its elements or be destroyed
    // while the menu is live, or the poll callback would write through a dangling pointer.
    state.menu_item = &items.back();
    live.signals = state.pump->signal();
    live.poll = [] {
        const bool changed = drain_port();
        if (changed)
            update_item();
        return changed;
    };
}

void open_chat_of(const ReactionUser& user) {
    if (!user.id_text.empty())
        session.send(OpenUser{.mode = OpenUserMode::chat, .user = std::string(user.id_text.view())});
}

// The target is stored before the action is posted, as the action carries no data of its own.
void aim_member_actions(const ReactionUser& user, int32_t msg_id) {
    state.target = user;
    state.target_msg_id = msg_id;
    state.target_dialog = state.current_dialog;
    reactions_post(ReactAction::member_actions);
}

/// For a row code of the answer's people; false when it is none of them.
bool take_row_code(int32_t code, const ReadDateList& answer, int32_t msg_id) {
    const auto count = static_cast<int32_t>(answer.rows.size());
    if (code >= react_code_user && code < react_code_user + count) {
        open_chat_of(reaction_user(answer.rows[code - react_code_user], ""));
        return true;
    }
    if (code >= react_code_delete && code < react_code_delete + count) {
        const ReadDateRow& row = answer.rows[code - react_code_delete];
        aim_member_actions(reaction_user(row, row.reaction.view()), msg_id);
        return true;
    }
    return false;
}

// Returns whether the code belonged to the row added here. Without such a row it leaves the state
// alone; otherwise the popup state is always cleared, even for a foreign code.
bool reactwin_menu_choice(int32_t code) {
    if (!state.menu_item)
        return false;
    bool taken = false;
    if (code == react_code_done) {
        taken = true;
    } else if (code == react_code_show_when) {
        reactions_post(ReactAction::read_prompt);
        taken = true;
    } else if (code == react_code_show_all && state.menu_answer) {
        // The list is prepared before reset_popup below, which frees the answer;
        // reactwin_prepare_list reads it during the call and does not keep the pointer.
        reactwin_prepare_list(state.menu_msg_id, "", state.menu_answer.get());
        taken = true;
    } else if (state.menu_answer) {
        taken = take_row_code(code, *state.menu_answer, state.menu_msg_id);
    }
    reset_popup(); // the events that were set aside go back to the head of the port
    return taken;
}

// Blocks until the answer is there or the time is up, and returns null in the latter case. Needs
// state.pump and menu_msg_id to be set. The signal can also fire for an avatar or a foreign
// answer, so the loop checks again and waits only for the rest: after a wake-up at 1 s, 2 s
// remain.
std::unique_ptr<ReadDateList> await_chip_answer(int32_t msg_id) {
    const Duration deadline = GetUpTime() + chip_answer_wait;
    bool changed = false;
    while (!state.menu_answer && GetUpTime() < deadline) {
        serve_popup(changed);
        if (!state.menu_answer)
            Wait(state.pump->signal(), deadline - GetUpTime());
    }
    (void)msg_id;
    return std::move(state.menu_answer);
}

// False means that the chip gets no popup by the rules of the chat or message. Once the request is
// tried the result is true, even if sending fails, the wait runs out or the list is empty, so true
// does not promise that a popup was shown.
bool reactwin_chip_popup(mui::Area& view, const CVChatMsg& message, int chip) {
    if (state.current_dialog == no_dialog || chip < 0 || !gui_has_worker() || std::ssize(message.reactions) <= chip)
        return false;
    if (state.kind == ChatKind::user || (state.kind == ChatKind::supergroup && state.chat_flags.has(RowFlag::broadcast))
        || state.chat_flags.has(RowFlag::direct_messages) || !message.flags.has(MessageFlag::can_list_reactions))
        return false;
    const ReactionEntry& entry = message.reactions[static_cast<size_t>(chip)];
    if (entry.count <= 0 || entry.emoji.empty())
        return false;

    reset_popup();
    state.tab_source = tabs_of(message);
    state.chip_emoji = entry.emoji.view();
    state.chip_count = entry.count;
    state.mode = to_underlying(Mode::reactions);
    state.pump.emplace();
    // Set before sending, so that an answer can only be this message's and the delete action keeps its id.
    state.menu_msg_id = message.id;
    if (!session.send(ReadDatesWanted{.chat = state.current_dialog,
                                      .message = message.id,
                                      .query = {ReadDatesQuery::reactions, ReadDatesQuery::filtered},
                                      .emoji = std::string(entry.emoji.view())})) {
        state.menu_msg_id = 0;
        state.pump.reset();
        return true;
    }
    std::unique_ptr<ReadDateList> answer = await_chip_answer(message.id);
    // With the id cleared, a second or late answer no longer matches.
    state.menu_msg_id = 0;
    state.pump.reset();
    if (!answer || answer->state != ReadDatesState::loaded || answer->rows.empty())
        return true;

    // The chip's own count is the total here, since the answer is filtered to its emoji. "Show
    // All" thus appears when this one reaction has more people than the rows show.
    const std::vector<PopupMenuItem> items = user_items(*answer, state.chip_count);
    state.pump.emplace();
    // The rows are complete by now, so the poll serves avatars alone and never touches the items;
    // answer stays a local that outlives the popup.
    const PopupMenuCallback live{.signals = state.pump->signal(), .poll = [] {
                                     bool changed = false;
                                     serve_avatars(changed);
                                     return changed;
                                 }};
    const int32_t code = PopupMenu_OpenWithCallback(view, items, live);
    state.pump.reset();
    // The null answer means that no readers are prepared: the list is opened filtered to this
    // emoji.
    if (code == react_code_show_all)
        reactwin_prepare_list(message.id, state.chip_emoji.view(), nullptr);
    else
        take_row_code(code, *answer, message.id);
    return true;
}

// The three hooks rely on each other through the shared state: take_choice only works on the row
// that add_items left in menu_item.
void install_hooks(const MainWindow& parts) {
    parts.chat_view->set(MUIA_ChatView_ReactionHooks, ReactionHooks{.add_items = reactwin_menu_add,
                                                                    .take_choice = reactwin_menu_choice,
                                                                    .chip_popup = reactwin_chip_popup});
}

} // namespace

// Compares local calendar days, not elapsed time: 23:50 seen at 00:10 is "yesterday" after only 20
// minutes. A day after today takes the date form as well.
std::string reactwin_format_when(UnixTime time) {
    const std::string clock = time_format_hm(time);
    const DayNumber day = time_local_day(time);
    const DayNumber today = time_local_day(time_now());
    if (day == today)
        return cat_format(Text::today_at, clock);
    if (day == today - 1)
        return cat_format(Text::yesterday_at, clock);
    return cat_format(Text::date_at, time_format_date(cat_text(Text::reaction_date_template), day), clock);
}

// Fills in the request and then posts the action that opens the list. The chat is copied into
// request_dialog, so the request keeps its chat if current_dialog changes later. state.mode must
// still be that of the popup, as request_played is derived from it.
void reactwin_prepare_list(int32_t msg_id, std::string_view filter, const ReadDateList* answer) {
    state.prepared_readers.reset();
    state.request_dialog = state.current_dialog;
    state.request_msg_id = msg_id;
    state.request_filter = filter;
    state.request_played = mode() == Mode::listened || mode() == Mode::watched;
    if (answer) {
        const auto reacted =
            std::ranges::count_if(answer->rows, [](const ReadDateRow& row) { return row.has_reaction; });
        const bool someone_read =
            std::ranges::any_of(answer->rows, [](const ReadDateRow& row) { return row.has_read; });
        // Readers get a list of their own only if it would add someone: 8 reads against 3 reacted
        // rows prepare one, 3 against 3 do not. It holds everybody with has_read, including those
        // who also reacted.
        if (answer->read_count > reacted && someone_read) {
            std::vector<ReactionUser> readers;
            for (const ReadDateRow& row : answer->rows) {
                if (row.has_read)
                    readers.push_back(reaction_user(row, ""));
            }
            state.prepared_readers = std::move(readers);
        }
    }
    reactions_post(ReactAction::open_list);
}

void register_reaction_popups(Registry& app) {
    on_main_window(app, install_hooks);
    // An answer that comes after its menu has closed.
    app.on<ReadDates>([](ReadDates&) {});
}
