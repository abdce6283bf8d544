#include "gui/features/admin_log/log_folding.h"

#include "base/format.h"
#include "core/catalog.h"
#include "gui/kit/composed_texts.h"
#include "texts/recent_actions.h"

#include <algorithm>
#include <utility>

namespace {

constexpr UnixTime quick_succession = 5; ///< Seconds between the first deletion of a run and any other.
constexpr size_t most_named_senders = 4;
constexpr size_t most_remembered_senders = 64;
constexpr char from_marker = '\x01';
constexpr char link_marker = '\x02';
constexpr std::string_view toggle_link = "tg://altoggle";

bool contains(const std::vector<uint32_t>& keys, uint32_t key) {
    return std::ranges::find(keys, key) != keys.end();
}

struct Run {
    LogGroup group;
    PeerKey actor = 0;
    UnixTime date = 0; ///< Of the entry that started it.
    bool stopped = false;
};

bool within(UnixTime a, UnixTime b) {
    return a != 0 && b != 0 && (a > b ? a - b : b - a) <= quick_succession;
}

/// When the event happened. The copy of a deleted message keeps the message's own date, so it takes its line's.
UnixTime event_date(std::span<const CVChatMsg* const> entries, size_t index) {
    const CVChatMsg& entry = *entries[index];
    if (entry.alog_flag == AdminLogKind::deleted_message && index > 0 && entries[index - 1]->alog_seq == entry.alog_seq)
        return entries[index - 1]->date;
    return entry.date;
}

std::string sender_id_of(const CVChatMsg& message) {
    return !message.alog_user_id.empty() ? std::string(message.alog_user_id.view())
                                         : format_text("%lu", static_cast<uint32_t>(message.sender));
}

std::string names_of_senders(std::span<const CVChatMsg* const> entries, const LogGroup& group) {
    std::vector<std::string> seen;
    std::vector<std::string_view> names;
    bool more = false;
    for (int32_t index = group.first; index <= group.last; ++index) {
        const CVChatMsg& entry = *entries[index];
        if (entry.alog_flag != AdminLogKind::deleted_message)
            continue;
        std::string id = sender_id_of(entry);
        if (std::ranges::find(seen, id) != seen.end())
            continue;
        if (seen.size() < most_remembered_senders)
            seen.push_back(std::move(id));
        if (names.size() < most_named_senders)
            names.push_back(entry.name);
        else
            more = true;
    }
    std::string text;
    for (const std::string_view name : names)
        text += text.empty() ? std::string(name) : ", " + std::string(name);
    if (more)
        text += ", ...";
    return text;
}

} // namespace

void LogGrouping::reset() {
    m_groups.clear();
    m_keys.clear();
}

const LogGroup* LogGrouping::starting_at(int32_t index) const {
    const auto found = std::ranges::find(m_groups, index, &LogGroup::first);
    return found == m_groups.end() ? nullptr : &*found;
}

void LogGrouping::compute(std::span<const CVChatMsg* const> entries) {
    const std::vector<uint32_t> previous_keys = std::exchange(m_keys, {});
    m_groups.clear();
    const auto store = [&](const Run& run) {
        if (run.group.count == 0 || m_groups.size() >= most_groups)
            return;
        m_groups.push_back(run.group);
        m_keys.push_back(run.group.key);
    };

    Run run;
    for (auto index = static_cast<int32_t>(entries.size()) - 1; index >= 0; --index) {
        const CVChatMsg& entry = *entries[index];
        if (entry.alog_flag == AdminLogKind::plain || entry.alog_flag == AdminLogKind::summary) {
            store(run);
            run = {};
            continue;
        }
        if (run.group.count != 0 && entry.alog_seq == run.group.key) {
            run.group.first = index;
            continue;
        }
        const UnixTime date = event_date(entries, index);
        if (run.group.last != -1 && entry.alog_actor == run.actor && within(date, run.date) && !run.stopped) {
            ++run.group.count;
            run.group.key = entry.alog_seq;
        } else {
            store(run);
            run = {
                .group = {.last = index, .key = entry.alog_seq, .count = 1}, .actor = entry.alog_actor, .date = date};
        }
        run.group.first = index;
        run.stopped = contains(previous_keys, entry.alog_seq);
    }
    store(run);
}

bool OpenedRuns::has(uint32_t key) const {
    return contains(m_keys, key);
}

