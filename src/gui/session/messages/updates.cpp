// Changes to a part of a stored message: its views, reactions, comments and poll.

#include "gui/app/registry.h"
#include "gui/app/worker_link.h"
#include "gui/chat/view/chat_view.h"
#include "gui/session/chats/chats.h"
#include "gui/session/messages/parts.h"
#include "gui/session/messages/poll_merge.h"
#include "gui/session/shell/main_window_access.h"

#include <algorithm>

namespace {

// Called after the record itself has been changed. A chat that is not open has nothing on screen
// to lay out again, so there the changed record is enough.
void show_change(const FoundMessage& changed) {
    if (gui_is_current_chat(changed.chat))
        main_window().chat_view->call(MUIM_ChatView_RelayoutMessage, changed.record().get());
}

void update_views(WorkerMsg& event) {
    const auto stored = gui_msglist_find(event.a, event.b);
    // The exchange stores the new count and gives back the old one, so an event that repeats the
    // known count causes no new layout.
    if (stored && std::exchange(stored->record()->views, event.rc) != event.rc)
        show_change(*stored);
}

// The update is a message record of which the id, the reactions and one flag are used; text, date
// and the rest of the stored message stay as they are.
void update_reactions(WorkerMsg& event) {
    const CVChatMsg* update = event.data.get<CVChatMsg>();
    const auto stored = update ? gui_msglist_find(event.a, update->id) : std::nullopt;
    if (!stored)
        return;
    CVChatMsg& message = *stored->record();
    message.reactions = update->reactions;
    message.change_waits = false; // a reaction asked for has its answer
    // Set either way: an update without the flag takes it away from the stored message.
    message.flags.set(MessageFlag::can_list_reactions, update->flags.has(MessageFlag::can_list_reactions));
    show_change(*stored);
}

// Gives the count after an update that either replaces it or adds to it. A negative stored count
// is taken as 0 before adding: -1 with 1 added gives 1, and 5 gives 6. Without `replies` among the
// changes the old count stays, whatever the update holds.
int32_t reply_count_after(int32_t count, const CVChatMsg& update, Flags<CounterChange> changes) {
    if (!changes.has(CounterChange::replies))
        return count;
    return changes.has(CounterChange::add_replies) ? std::max(count, 0) + update.replies : update.replies;
}

// The row of an open thread keeps a count of its own, apart from the post's record. The thread id
// is compared because a place in the list can pass to another thread, whose title must not take
// this post's count.
void update_thread_title(DialogIndex chat, const CVChatMsg& update, Flags<CounterChange> changes) {
    ChatListRow* thread = gui_chat_row(chat);
    if (!thread || !gui_list_is_active(chat) || thread->thread_id != update.id)
        return;
    thread->thread_value = reply_count_after(thread->thread_value, update, changes);
    gui_comments_button_text(*thread);
    gui_row_changed(*thread);
    if (gui_is_current_chat(chat))
        gui_profile_row_update(*main_window().chat_header, chat);
}

void update_counters(WorkerMsg& event) {
    const CVChatMsg* update = event.data.get<CVChatMsg>();
    if (!update)
        return;
    const auto changes = Flags<CounterChange>::from_bits(event.b);
    // The bits tell which fields of the update mean anything; the others must not be copied.
    update_thread_title(event.a, *update, changes);

    // The thread's title is done by now, as it must follow even when the post itself is not loaded
    // in this chat.
    const auto stored = gui_msglist_find(event.a, update->id);
    if (!stored)
        return;
    CVChatMsg& post = *stored->record();
    post.replies = reply_count_after(post.replies, *update, changes);
    // The newest and the read id only move forward: with 120 stored, a late update that says 115
    // changes nothing.
    if (changes.has(CounterChange::max_id))
        post.replies_max_id = std::max(post.replies_max_id, update->replies_max_id);
    if (changes.has(CounterChange::read_id))
        post.replies_read_id = std::max(post.replies_read_id, update->replies_read_id);
    if (changes.has(CounterChange::repliers))
        post.repliers = update->repliers;
    show_change(*stored);
}

void update_poll(WorkerMsg& event) {
    const CVChatMsg* update = event.data.get<CVChatMsg>();
    if (!update || !update->poll)
        return;
    const auto has_the_poll = [update](const CVChatMsg& message) {
        return message.poll && message.poll->poll_id == update->poll->poll_id;
    };
    // The message id is tried first. When it finds nothing, or a message without this very poll,
    // the loaded messages are searched by poll id instead, so `stored` may end up in another chat
    // than `event.a`.
    auto stored = gui_msglist_find(event.a, update->id);
    if (!stored || !has_the_poll(*stored->record()))
        stored = gui_msglist_find_if(has_the_poll);
    if (!stored)
        return;
    // Merged into the stored poll instead of replacing it; both are present here, as has_the_poll
    // or the search by it has made sure.
    merge_poll_update(*stored->record()->poll, *update->poll);
    show_change(*stored);
}

} // namespace

void register_message_updates(Registry& app) {
    app.on_event(WEVT_VIEWS, update_views);
    app.on_event(WEVT_MSG_REACTIONS, update_reactions);
    app.on_event(WEVT_MSG_COUNTERS, update_counters);
    app.on_event(WEVT_POLL_UPDATE, update_poll);
}
