#pragma once

// The account's sessions on other devices, ending them, the periods after which unused sessions and the unused
// account end, the name this device goes by, and logging out.

#include "worker/protocol/seam.h"

#include <memory>
#include <string>

struct SessionList;

/// Asks for the account's sessions. -> Sessions.
struct SessionsWanted {
    static constexpr SeamBinding binding{WCMD_GET_SESSIONS};

    static constexpr SeamFields<SessionsWanted> fields{};
};

struct Sessions {
    static constexpr SeamBinding binding{WEVT_SESSIONS};

    int32_t rc = 0;
    std::unique_ptr<SessionList> list; ///< Null when the request failed.

    static constexpr SeamFields fields{in_rc(&Sessions::rc), attached(&Sessions::list)};
};

/// Ends one session, or with hash 0 every other one. -> SessionEnded, then Sessions.
struct EndSession {
    static constexpr SeamBinding binding{WCMD_RESET_SESSION};

    uint64_t hash = 0;

    void write(WorkerMsg& command) const;
};

/// After how many days an unused session ends. -> SessionEnded.
struct SetSessionTtl {
    static constexpr SeamBinding binding{WCMD_SET_SESSION_TTL};

    int32_t days = 0;

    static constexpr SeamFields fields{in_a(&SetSessionTtl::days)};
};

/// Answers EndSession and SetSessionTtl.
struct SessionEnded {
    static constexpr SeamBinding binding{WEVT_SESSION_RESET};

    int32_t rc = 0;
    std::string error;

    static constexpr SeamFields fields{in_rc(&SessionEnded::rc), in_text(&SessionEnded::error)};
};

/// The device model that the next connection announces. No answer.
struct SetDeviceName {
    static constexpr SeamBinding binding{WCMD_SET_DEVICE_NAME};

    std::string name;

    static constexpr SeamFields fields{in_text(&SetDeviceName::name)};
};

/// Ends this session and removes the local files. -> WEVT_LOGGED_OUT.
struct LogOut {
    static constexpr SeamBinding binding{WCMD_LOGOUT};

    static constexpr SeamFields<LogOut> fields{};
};

/// Asks after how many days an unused account is deleted. -> AccountTtl.
struct AccountTtlWanted {
    static constexpr SeamBinding binding{WCMD_GET_ACCOUNT_TTL};

    int32_t tag = 0; ///< Comes back in the answer.

    static constexpr SeamFields fields{in_b(&AccountTtlWanted::tag)};
};

struct SetAccountTtl {
    static constexpr SeamBinding binding{WCMD_SET_ACCOUNT_TTL};

    int32_t days = 0;
    int32_t tag = 0;

    static constexpr SeamFields fields{in_a(&SetAccountTtl::days), in_b(&SetAccountTtl::tag)};
};

/// Answers AccountTtlWanted and SetAccountTtl; after a refused change, the days that were asked for.
struct AccountTtl {
    static constexpr SeamBinding binding{WEVT_ACCOUNT_TTL};

    int32_t days = 0;
    int32_t tag = 0; ///< As sent.
    int32_t rc = 0;
    std::string error; ///< The service's name for a refusal; empty on success or without an answer.

    static constexpr SeamFields fields{in_a(&AccountTtl::days), in_b(&AccountTtl::tag), in_rc(&AccountTtl::rc),
                                       in_text(&AccountTtl::error)};
};
