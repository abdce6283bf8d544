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

    void write(WorkerMsg& command) const;
};

struct Sessions {
    static constexpr SeamBinding binding{WEVT_SESSIONS};

    int32_t rc = 0;
    std::unique_ptr<SessionList> list; ///< Null when the request failed.

    static Sessions read(WorkerMsg& event);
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

    void write(WorkerMsg& command) const;
};

/// Answers EndSession and SetSessionTtl.
struct SessionEnded {
    static constexpr SeamBinding binding{WEVT_SESSION_RESET};

    int32_t rc = 0;
    std::string error;

    static SessionEnded read(WorkerMsg& event);
};

/// The device model that the next connection announces. No answer.
struct SetDeviceName {
    static constexpr SeamBinding binding{WCMD_SET_DEVICE_NAME};

    std::string name;

    void write(WorkerMsg& command) const;
};

/// Ends this session and removes the local files. -> WEVT_LOGGED_OUT.
struct LogOut {
    static constexpr SeamBinding binding{WCMD_LOGOUT};

    void write(WorkerMsg& command) const;
};

/// Asks after how many days an unused account is deleted. -> AccountTtl.
struct AccountTtlWanted {
    static constexpr SeamBinding binding{WCMD_GET_ACCOUNT_TTL};

    int32_t tag = 0; ///< Comes back in the answer.

    void write(WorkerMsg& command) const;
};

struct SetAccountTtl {
    static constexpr SeamBinding binding{WCMD_SET_ACCOUNT_TTL};

    int32_t days = 0;
    int32_t tag = 0;

    void write(WorkerMsg& command) const;
};

/// Answers AccountTtlWanted and SetAccountTtl; after a refused change, the days that were asked for.
struct AccountTtl {
    static constexpr SeamBinding binding{WEVT_ACCOUNT_TTL};

    int32_t days = 0;
    int32_t tag = 0; ///< As sent.
    int32_t rc = 0;
    std::string line; ///< The log line.

    static AccountTtl read(WorkerMsg& event);
};
