#pragma once

// What scripts ask of the worker. The texts of the answers are plain Latin-1 with ":name:" for each emoji.

#include "base/fixed_text.h"
#include "worker/protocol/keys.h"

enum class ScriptOp : int32_t { send = 1, history = 2, contacts = 3 };

/// The rc for an unknown chat or operation.
inline constexpr int32_t script_error = 10;

struct ScriptRequest {
    DialogIndex dialog = no_dialog;
    int32_t reply_id = 0;
    int32_t count = 0; ///< Of history messages: 20 when not positive, at most 100.
    FixedText<4096> text;
};

struct ScriptMessage {
    int32_t id = 0;
    UnixTime date = 0;
    bool outgoing = false;
    FixedText<96> sender;
    int64_t sender_id = 0;
    FixedText<1024> text;
};

struct ScriptHistory {
    std::vector<ScriptMessage> messages; ///< Oldest first.
};

struct UserListRow {
    int64_t id = 0;
    bool online = false;
    FixedText<96> name;
    FixedText<48> username;
    FixedText<24> phone;
};

struct UserList {
    std::vector<UserListRow> rows;
};
