#pragma once

// The periods after which messages delete themselves: the account's default for new chats, and that of one chat.

#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <string>

/// Asks for the account's default period. -> DefaultTtl.
struct DefaultTtlWanted {
    static constexpr SeamBinding binding{WCMD_GET_HISTORY_TTL};

    static constexpr SeamFields<DefaultTtlWanted> fields{};
};

/// Sets the account's default period for new chats; 0 is off. -> DefaultTtl.
struct SetDefaultTtl {
    static constexpr SeamBinding binding{WCMD_SET_HISTORY_TTL};

    int32_t seconds = 0;

    static constexpr SeamFields fields{in_a(&SetDefaultTtl::seconds)};
};

/// The account's default period. After a refused change (`rc`) it is the period that was asked for.
struct DefaultTtl {
    static constexpr SeamBinding binding{WEVT_HISTORY_TTL};

    int32_t seconds = 0;
    int32_t tag = 0; ///< As sent; the settings send 0.
    int32_t rc = 0;
    std::string line; ///< The log line, which ends with the service's error name when it gave one.

    static constexpr SeamFields fields{in_a(&DefaultTtl::seconds), in_b(&DefaultTtl::tag), in_rc(&DefaultTtl::rc),
                                       in_text(&DefaultTtl::line)};
};

/// Sets a chat's own period; 0 is off. The chat's row follows (WEVT_DIALOG_FIELD) once the service has it, and then
/// ChatTtlSet.
struct SetChatTtl {
    static constexpr SeamBinding binding{WCMD_SET_CHAT_TTL};

    DialogIndex chat = no_dialog;
    int32_t seconds = 0;

    static constexpr SeamFields fields{in_a(&SetChatTtl::chat), in_b(&SetChatTtl::seconds)};
};

/// How a SetChatTtl ended.
struct ChatTtlSet {
    static constexpr SeamBinding binding{WEVT_CHAT_TTL_SET};

    DialogIndex chat = no_dialog;
    int32_t seconds = 0; ///< As asked for.
    int32_t rc = 0;      ///< API_ERR_TRANSPORT without an answer, API_ERR_NOT_SENT when the request never left.
    std::string error;

    [[nodiscard]] bool ok() const { return rc == 0; }

    static constexpr SeamFields fields{in_a(&ChatTtlSet::chat), in_b(&ChatTtlSet::seconds), in_rc(&ChatTtlSet::rc),
                                       in_text(&ChatTtlSet::error)};
};
