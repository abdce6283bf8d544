#pragma once

// What a script asks of the worker through the program's port, and the answer that goes back to it. The operation
// and the answer's rc are the port's own numbers: scripts read them as they stand.

#include "worker/protocol/scripts.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// -> ScriptAnswer with the same tag.
struct ScriptAsked {
    static constexpr SeamBinding binding{WCMD_SCRIPT_REQUEST};

    ScriptOp operation = ScriptOp::send;
    uint32_t tag = 0; ///< The port's number for the waiting script.
    ScriptRequest request;

    static constexpr SeamFields fields{in_a(&ScriptAsked::operation), in_b(&ScriptAsked::tag),
                                       attached(&ScriptAsked::request)};
};

struct ScriptAnswer {
    static constexpr SeamBinding binding{WEVT_SCRIPT_REPLY};

    uint32_t tag = 0;
    int32_t rc = 0;                         ///< The script's result: 0, script_error or the service's error.
    std::string text;                       ///< The error, or the number of rows.
    std::unique_ptr<ScriptHistory> history; ///< Of ScriptOp::history.
    std::unique_ptr<UserList> users;        ///< Of ScriptOp::contacts.

    static ScriptAnswer read(WorkerMsg& event);
};
