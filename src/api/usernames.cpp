/*
 * Checks, sets, orders and switches the public usernames of the account and of channels. Most
 * calls send one request whose answer is a boolean, or the user when the account's own name is
 * set. The list of a channel's names travels as lines of text, both when it is read and when a new
 * order is sent. Deactivating all names takes two requests, and a name that is already gone does
 * not stop it.
 */
#include "api/usernames.h"

#include "api/call.h"
#include "base/ascii.h"

namespace {

constexpr size_t username_list_size = 1024;

std::string further_usernames(const TlChat& channel) {
    // A list that holds just the main name tells nothing new and gives an empty text. As soon as
    // there is a second name, the whole list is written, the main one included.
    const bool has_only_main = channel.usernames.size() == 1 && channel.usernames.front().name == channel.username;
    return has_only_main ? "" : tl_username_lines(channel, username_list_size);
}

// A plain false from the service arrives as `API_ERR_MALFORMED`. Callers use this where false
// means that there was nothing to change.
bool is_ok_or_false(const ApiStatus& status) {
    return status.ok() || status.rc == API_ERR_MALFORMED;
}

} // namespace

ApiStatus api_account_update_username(MtpConnection& connection, std::string_view username, UsernameRequest kind) {
    const bool is_check = kind == UsernameRequest::check;
    TlWriter request{is_check ? tl_id::account_check_username : tl_id::account_update_username};
    request.string(username);
    // A check is answered with a boolean, but a change with the updated user, so the expected
    // answer has to follow the kind of request.
    return rpc_invoke_user(connection, request, is_check ? UserAnswer::boolean : UserAnswer::user);
}

ApiStatus api_channels_update_username(MtpConnection& connection, const RawInputPeer& channel,
                                       std::string_view username, UsernameRequest kind) {
    const bool is_check = kind == UsernameRequest::check;
    TlWriter request{is_check ? tl_id::channels_check_username : tl_id::channels_update_username};
    // A name can be checked before there is a channel for it; the empty channel then takes its
    // place. Setting a name needs a real one.
    request.append(is_check && !channel.is_channel() ? TlWriter{tl_id::input_channel_empty} : input_channel(channel));
    request.string(username);
    return rpc_invoke_user(connection, request, UserAnswer::boolean);
}

ApiValue<std::string> api_channels_get_channels(MtpConnection& connection, const RawInputPeer& channel) {
    TlWriter request{tl_id::channels_get_channels};
    request.vector(1).append(input_channel(channel));
    const Expected expected{.ctor = tl_id::messages_chats,
                            .or_ctor = tl_id::messages_chats_slice,
                            .unreadable = API_ERR_UNEXPECTED,
                            .error_form = ErrorForm::none};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        for (const TlChat& chat : answer.list(TlField::chats, tl_decode_chat)) {
            if (chat.id == channel.id())
                return further_usernames(chat);
        }
        // A channel missing from the answer gives the same empty text as one with no further
        // names.
        return std::string();
    });
}

ApiStatus api_channels_reorder_usernames(MtpConnection& connection, const RawInputPeer& channel,
                                         std::string_view lines) {
    // With no names there is no order to send, so just the peer is checked.
    if (lines.empty())
        return channel.is_channel() ? API_OK : API_ERR_BAD_ARG;
    // The closing line break would otherwise yield an empty last name: "a\nb\n" has to give two
    // names, not three, as the count goes into the request.
    if (lines.ends_with('\n'))
        lines.remove_suffix(1);
    const std::vector<std::string_view> names = split(lines, '\n');

    TlWriter request{tl_id::channels_reorder_usernames};
    request.append(input_channel(channel)).vector(names.size());
    for (const std::string_view name : names)
        request.string(name);
    return rpc_invoke_user(connection, request, UserAnswer::boolean);
}

ApiStatus api_channels_toggle_username(MtpConnection& connection, const RawInputPeer& channel,
                                       std::string_view username, bool active) {
    TlWriter request{tl_id::channels_toggle_username};
    request.append(input_channel(channel)).string(username).boolean(active);
    return rpc_invoke_user(connection, request, UserAnswer::boolean);
}

ApiStatus api_channels_deactivate_all_usernames(MtpConnection& connection, const RawInputPeer& channel) {
    // An empty name removes the main username. If there was none, the service answers false or
    // `USERNAME_NOT_MODIFIED`, and both let the second request go on; another error ends the call
    // with the further names untouched.
    const ApiStatus removal = api_channels_update_username(connection, channel, "", UsernameRequest::set);
    if (!is_ok_or_false(removal) && !contains(removal.error, "USERNAME_NOT_MODIFIED"))
        return removal;

    TlWriter request{tl_id::channels_deactivate_all_usernames};
    request.append(input_channel(channel));
    const ApiStatus status = rpc_invoke_user(connection, request, UserAnswer::boolean);
    // False is turned into success here, since names that were inactive already are the state
    // asked for.
    return is_ok_or_false(status) ? ApiStatus{} : status;
}
