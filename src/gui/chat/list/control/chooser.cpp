/*
 * Carries out the choice of a row, whether it comes by click, key or attribute, and announces the
 * outcome as attributes set on the list object. Row indexes meet in choose(), which treats the
 * archive row, search results and chats differently. Marks of a multiple choice are counted in the
 * store, while a found chat is a separate copy whose mark has to be kept equal. Toggling a mark
 * ends in report_marks(), whose attribute dispatch() ties to selected_count and
 * take_selected_count().
 */
#include "gui/chat/list/control/chooser.h"

#include "gui/chat/common/report_counter.h"

void RowChooser::dispatch(mui::Request& request) {
    request.watched(MUIA_ChatList_ActiveChat, m_list.active_chat, [this] { show_active_chat(); });
    request.field(MUIA_ChatList_SelectionChanged, m_list.selected_count, [this] { take_selected_count(); });
    request.watched(MUIA_ChatList_MultiSelect, m_list.multi_select, [this] { m_view.invalidate(); });
    request.setter(MUIA_ChatList_SelectFirst, [this](bool wanted) {
        if (!wanted)
            return;
        m_view.update_layout();
        choose(first_chat_index());
    });
    request.method(MUIM_ChatList_SelectStep, [this](SelectStep which) { step(which); });
    request.method(MUIM_ChatList_Deselect, [this](ChatListRow* row) { deselect(row); });
}

// The archive row, when shown, holds index 0 and pushes the chats to 1. An empty list gives 0,
// which choose() then drops for lack of a row.
int RowChooser::first_chat_index() const {
    return m_list.shown.row(0) == &m_list.archive_row ? 1 : 0;
}

// The order of the tests matters: a search result is picked even in a multiple choice list, and
// locked_choice holds back only rows that are neither the archive row nor a result.
void RowChooser::choose(int index) {
    const ChatListRow* row = m_list.shown.row(index);
    if (!row)
        return;
    if (m_list.is_archive_row(*row))
        m_object.set(MUIA_ChatList_ShowArchive, !m_list.show_archive);
    else if (m_list.shown.is_result(index))
        choose_result(index);
    else if (row->has(RowFlag::locked_choice))
        return;
    else if (m_list.multi_select)
        toggle_choice(index);
    else
        activate(index);
}

void RowChooser::choose_result(int index) {
    const ChatListRow& row = *m_list.shown.row(index);
    // Counted from the first result, so with first_result 5 a click on row 7 stores 2.
    // move_cursor() adds the two up again.
    m_list.selected_result = index - *m_list.shown.first_result;
    // Chat and message are set before the counter is raised, so that whoever answers the counter
    // reads the pair belonging to this pick.
    m_object.set_quietly(MUIA_ChatList_ResultChat, row.id);
    m_object.set_quietly(MUIA_ChatList_ResultMessage, row.top_message_id);
    m_view.reveal_row(index);
    m_view.repaint();
    raise_counter(m_object, MUIA_ChatList_ResultPicked);
}

void RowChooser::activate(int index) {
    const int32_t id = m_list.shown.row(index)->id;
    if (std::exchange(m_list.selected_result, std::nullopt))
        m_view.repaint();
    m_view.reveal_row(index);
    // In these two modes choosing the active chat again sets the attribute once more; elsewhere a
    // repeated choice only reveals the row.
    const bool repeats_choice = m_list.mode == ChatListMode::short_list || m_list.mode == ChatListMode::contacts;
    if (id != m_list.active_chat || repeats_choice)
        m_object.set(MUIA_ChatList_ActiveChat, id);
}

