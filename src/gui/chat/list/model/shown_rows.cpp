#include "gui/chat/list/model/shown_rows.h"

#include "gui/chat/list/matching.h"
#include "gui/chat/list/model/list_state.h"
#include "texts/chat_list.h"

#include <utility>

namespace {

int section_height(SectionKind kind, const ListMetrics& metrics) {
    switch (kind) {
    case SectionKind::pinned:
    case SectionKind::chats:
        return metrics.font_height + 2 * metrics.pad;
    case SectionKind::found_messages:
    case SectionKind::global_results:
        return metrics.font_height + metrics.pad;
    case SectionKind::letter:
        return metrics.scaled(29);
    default:
        return metrics.scaled(28);
    }
}

/// False when no chat is archived.
bool fill_archive_row(ChatListRow& archive, const RowStore& store) {
    archive = {};
    archive.id = archive_row_id;
    archive.title = cat_text(Text::archived_chats);
    int64_t unread = 0;
    bool any = false;
    bool has_room = true;
    for (const auto& row : store) {
        if (!row->has(RowFlag::archived))
            continue;
        unread += std::max(row->unread_count, 0);
        const std::string_view comma = std::exchange(any, true) ? ", " : "";
        has_room = has_room && archive.preview.size() + comma.size() + row->title.size() <= archive.preview.capacity;
        if (has_room)
            (archive.preview += comma) += row->title;
    }
    archive.unread_count = static_cast<int32_t>(std::min<int64_t>(unread, INT32_MAX));
    return any;
}

class RowSelection {
public:
    explicit RowSelection(ListState& list) : m_list(list) {}

    ShownRows build() && {
        if (m_list.mode == ChatListMode::chats)
            add_chat_list();
        else if (m_list.mode == ChatListMode::contacts)
            add_contacts();
        else if (m_list.mode == ChatListMode::picker)
            add_picker();
        else
            add_where([this](const ChatListRow& row) { return is_listed(row); });
        if (!m_shown.entries.empty())
            m_shown.height += m_list.metrics.pad;
        return std::move(m_shown);
    }

private:
    void add(ChatListRow& row) {
        const int height = m_list.metrics.row_height + (has_topic_line(row) ? m_list.metrics.forum_extra : 0);
        m_shown.entries.push_back({&row, m_shown.height, height});
        m_shown.height += height;
    }

    void start_section(SectionKind kind, char letter = 0) {
        if (m_shown.sections.size() == ShownRows::most_sections) {
            m_shown.sections.back().letter = letter;
            return;
        }
        const int height = section_height(kind, m_list.metrics);
        m_shown.sections.push_back({m_shown.count(), kind, letter, m_shown.height, height});
        m_shown.height += height;
    }

    /// Starts the section first, unless it is the current one.
    void add_under(std::optional<SectionKind> section, ChatListRow& row) {
        if (section && (m_shown.sections.empty() || m_shown.sections.back().kind != section))
            start_section(*section);
        add(row);
    }

    void add_where(auto is_wanted, std::optional<SectionKind> section = std::nullopt) {
        for (const auto& row : m_list.store) {
            if (is_wanted(*row))
                add_under(section, *row);
        }
    }

    /// The ordinary rows need a header only to set them off from special ones above.
    std::optional<SectionKind> after_other_section(SectionKind kind) const {
        return m_shown.sections.empty() ? std::nullopt : std::optional(kind);
    }

    /// Adds the store's row in place of a found one where there is one, and no row twice.
    void add_once(ChatListRow& found) {
        ChatListRow* stored = m_list.store.find(found.id);
        if (!m_shown.index_of(found.id))
            add(stored ? *stored : found);
    }

    bool matches_search(const ChatListRow& row) const {
        const bool by_username = m_list.mode == ChatListMode::info_panel || m_list.mode == ChatListMode::contacts;
        return title_matches(row, m_list.filter) || (by_username && username_matches(row, m_list.filter));
    }

    bool can_be_listed(const ChatListRow& row) const {
        return !row.has(RowFlag::thread_view) && !(m_list.mode == ChatListMode::chats && is_unjoined_channel(row));
    }

    bool is_listed(const ChatListRow& row) const {
        return can_be_listed(row) && (m_list.filter.empty() || !is_user_type_row(row)) && matches_search(row);
    }

    void add_chat_list() {
        const bool hides_rows = m_list.compact && m_list.hide_rows;
        if (!hides_rows)
            add_chats();
        if (!m_list.filter.empty() && !m_list.compact)
            add_found_chats();
        if (m_list.found_messages && (!m_list.filter.empty() || m_list.compact))
            add_found_messages();
    }

