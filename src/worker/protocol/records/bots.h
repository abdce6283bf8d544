#pragma once

// Bots: their commands, the buttons under their messages, their main app and what is known of them.

#include "worker/protocol/chat_info.h"
#include "worker/protocol/keys.h"
#include "worker/protocol/seam.h"

#include <memory>
#include <optional>
#include <string>

/// Asks for the commands of the bots of a chat. -> BotCommands.
struct BotCommandsWanted {
    static constexpr SeamBinding binding{WCMD_BOT_COMMANDS};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&BotCommandsWanted::chat)};
};

/// The commands of the bots of a chat, and its bot's menu button; or why they could not be had (`rc`, `error`).
struct BotCommands {
    static constexpr SeamBinding binding{WEVT_BOT_COMMANDS};

    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::string error;                        ///< The service's error name, when it refused.
    std::unique_ptr<BotCommandList> commands; ///< Null when none came.

    bool ok() const { return rc == 0; }
    static constexpr SeamFields fields{in_a(&BotCommands::chat), in_rc(&BotCommands::rc), in_text(&BotCommands::error),
                                       attached(&BotCommands::commands)};
};

/// Presses a button under a bot's message that calls the bot back. -> BotAnswer.
struct PressBotButton {
    static constexpr SeamBinding binding{WCMD_BOT_BUTTON};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    std::string data; ///< The button's data, as the bot gave it; empty for a game.

    void write(WorkerMsg& command) const;
};

/// The bot's answer to a pressed button.
struct BotAnswer {
    static constexpr SeamBinding binding{WEVT_BOT_ANSWER};

    DialogIndex chat = no_dialog;
    int32_t message = 0;
    bool failed = false;
    int32_t failure = 0;                ///< The result of a failed press, such as API_ERR_RPC or API_ERR_TRANSPORT.
    bool as_alert = false;              ///< The text is to be shown in a box that waits for the user.
    std::string text;                   ///< After a failure, the service's error name.
    std::optional<std::string> address; ///< To open, where the bot gave one.

    static BotAnswer read(WorkerMsg& event);
};

/// Asks for the address of the main app of a chat's bot. -> BotApp.
struct BotMainAppWanted {
    static constexpr SeamBinding binding{WCMD_BOT_MAIN_APP};

    DialogIndex chat = no_dialog;

    static constexpr SeamFields fields{in_a(&BotMainAppWanted::chat)};
};

/// The address of a bot's main app, or why there is none.
struct BotApp {
    static constexpr SeamBinding binding{WEVT_BOT_APP};

    DialogIndex chat = no_dialog;
    int32_t rc = 0;
    std::string error;
    std::string address; ///< Empty when none came.

    static BotApp read(WorkerMsg& event);
};

/// What is known of the bot of a chat.
struct BotInfoArrived {
    static constexpr SeamBinding binding{WEVT_BOT_INFO};

    DialogIndex chat = no_dialog;
    std::unique_ptr<BotInfo> info; ///< Null when none came.

    static constexpr SeamFields fields{in_a(&BotInfoArrived::chat), attached(&BotInfoArrived::info)};
};

/// A chat's full information is loaded, and with it whether its translation offer is hidden.
struct ChatInfoLoaded {
    static constexpr SeamBinding binding{WEVT_BOT_INFO_DONE};

    DialogIndex chat = no_dialog;
    bool translations_disabled = false;
    int32_t rc = 0;

    static constexpr SeamFields fields{in_a(&ChatInfoLoaded::chat), in_b(&ChatInfoLoaded::translations_disabled),
                                       in_rc(&ChatInfoLoaded::rc)};
};
