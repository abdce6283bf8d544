#pragma once

#include "mtproto/input_peer.h"
#include "mtproto/result.h"

struct MtpConnection;

struct BotCallbackAnswer {
    std::string message; ///< At most 255 bytes.
    std::string url;     ///< At most 1,023 bytes.
    bool alert = false;  ///< The message wants a box of its own.
};

/// Presses a button under a bot's message. A game's button has no `data`.
ApiValue<BotCallbackAnswer> api_messages_get_bot_callback_answer(MtpConnection& connection, const RawInputPeer& peer,
                                                                 int32_t message_id, std::optional<ByteView> data);

/// The address of the bot's main web app.
ApiValue<std::string> api_messages_request_main_web_view(MtpConnection& connection, const RawInputPeer& bot);
