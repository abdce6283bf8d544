#pragma once

// Folding runs of quick deletions by one administrator into a summary line that expands and collapses.

#include "worker/protocol/chat_message.h"

#include <memory>
#include <span>
#include <vector>

/// The ids of the summary lines that the folding makes; log entries never come near them.
inline constexpr int32_t log_summary_id_base = 0x7FFF1000;

/// A run of deletion events, as indices into the loaded entries.
struct LogGroup {
    int32_t first = -1; ///< The event line of the run's first deletion.
    int32_t last = -1;
    uint32_t key = 0;  ///< The event key of its first deletion; it stays while more entries load.
    int32_t count = 0; ///< Deletion events.
};

/// The runs of the last computation, and the keys that they had, so that loading more keeps their keys.
class LogGrouping {
public:
    static constexpr size_t most_groups = 256;

    /// Entries are in log order, oldest first.
    void compute(std::span<const CVChatMsg* const> entries);
    /// Forgets the keys too, as when the log starts afresh.
    void reset();

    const std::vector<LogGroup>& groups() const { return m_groups; }
    const LogGroup* starting_at(int32_t index) const;

private:
    std::vector<LogGroup> m_groups;
    std::vector<uint32_t> m_keys;
};

/// Which runs the user has opened, by key.
class OpenedRuns {
public:
    static constexpr size_t most_keys = 256;

    bool has(uint32_t key) const;
    void toggle(uint32_t key);
    void clear() { m_keys.clear(); }

private:
    std::vector<uint32_t> m_keys;
};

/// What the view shows: the entries, with folded runs replaced by their summary line and the first deleted message,
/// which carries a button that opens the rest. `made` owns the records that were made for it.
struct LogDisplay {
    struct Toggle {
        int32_t message_id = 0;
        uint32_t key = 0;
    };

    std::vector<const CVChatMsg*> messages;
    std::vector<std::unique_ptr<CVChatMsg>> made;
    std::vector<Toggle> toggles; ///< The summary lines and opening buttons, and the runs they stand for.
};

/// Only runs of more than this many deletions are folded.
inline constexpr int32_t shortest_folded_run = 4;

/// With a search text nothing is folded.
LogDisplay gui_adminlog_fold(std::span<const CVChatMsg* const> entries, const LogGrouping& grouping,
                             const OpenedRuns& opened, bool searching);

/// "{from} deleted {count} messages from {names} ({link})." for a group, with links on the name and on the toggle.
std::unique_ptr<CVChatMsg> gui_adminlog_group_line(std::span<const CVChatMsg* const> entries, const LogGroup& group,
                                                   int32_t group_index, bool expanded);

/// The summary line or the opening button that a view action names, by the key of its run; 0 for none.
uint32_t gui_adminlog_run_key(const LogDisplay& display, int32_t message_id);
