#pragma once

// What the files of the script commands share: a command's context, the commands that wait for an answer, and the
// helpers that read their arguments and fill their variables.

#include "integration/scripting/commands.h"

#include <array>
#include <optional>

namespace rexx_command_parts {

inline constexpr int32_t failure_rc = 10;
inline constexpr int32_t no_memory_rc = 20;

using Arguments = std::vector<ArgValue>;

struct Context {
    std::unique_ptr<RexxMsg>& msg;
    const Arguments& args;
    std::string& result;
    std::string_view& error;
};

enum class SlotKind : uint8_t { free = 0, worker = 1, upload = 2 };

struct PendingSlot {
    SlotKind kind = SlotKind::free;
    ScriptOp request = ScriptOp::send;
    uint32_t sequence = 0;
    DialogIndex dialog = no_dialog;
    std::unique_ptr<RexxMsg> msg;
    std::string stem;
};

struct CommandState {
    RexxHostHooks hooks;
    std::array<PendingSlot, rexx_pending_slots> pending;
    uint32_t sequence = 0;
    bool busy = false; ///< The program waits for the user's answer to a question.
};

extern CommandState state;

const ArgValue& arg(const Context& context, size_t index);
std::string stem_name(std::string_view given);
void set_item(RexxMsg& msg, std::string_view stem, std::string_view row, std::string_view item, std::string value);
bool is_locked();
bool is_muted(const ChatListRow& row);
std::string shortcode_title(const ChatListRow& row);
std::optional<size_t> take_slot(SlotKind kind, std::unique_ptr<RexxMsg>& msg);
void free_slot(PendingSlot& slot);
int32_t post_request(Context& context, ScriptOp request, const ScriptRequest& block, std::string_view stem);
/// Resolves the CHAT argument, or fails the command with its error.
std::optional<DialogIndex> chat_argument(Context& context, size_t index);

/// Calls `visit` for each row of the chat list that scripts see, until it returns false.
template <typename Visit>
void each_row(Visit visit) {
    if (!state.hooks.chat_by_index)
        return;
    for (int32_t position = 0;; ++position) {
        const ChatListRow* row = state.hooks.chat_by_index(position);
        if (!row)
            return;
        if (row->has(RowFlag2::saved_subchat))
            continue;
        if (!visit(*row))
            return;
    }
}

// The commands (command_table.cpp)
int32_t run_command(std::unique_ptr<RexxMsg>& msg, std::string_view& error, std::string& result);

} // namespace rexx_command_parts
