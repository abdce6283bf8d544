#pragma once

// The websites that the account has logged in to through a bot, and disconnecting them.

#include "worker/protocol/chat_row.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <string>

/// Asks for the websites. -> a WebsiteRow for each, then WebsitesEnd with the tag.
struct WebsitesWanted {
    static constexpr SeamBinding binding{WCMD_WEB_SESSIONS};

    int32_t tag = 0;

    static constexpr SeamFields fields{in_b(&WebsitesWanted::tag)};
};

struct WebsiteRow {
    static constexpr SeamBinding binding{WEVT_WEB_SESSION_ROW};

    uint64_t hash = 0;
    int32_t active = 0;               ///< When it was last active, or else created (Unix seconds).
    std::string details;              ///< Domain, browser, platform, IP and region, separated by tabs.
    std::unique_ptr<ChatListRow> bot; ///< The bot that logged it in, when known.

    static WebsiteRow read(WorkerMsg& event);
};

struct WebsitesEnd {
    static constexpr SeamBinding binding{WEVT_WEB_SESSIONS_DONE};

    int32_t count = 0;
    int32_t tag = 0;
    int32_t rc = 0;

    static constexpr SeamFields fields{in_a(&WebsitesEnd::count), in_b(&WebsitesEnd::tag), in_rc(&WebsitesEnd::rc)};
};

/// Disconnects one website, or all of them. -> WebsiteDisconnected.
struct DisconnectWebsite {
    static constexpr SeamBinding binding{WCMD_RESET_WEB_SESSION};

    uint64_t hash = 0; ///< Of the one website.
    bool all = false;

    void write(WorkerMsg& command) const;
};

struct WebsiteDisconnected {
    static constexpr SeamBinding binding{WEVT_WEB_SESSION_RESET};

    uint64_t hash = 0; ///< As sent.
    bool all = false;
    int32_t rc = 0;
    std::string error; ///< The service's name for a refusal; empty on success or without an answer.

    static WebsiteDisconnected read(WorkerMsg& event);
};
