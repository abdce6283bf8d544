// What the service says when the account boosts a chat: that it boosts it already, that it needs Premium, or which of
// its slots it could take from other chats; "Reassign boost" lists those slots and moves the ticked ones.

#include "base/format.h"
#include "core/catalog.h"
#include "core/service_settings.h"
#include "gui/app/registry.h"
#include "gui/features/group_settings/boosts/boost_window.h"
#include "gui/features/group_settings/group_settings.h"
#include "gui/kit/external.h"
#include "gui/kit/formats.h"
#include "gui/kit/window_kit.h"
#include "gui/session/account/account.h"
#include "gui/session/chats/chats.h"
#include "platform/desktop/mui/timer.h"
#include "texts/boosts.h"
#include "worker/protocol/administration.h"
#include "worker/protocol/published.h"
#include "worker/protocol/records/boosts.h"

#include <algorithm>

namespace {

constexpr Duration tick_period = std::chrono::seconds(1);
// Counted in bytes of the service's error text; a shorter text is used whole.
constexpr size_t most_error = 95;
/// "Learn more" about Premium, on the service's own site.
constexpr std::string_view premium_page = "premium";

// What the one reassign window shows. The window is built at first use and used again later, while
// `record`, `order` and `ticked` belong to one answer and are set together by show_slots and
// cleared together by gui_close_boost_window. Handlers take a null record to mean that there is no
// list to act on.
struct {
    mui::Window* window = nullptr;
    ListPanel* list = nullptr;
    PanelButton* buttons = nullptr;
    mui::Timer timer;
    std::unique_ptr<BoostSlotList> record;
    std::vector<size_t> order; ///< Of the slots as listed.
    std::vector<bool> ticked;  ///< By slot.
    // Rows above the first slot. Subtracting it turns a list row into a position in `order`, and
    // adding it does the reverse.
    int32_t first_slot_row = 0;
} state;

void build_window() {
    state.window = add_dialog(
        {.title = Text::boosts_reassign_title, .id = "CVRB", .width = 25, .height = 50, .close_id = RID_REASSIGN_CLOSE},
        list_row(state.list, mui::when(MUIA_ListPanel_EventCount, raises(RID_REASSIGN_ENTRY))),
        button_row(state.buttons, {Text::cancel_button}, RID_REASSIGN_BUTTONS));
}

// A chat without a row counts as no channel, so the texts for groups are used for it.
bool is_channel(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    return row && row->kind == PeerKind::channel && row->has(RowFlag::broadcast);
}

std::string title_of(DialogIndex chat) {
    const ChatListRow* row = gui_chat_row(chat);
    return row ? std::string(row->title.view()) : std::string();
}

/// "1 second", "%ld seconds", "%ld minutes", "%ld hours" or "%ld days", each unit up to twice the next.
std::string wait_text(int64_t seconds) {
    // Zero and negative waits also read as one second.
    if (seconds <= 1)
        return std::string(cat_text(Text::boosts_one_second));
    // Each unit starts at two of its own, so the texts never need a singular: 119 gives 119
    // seconds, 120 gives 2 minutes, 7199 gives 119 minutes and 7200 gives 2 hours. Divisions round
    // down, so 179 seconds also reads as 2 minutes.
    if (seconds < 120)
        return cat_format(Text::boosts_seconds, static_cast<int32_t>(seconds));
    if (seconds < 7'200)
        return cat_format(Text::boosts_minutes, static_cast<int32_t>(seconds / 60));
    if (seconds < 172'800)
        return cat_format(Text::boosts_hours, static_cast<int32_t>(seconds / 3'600));
    return cat_format(Text::boosts_days, static_cast<int32_t>(seconds / 86'400));
}

int32_t count_ticked() {
    return static_cast<int32_t>(std::ranges::count(state.ticked, true));
}

// Button 0 is "Reassign" while something is ticked and "Cancel" otherwise. buttons_pressed relies
// on the same rule, so this has to run after each change of the ticks.
void gui_boost_update_buttons() {
    if (count_ticked() > 0)
        state.buttons->set(MUIA_PanelButton_Labels,
                           PanelLabels{cat_text(Text::boosts_reassign), cat_text(Text::cancel_button)});
    else
        state.buttons->set(MUIA_PanelButton_Labels, PanelLabels{cat_text(Text::cancel_button)});
}

// Switching on a running timer does nothing, so a refill does not restart the period. The timer
// only raises an id; the work is done in tick().
void gui_boost_list_timer(bool on) {
    if (!on)
        state.timer.stop();
    else if (!state.timer.is_running())
        state.timer.start(tick_period, [] { app_return_id(RID_REASSIGN_TICK); });
}

// `keep` is true only after reassign_ticked has handed over a new request, and
// gui_boost_request_done is then left out. Cancel and the close gadget pass false. References into
// the record end here.
void gui_close_boost_window(bool keep) {
    gui_boost_list_timer(false);
    close_dialog(state.window);
    state.record.reset();
    state.order.clear();
    state.ticked.clear();
    if (!keep)
        gui_boost_request_done();
}

// `slot` is an index into the record, not a row of the list. A slot that still counts down is
// drawn dimmed.
ListFlags slot_flags(size_t slot, bool counting) {
    return (counting ? PersonFlag::dimmed : 0) | (state.ticked[slot] ? PersonFlag::ticked : 0);
}

/// Sends the ticked slots for the chat of the list, and keeps the notice that the answer shows.
void gui_send_boost_reassign(const BoostSlotList& record, std::span<const int32_t> slots, int32_t groups,
                             int32_t channels) {
    // Counts chats, not slots. Two slots from the same group give a count of 2 with one source, so
    // the notice joins the text for many boosts with the text for one group.
    const int32_t sources = groups + channels;
    const TextId source =
        groups == 0     ? (sources == 1 ? Text::boosts_from_channel : Text::boosts_from_channels)
        : channels == 0 ? (sources == 1 ? Text::boosts_from_group : Text::boosts_from_groups)
                        : (sources == 1 ? Text::boosts_from_group_or_channel : Text::boosts_from_groups_and_channels);
    const auto count = static_cast<int32_t>(slots.size());
    // The notice is set before the request goes out, and replaced with an empty one if sending
    // fails, so that it cannot turn up after some other request.
    gui_boost_notice_after(cat_format(count == 1 ? Text::boosts_reassigned_one : Text::boosts_reassigned_many, count,
                                      cat_format(source, sources)));
    // `slots` only looks at the caller's memory, which in one_slot is a local variable; the vector
    // gives the request its own copy.
    if (!gui_boost_send(record.dialog, std::vector(slots.begin(), slots.end())))
        gui_boost_notice_after({});
}

/// The ticked slots' numbers, and how many distinct groups and channels they come from.
void reassign_ticked() {
    // Needs a record, and `ticked` as long as its slots; buttons_pressed checks the first and
    // show_slots sees to the second.
    const BoostSlotList& record = *state.record;
    std::vector<int32_t> numbers;
    std::vector<PeerKey> sources;
    int32_t groups = 0;
    int32_t channels = 0;
    for (size_t slot = 0; slot < record.slots.size(); ++slot) {
        if (!state.ticked[slot])
            continue;
        const BoostSlotList::Slot& chosen = record.slots[slot];
        numbers.push_back(chosen.number);
        // A free slot is sent but has no source chat, and a chat seen before is not counted again.
        // Two ticked slots from one group and a free one give three numbers, one group and no
        // channels.
        if (!chosen.occupied || std::ranges::count(sources, chosen.peer_key) != 0)
            continue;
        sources.push_back(chosen.peer_key);
        ++(chosen.is_group ? groups : channels);
    }
    gui_send_boost_reassign(record, numbers, groups, channels);
}

void fill_list() {
    const BoostSlotList& record = *state.record;
    const UnixTime now = worker_server_time();
    const ListRefill refill(*state.list);
    const int32_t gift = record.boosts_per_gift;
    const std::string offer = cat_format(gift == 1 ? Text::boosts_gift_for_one : Text::boosts_gift_for_many, gift);
    state.list->call(
        MUIM_ListPanel_AddEntry,
        note_row(cat_format(Text::boosts_reassign_intro, title_of(record.dialog), offer), NoteFlag::plain));
    // Read after the intro has been added and before the first slot, so it stays right if more
    // rows are put above the slots.
    state.first_slot_row = state.list->count();
    bool counting = false;
    for (const size_t slot : state.order) {
        const BoostSlotList::Slot& each = record.slots[slot];
        const BoostExpiryText expiry = gui_boost_expiry_text(each.expires, each.cooldown_end, now);
        // One slot that counts down is enough to keep the timer running for the list.
        counting |= expiry.counting_down;
        state.list->call(MUIM_ListPanel_AddEntry, {.kind = ListKind::person,
                                                   .data = each.peer_key,
                                                   .flags = slot_flags(slot, expiry.counting_down),
                                                   .text = each.name.view(),
                                                   .text2 = expiry.text});
    }
    gui_boost_list_timer(counting);
}

// Takes over the record and starts with nothing ticked. The order of steps matters: the buttons
// read the ticks, and fill_list reads the record, the ticks and the sorted order.
void show_slots(std::unique_ptr<BoostSlotList> record) {
    if (!state.window)
        build_window();
    state.record = std::move(record);
    const UnixTime now = worker_server_time();
    const auto& slots = state.record->slots;
    state.ticked.assign(slots.size(), false);
    state.order.resize(slots.size());
    for (size_t slot = 0; slot < slots.size(); ++slot)
        state.order[slot] = slot;
    // Those that wait longest last; those free longest first.
    const auto key = [&](size_t slot) {
        // Slots that wait keep their end time as the key, and the minus sign moves free ones ahead
        // of them. With now at 1000, slots that end at 1300 and 1100 come as 1100, then 1300,
        // after the free ones.
        const int64_t free_at = slots[slot].cooldown_end;
        return free_at > now ? free_at : -free_at;
    };
    // Stable, so slots with equal keys stay in the order in which they came. Only the indices are
    // sorted; the record and `ticked` keep their own order.
    std::ranges::stable_sort(state.order, {}, key);
    gui_boost_update_buttons();
    fill_list();
    open_over(gui_boost_window(), [] { open_dialog(state.window, state.list); });
}

// With a single slot there is little to choose: a waiting one gives a message, one in use by
// another chat gives a question, and only a free one opens the list.
void one_slot(std::unique_ptr<BoostSlotList> record, bool channel) {
    const BoostSlotList::Slot& slot = record->slots.front();
    const UnixTime now = worker_server_time();
    if (slot.cooldown_end > now) {
        const TextId text = channel ? Text::boosts_wait_channel : Text::boosts_wait_group;
        gui_boost_message(Text::boosts_too_often, cat_format(text, wait_text(slot.cooldown_end - now)));
        return;
    }
    if (slot.occupied) {
        const std::string question =
            cat_format(Text::boosts_replace_question, slot.name.view(), title_of(record->dialog));
        // Any answer but 1, the first button, leaves the boost where it is. The record still
        // belongs to this function, so it lives on while the question is open, and state.record
        // plays no part.
        if (gui_boost_message(Text::boosts_reassign_title, question, cat_text(Text::boosts_buttons_replace)) != 1)
            return;
        const int32_t number = slot.number;
        gui_send_boost_reassign(*record, std::span(&number, 1), slot.is_group ? 1 : 0, slot.is_group ? 0 : 1);
        return;
    }
    show_slots(std::move(record));
}

void no_slots(const BoostSlotList& record, bool channel) {
    const ChatListRow* own = gui_own_row();
    const int32_t count = record.boosts_per_gift;
    // An account whose own row is not there is treated as one without Premium.
    if (own && own->has(RowFlag::premium)) {
        if (count == 0)
            gui_boost_message(Text::boosts_gifted_premium,
                              cat_text(channel ? Text::boosts_gifted_channels : Text::boosts_gifted_groups));
        else
            gui_boost_message(Text::boosts_more_needed,
                              cat_format(count == 1 ? Text::boosts_gift_one : Text::boosts_gift_many,
                                         title_of(record.dialog), count));
        return;
    }
    const TextId text = channel ? Text::boosts_premium_channels : Text::boosts_premium_groups;
    if (gui_boost_message(Text::boosts_premium_needed, cat_text(text), cat_text(Text::boosts_buttons_yes_cancel)) == 1)
        open_url(format_text("https://%s/%s", service_settings().link_host(), premium_page));
}

void take_boosts(BoostSlots& answer) {
    // Comes before every return below, so the request is also marked as done after an error or an
    // answer without a record.
    gui_boost_request_done();
    std::unique_ptr<BoostSlotList> record = std::move(answer.slots);
    if (answer.rc != 0 || !record) {
        // A result of 0 without a record ends without any notice.
        if (answer.rc != 0)
            gui_boost_notice_set(cat_format(Text::boosts_error, std::string_view(answer.error).substr(0, most_error)));
        return;
    }
    const bool channel = is_channel(record->dialog);
    switch (record->state) {
    case BoostSlotList::State::all_here:
        if (record->boosts_per_gift == 0)
            gui_boost_message(Text::boosts_already_boosted,
                              cat_text(channel ? Text::boosts_already_channel : Text::boosts_already_group));
        else
            gui_boost_message(
                Text::boosts_more_needed,
                cat_format(record->boosts_per_gift == 1 ? Text::boosts_again_one : Text::boosts_again_many,
                           title_of(record->dialog), record->boosts_per_gift));
        return;
    case BoostSlotList::State::no_slots:
        return no_slots(*record, channel);
    // One slot goes to one_slot, more go to the list, and an empty list shows nothing.
    case BoostSlotList::State::listed:
        if (record->slots.size() == 1)
            return one_slot(std::move(record), channel);
        if (!record->slots.empty())
            show_slots(std::move(record));
        return;
    }
}

void slot_clicked() {
    if (!state.record)
        return;
    const int32_t position = state.list->get(MUIA_ListPanel_EventEntry) - state.first_slot_row;
    // A click on the intro gives a negative position. With one row above the slots, row 3 is
    // position 2, and order[2] names the slot.
    if (position < 0 || position >= std::ssize(state.order))
        return;
    const size_t slot = state.order[static_cast<size_t>(position)];
    const BoostSlotList::Slot& each = state.record->slots[slot];
    const UnixTime now = worker_server_time();
    // A slot that still waits cannot be ticked; the click only explains why. So whatever is ticked
    // had finished its wait when it was clicked.
    if (each.cooldown_end > now) {
        const int32_t needed = state.record->boosts_per_gift;
        state.list->set(MUIA_ListPanel_InfoText,
                        cat_format(needed == 1 ? Text::boosts_wait_one : Text::boosts_wait_many, needed));
        return;
    }
    state.ticked[slot] = !state.ticked[slot];
    const BoostExpiryText expiry = gui_boost_expiry_text(each.expires, each.cooldown_end, now);
    // Rewrites just this row. `counting` is false because the test above has ruled out a wait.
    state.list->call(MUIM_ListPanel_SetFlags, state.first_slot_row + position, slot_flags(slot, false),
                     std::string_view(expiry.text));
    gui_boost_update_buttons();
}

void tick() {
    if (!state.record)
        return gui_boost_list_timer(false);
    const UnixTime now = worker_server_time();
    bool counting = false;
    for (size_t position = 0; position < state.order.size(); ++position) {
        const size_t slot = state.order[position];
        const BoostSlotList::Slot& each = state.record->slots[slot];
        // Slots whose wait is over are left alone. The test is strict, so a slot that ends in this
        // very second still has its row written again.
        if (each.cooldown_end < now)
            continue;
        const BoostExpiryText expiry = gui_boost_expiry_text(each.expires, each.cooldown_end, now);
        counting |= expiry.counting_down;
        state.list->call(MUIM_ListPanel_SetFlags, state.first_slot_row + static_cast<int32_t>(position),
                         slot_flags(slot, expiry.counting_down), std::string_view(expiry.text));
    }
    // The timer ends itself once nothing counts down; fill_list starts it again for the next list.
    if (!counting)
        gui_boost_list_timer(false);
}

void buttons_pressed() {
    // Value 0 alone is not enough, because with nothing ticked button 0 is "Cancel".
    if (state.record && count_ticked() > 0 && state.buttons->get(MUIA_PanelButton_Value) == 0) {
        // Must come before the window closes, which frees the record and clears the ticks.
        reassign_ticked();
        return gui_close_boost_window(true);
    }
    gui_close_boost_window(false);
}

} // namespace

void register_boost_reassign(Registry& app) {
    app.owns(state);
    app.on(settings_chat_changed, [](DialogIndex) {
        if (is_open(state.window))
            close_dialog(state.window);
    });
    app.on_id(RID_REASSIGN_ENTRY, slot_clicked);
    app.on_id(RID_REASSIGN_BUTTONS, buttons_pressed);
    // The close gadget acts as "Cancel": nothing is sent and the ticks are lost.
    app.on_id(RID_REASSIGN_CLOSE, [] { gui_close_boost_window(false); });
    app.on_id(RID_REASSIGN_TICK, tick);
    app.on<BoostSlots>(take_boosts);
}