void OpenedRuns::toggle(uint32_t key) {
    if (const auto found = std::ranges::find(m_keys, key); found != m_keys.end()) {
        *found = m_keys.back();
        m_keys.pop_back();
    } else if (m_keys.size() < most_keys) {
        m_keys.push_back(key);
    }
}

std::unique_ptr<CVChatMsg> gui_adminlog_group_line(std::span<const CVChatMsg* const> entries, const LogGroup& group,
                                                   int32_t group_index, bool expanded) {
    const CVChatMsg& event = *entries[group.first];
    const TextId pattern = group.count == 1 ? Text::log_run_deleted_one : Text::log_run_deleted_many;
    // The names come last, so that a name with braces in it cannot take another's place.
    std::string text = gui_fill_placeholder(cat_text(pattern), "{from}", std::string(1, from_marker));
    text = gui_fill_placeholder(text, "{count}", format_text("%ld", group.count));
    text = gui_fill_placeholder(text, "{link}", std::string(1, link_marker));
    text = gui_fill_placeholder(text, "{names}", names_of_senders(entries, group));

    std::string shown;
    std::vector<ChatMsgEntity> entities;
    const auto linked = [&](std::string_view part, std::string target) {
        const auto start = static_cast<uint16_t>(shown.size());
        shown += part;
        if (!target.empty())
            entities.push_back({.offset = start,
                                .length = static_cast<uint16_t>(part.size()),
                                .kind = EntityKind::text_url,
                                .target = std::move(target)});
    };
    for (const char c : text) {
        if (c == from_marker)
            linked(event.name, event.alog_user_id.empty() ? "" : format_text("tg://user?id=%s", event.alog_user_id));
        else if (c == link_marker)
            linked(cat_text(expanded ? Text::log_run_hide_all : Text::log_run_show_all), std::string(toggle_link));
        else
            shown += c;
    }
    auto line = wk_hist_chatmsg_new(log_summary_id_base + group_index, event.date, 0, MessageFlag::service, "", shown,
                                    std::move(entities));
    line->alog_flag = AdminLogKind::summary;
    line->alog_seq = group.key;
    return line;
}

LogDisplay gui_adminlog_fold(std::span<const CVChatMsg* const> entries, const LogGrouping& grouping,
                             const OpenedRuns& opened, bool searching) {
    LogDisplay display;
    const auto size = static_cast<int32_t>(entries.size());
    for (int32_t index = 0; index < size;) {
        const LogGroup* group = searching ? nullptr : grouping.starting_at(index);
        const bool folds = group && group->count >= shortest_folded_run && group->last > index && index + 1 < size
                           && entries[index]->alog_flag == AdminLogKind::deletion
                           && entries[index + 1]->alog_flag == AdminLogKind::deleted_message;
        if (!folds) {
            display.messages.push_back(entries[index++]);
            continue;
        }
        const auto group_index = static_cast<int32_t>(group - grouping.groups().data());
        const bool expanded = opened.has(group->key);
        std::unique_ptr<CVChatMsg> line = gui_adminlog_group_line(entries, *group, group_index, expanded);
        display.toggles.push_back({line->id, group->key});
        display.messages.push_back(line.get());
        display.made.push_back(std::move(line));
        if (expanded) {
            for (int32_t member = group->first; member <= group->last; ++member)
                display.messages.push_back(entries[member]);
        } else {
            const int32_t hidden = group->count - 1;
            const TextId label = hidden == 1 ? Text::log_run_show_more_one : Text::log_run_show_more_many;
            auto first = std::make_unique<CVChatMsg>(*entries[index + 1]);
            first->keyboard = KeyboardBlock{
                .rows = 1,
                .buttons = {{.kind = ButtonKind::callback,
                             .label = gui_fill_placeholder(cat_text(label), "{count}", format_text("%ld", hidden))}}};
            display.toggles.push_back({first->id, group->key});
            display.messages.push_back(first.get());
            display.made.push_back(std::move(first));
        }
        index = group->last + 1;
    }
    return display;
}

uint32_t gui_adminlog_run_key(const LogDisplay& display, int32_t message_id) {
    const auto found = std::ranges::find(display.toggles, message_id, &LogDisplay::Toggle::message_id);
    return found == display.toggles.end() ? 0 : found->key;
}