void RowChooser::toggle_choice(int index) {
    ChatListRow& row = *m_list.shown.row(index);
    const bool is_found = m_list.is_found_chat(row);
    if (!is_found && row.has(RowFlag2::not_pickable)) {
        m_object.set_quietly(MUIA_ChatList_NotPickableChat, row.id);
        return raise_counter(m_object, MUIA_ChatList_NotPickable);
    }
    m_view.reveal_row(index);
    if (!is_found)
        return toggle_mark(row);

    // A choice has to outlast the search that found its row.
    ChatListRow* stored = m_list.store.find(row.id);
    if (!stored) {
        stored = &m_list.store.append(std::make_unique<ChatListRow>(row));
        // The copy starts unmarked because toggle_mark() below flips it: a newly stored chat goes
        // from clear to chosen.
        stored->flags.clear(RowFlag::chosen);
    }
    // The found row takes the value the stored row is about to get, so this has to run before the
    // toggle.
    row.flags.set(RowFlag::chosen, !stored->has(RowFlag::chosen));
    m_view.invalidate();
    toggle_mark(*stored);
}

void RowChooser::toggle_mark(ChatListRow& row) {
    row.flags.toggle(RowFlag::chosen);
    report_marks();
}

// Recounts the whole store instead of adjusting a number. Found copies are not counted, so a chat
// present in both places counts once.
void RowChooser::report_marks() {
    const auto count = std::count_if(m_list.store.begin(), m_list.store.end(),
                                     [](const auto& row) { return row->has(RowFlag::chosen); });
    m_object.set(MUIA_ChatList_SelectionChanged, static_cast<int32_t>(count));
}

void RowChooser::take_selected_count() {
    // A count of zero set from outside thus clears the selection. When it comes from
    // report_marks(), no mark is left to clear.
    if (m_list.mode == ChatListMode::contacts && m_list.selected_count == 0) {
        for (const auto& row : m_list.store)
            row->flags.clear(RowFlag::chosen);
    }
    m_view.repaint();
}

void RowChooser::deselect(ChatListRow* row) {
    const auto stored =
        std::find_if(m_list.store.begin(), m_list.store.end(), [row](const auto& own) { return own.get() == row; });
    // The pointer is compared by address first and read only once the store is known to own it, so
    // a row already removed is ignored.
    if (stored == m_list.store.end() || !row->has(RowFlag::chosen))
        return;
    for (ChatListRow& found : m_list.found_chats) {
        if (found.id == row->id)
            found.flags.clear(RowFlag::chosen);
    }
    toggle_mark(*row);
}

void RowChooser::show_active_chat() {
    m_view.repaint();
    if (!m_object.is_shown())
        return;
    m_view.update_layout();
    // A picked search result stays in view while its chat opens.
    if (const std::optional<int> index = m_list.shown.index_of(m_list.active_chat); index && !m_list.selected_result)
        m_view.reveal_row(*index);
}

// Starts from the picked result if there is one, otherwise from the active chat: first_result 5
// and selected_result 2 with direction 1 lead to row 8. Without a start, down takes the first chat
// and up takes row 0, which is refused when the archive row is there. Running past the end is left
// to choose().
void RowChooser::move_cursor(int direction) {
    const ShownRows& shown = m_list.shown;
    const std::optional<int> start = m_list.selected_result && shown.first_result
                                         ? *shown.first_result + *m_list.selected_result
                                         : shown.index_of(m_list.active_chat);
    const int target = start ? *start + direction : direction > 0 ? first_chat_index() : 0;
    if (target >= first_chat_index())
        choose(target);
}

void RowChooser::step(SelectStep step) {
    if (m_list.mode != ChatListMode::chats)
        return;
    m_view.update_layout();
    const std::optional<int> current = m_list.shown.index_of(m_list.active_chat);
    // This target also stands for a step to the next chat when the active one is not shown; a step
    // to the previous one then does nothing.
    int target = first_chat_index();
    if (step == SelectStep::last)
        target = m_list.shown.count() - 1;
    else if (step != SelectStep::first && current)
        target = *current + to_underlying(step);
    else if (step == SelectStep::previous)
        return;
    // The last row of an empty list is -1 and fails the first test. The second keeps a step that
    // leads nowhere from choosing the active chat again.
    if (target >= first_chat_index() && target != current)
        choose(target);
}
