/*
 * Presses the buttons of bots and fetches the address of a bot's main web app. Both calls read
 * their answer through `read_answer` and report one that breaks off as `API_ERR_UNEXPECTED`.
 */
#include "api/bots.h"

#include "api/call.h"

namespace {

constexpr size_t message_size_max = 255;
constexpr size_t url_size_max = 1023;
constexpr size_t app_url_size_max = 2047;

} // namespace

ApiValue<BotCallbackAnswer> api_messages_get_bot_callback_answer(MtpConnection& connection, const RawInputPeer& peer,
                                                                 int32_t message_id, std::optional<ByteView> data) {
    namespace bit = tl_flag::messages_get_bot_callback_answer;
    TlWriter request{tl_id::messages_get_bot_callback_answer};
    request.u32(data ? bit::data : bit::game).append(input_peer(peer)).i32(message_id);
    // Presence decides here, not length: empty `data` still sets its flag and is written as empty
    // bytes, while absent `data` marks a game's button.
    if (data)
        request.bytes(*data);

    const Expected expected{.ctor = tl_id::messages_bot_callback_answer, .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, request), expected, [](TlObject& answer) {
        return BotCallbackAnswer{
            .message = answer.text(TlField::message, message_size_max),
            .url = answer.text(TlField::url, url_size_max),
            .alert = answer.has(TlField::alert),
        };
    });
}

ApiValue<std::string> api_messages_request_main_web_view(MtpConnection& connection, const RawInputPeer& bot) {
    TlWriter request{tl_id::messages_request_main_web_view};
    request.u32(no_flags).append(input_peer(bot)).append(input_user(bot)).string("tdesktop"); // platform
    const Expected expected{.ctor = tl_id::web_view_result_url, .unreadable = API_ERR_UNEXPECTED};
    auto url = read_answer(rpc_invoke(connection, request), expected,
                           [](TlObject& answer) { return std::string(answer.string(TlField::url)); });
    // An address that is too long is refused as a whole, because a shortened one would lead
    // elsewhere. 2,047 bytes still pass.
    if (url.value.size() > app_url_size_max)
        return API_ERR_UNEXPECTED;
    return url;
}