    void add_chats() {
        if (!m_list.filter.empty())
            add_where([this](const ChatListRow& row) { return is_listed(row); });
        else if (const ChatFolder* folder = m_list.custom_folder())
            add_custom_folder(*folder);
        else if (m_list.shows_folder(saved_messages_folder_id))
            add_where(
                [this](const ChatListRow& row) { return row.has(RowFlag::saved_messages) && can_be_listed(row); });
        else
            add_main_or_archive();
    }

    void add_custom_folder(const ChatFolder& folder) {
        for (const PeerKey peer : folder.chats.pinned) {
            ChatListRow* row = m_list.store.find_peer(peer);
            if (row && !m_shown.index_of(row->id))
                add_under(SectionKind::pinned, *row);
        }
        const auto belongs = [&, now = time_now()](const ChatListRow& row) {
            return can_be_listed(row) && !is_pinned_in(folder, row.peer_key) && matches_folder(row, folder, now);
        };
        add_where(belongs, after_other_section(SectionKind::chats));
    }

    void add_main_or_archive() {
        if (!m_list.folder && (fill_archive_row(m_list.archive_row, m_list.store) || m_list.show_archive))
            add(m_list.archive_row);
        const auto belongs = [this](const ChatListRow& row) {
            const bool has_own_folder = m_list.folder && row.has(RowFlag::saved_messages);
            const bool is_unused = row.has(RowFlag::direct_messages) && row.top_date == 0;
            return row.has(RowFlag::archived) == m_list.show_archive && !has_own_folder && !is_unused && is_listed(row);
        };
        // The archive's pinned chats arrive late, so the store may hold them anywhere.
        add_where([&](const ChatListRow& row) { return row.has(RowFlag::pinned) && belongs(row); },
                  SectionKind::pinned);
        add_where([&](const ChatListRow& row) { return !row.has(RowFlag::pinned) && belongs(row); },
                  after_other_section(SectionKind::chats));
    }

    void add_found_chats() {
        for (ChatListRow& found : m_list.found_chats) {
            if (found.has(RowFlag2::own_result))
                add_once(found);
        }
        for (ChatListRow& found : m_list.found_chats) {
            if (found.has(RowFlag2::own_result))
                continue;
            begin_results();
            add_under(SectionKind::global_results, found);
        }
    }

    void add_found_messages() {
        begin_results();
        start_section(SectionKind::found_messages);
        if (m_list.has_note_under_count()) {
            m_shown.sections.back().height += m_list.metrics.font_height;
            m_shown.height += m_list.metrics.font_height;
        }
        for (ChatListRow& found : m_list.found_messages->rows)
            add(found);
    }

    void begin_results() { m_shown.first_result = m_shown.first_result.value_or(m_shown.count()); }

    void add_contacts() {
        const bool has_letters = m_list.letter_index && m_list.filter.empty();
        for (const auto& row : m_list.store) {
            if (!matches_search(*row))
                continue;
            const char letter = index_letter(row->title);
            if (has_letters && (m_shown.sections.empty() || m_shown.sections.back().letter != letter))
                start_section(SectionKind::letter, letter);
            add(*row);
        }
        if (m_list.filter.empty())
            return;
        for (ChatListRow& found : m_list.found_chats)
            add_once(found);
    }

    void add_picker() {
        add_where([this](const ChatListRow& row) { return is_user_type_row(row) && is_listed(row); },
                  SectionKind::user_types);
        add_where([this](const ChatListRow& row) { return !is_user_type_row(row) && is_listed(row); },
                  after_other_section(SectionKind::users_and_groups));
        if (!m_list.multi_select || m_list.filter.empty())
            return;
        for (ChatListRow& found : m_list.found_chats) {
            const ChatListRow* stored = m_list.store.find(found.id);
            if (stored && matches_search(*stored))
                continue;
            if (stored)
                found.flags.set(RowFlag::chosen, stored->has(RowFlag::chosen));
            add_under(SectionKind::global_results, found);
        }
    }

    ListState& m_list;
    ShownRows m_shown;
};

} // namespace

ShownRows build_shown_rows(ListState& list) {
    return RowSelection(list).build();
}

std::optional<int> ShownRows::index_of(int32_t id) const {
    for (int index = 0; index < count(); ++index) {
        if (entries[index].row->id == id)
            return index;
    }
    return std::nullopt;
}

int ShownRows::first_below(int y) const {
    const auto ends_above = [y](const Entry& entry) { return entry.top + entry.height <= y; };
    return static_cast<int>(std::partition_point(entries.begin(), entries.end(), ends_above) - entries.begin());
}

std::optional<int> ShownRows::index_at(int y) const {
    const int index = first_below(y);
    return index < count() && entries[index].top <= y ? std::optional(index) : std::nullopt;
}
