#pragma once

#include "base/flags.h"
#include "core/service_kinds.h"

#include <string>
#include <vector>

/// What pressing a bot's button does, and so what its data is.
enum class ButtonKind : uint8_t {
    none = 0,
    callback = 1, ///< Data: bytes for the bot.
    url = 2,      ///< Data: the address.
    url_auth = 3, ///< Data: the address.
    web_view = 4, ///< Data: the address.
    game = 5,
    buy = 6,
    switch_inline = 7, ///< Data: "@bot query".
    user_profile = 8,  ///< Data: a user id in decimal.
    copy = 9,          ///< Data: the text to copy.
    callback_with_password = 10,
    disabled = 11,
    text = 12, ///< Sends its label.
    request_phone = 13,
    request_location = 14,
    request_poll = 15,
    request_peer = 16,
};

/// A button's style bits.
enum class ButtonFlag : uint8_t {
    same_chat = 0x1,       ///< switch_inline: in this chat.
    poll_kind_fixed = 0x2, ///< request_poll: the bot says whether it wants a quiz.
    quiz = 0x4,
};

struct KeyboardButtonItem {
    ButtonKind kind = ButtonKind::none;
    uint8_t row = 0; ///< Neighbours with the same number form a row.
    Flags<ButtonFlag> flags;
    std::string label;
    std::string data;

    bool operator==(const KeyboardButtonItem&) const = default;
};

enum class KeyboardFlag : uint8_t {
    resize = 0x1, ///< Only as high as its rows.
    single_use = 0x2,
    selective = 0x4, ///< Meant only for those whom the message mentions.
    persistent = 0x8,
    mentions_me = 0x10,
};

/// A bot's keyboard.
struct KeyboardBlock {
    KeyboardKind kind = KeyboardKind::inline_buttons;
    Flags<KeyboardFlag> flags;
    uint8_t rows = 0;
    std::string placeholder; ///< For the empty input field.
    std::vector<KeyboardButtonItem> buttons;

    bool operator==(const KeyboardBlock&) const = default;
};
