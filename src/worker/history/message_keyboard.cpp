/*
 * Turns the decoded keyboard of a message into the block that travels with its record. Each button
 * is translated on its own: its kind through a table, its flags one by one, and its data into the
 * form that its kind calls for. An empty keyboard is not always the same as none, because it can
 * also mean that the reply keyboard is to be hidden.
 */
#include "tl/flag_bits.h"
#include "tl/message_record.h"
#include "worker/history/message_content.h"
#include "worker/peers/peers.h"
#include "worker/text/formats.h"

#include <cstring>

namespace {

// A decoded kind that is absent here is shown as a disabled button, so a new kind needs a row in
// this table and, if it carries data, a case in button_data().
constexpr std::pair<TlButtonKind, ButtonKind> button_kinds[] = {
    {TlButtonKind::callback, ButtonKind::callback},
    {TlButtonKind::url, ButtonKind::url},
    {TlButtonKind::url_auth, ButtonKind::url_auth},
    {TlButtonKind::web_view, ButtonKind::web_view},
    {TlButtonKind::game, ButtonKind::game},
    {TlButtonKind::buy, ButtonKind::buy},
    {TlButtonKind::switch_inline, ButtonKind::switch_inline},
    {TlButtonKind::user_profile, ButtonKind::user_profile},
    {TlButtonKind::copy, ButtonKind::copy},
    {TlButtonKind::text, ButtonKind::text},
    {TlButtonKind::request_phone, ButtonKind::request_phone},
    {TlButtonKind::request_location, ButtonKind::request_location},
    {TlButtonKind::request_poll, ButtonKind::request_poll},
    {TlButtonKind::request_peer, ButtonKind::request_peer},
};

ButtonKind button_kind(const TlKeyboardButton& button) {
    // Has to come before the table, which would find the plain callback kind.
    if (button.kind == TlButtonKind::callback && (button.flags & TlKeyboardButton::requires_password))
        return ButtonKind::callback_with_password;
    for (const auto& [decoded, shown] : button_kinds) {
        if (decoded == button.kind)
            return shown;
    }
    return ButtonKind::disabled;
}

// The data holds the id as eight raw bytes, which become decimal digits. Data of another length
// gives "0".
std::string profile_id(std::string_view data) {
    int64_t id = 0;
    if (data.size() == sizeof id)
        std::memcpy(&id, data.data(), sizeof id);
    return worker_i64_to_dec(id);
}

// Puts the bot's name before the query: "cats" becomes "@somebot cats" if the message came via
// somebot. Without a known bot or username the query stands alone.
CVText inline_query(const TlMessage& message, const std::string& query) {
    const TlUser* bot = wk_peer_find_user(message.via_bot_id);
    return txt_from_utf8(bot && !bot->username.empty() ? '@' + bot->username + ' ' + query : query);
}

std::string button_data(const TlMessage& message, const TlKeyboardButton& button) {
    switch (button.kind) {
    case TlButtonKind::callback:
    case TlButtonKind::url:
    case TlButtonKind::url_auth:
    case TlButtonKind::web_view:
        // These go on byte for byte, without the text conversion that the copy and inline kinds
        // get.
        return button.data;
    case TlButtonKind::user_profile:
        return profile_id(button.data);
    case TlButtonKind::switch_inline:
        return inline_query(message, button.data);
    case TlButtonKind::copy:
        return txt_from_utf8(button.data, TextFlag::multi_line);
    // The other kinds act without data, or are disabled.
    default:
        return {};
    }
}

KeyboardButtonItem button_item(const TlMessage& message, const TlKeyboardButton& button) {
    Flags<ButtonFlag> flags;
    flags.set(ButtonFlag::same_chat, button.flags & TlKeyboardButton::same_peer);
    flags.set(ButtonFlag::poll_kind_fixed, button.flags & TlKeyboardButton::poll_kind_fixed);
    flags.set(ButtonFlag::quiz, button.flags & TlKeyboardButton::poll_is_quiz);
    return {button_kind(button), button.row, flags, wk_text_one_line(button.text), button_data(message, button)};
}

} // namespace

std::optional<KeyboardBlock> wk_hist_keyboard_block(const TlMessage& message) {
    KeyboardBlock block;
    // Without buttons, an inline keyboard gives no block and a reply keyboard gives one of the
    // kind `hide`. Any other kind goes on below and yields a block with an empty button list.
    if (message.keyboard_buttons.empty()) {
        if (message.keyboard_kind == KeyboardKind::inline_buttons)
            return std::nullopt;
        if (message.keyboard_kind == KeyboardKind::reply) {
            block.kind = KeyboardKind::hide;
            return block;
        }
    }
    block.kind = message.keyboard_kind;
    block.flags = Flags<KeyboardFlag>::from_bits(message.keyboard_flags);
    // This flag comes from the message, not from the keyboard, and so must be set after the
    // keyboard's bits are taken over.
    block.flags.set(KeyboardFlag::mentions_me, message.flags & tl_flag::message::mentioned);
    block.rows = message.keyboard_row;
    block.placeholder = wk_text_one_line(message.keyboard_placeholder);
    for (const TlKeyboardButton& button : message.keyboard_buttons)
        block.buttons.push_back(button_item(message, button));
    return block;
}
