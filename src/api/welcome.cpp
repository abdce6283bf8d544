#include "api/welcome.h"

#include "api/call.h"
#include "crypto/library.h"
#include "mtproto/send_options.h"
#include "tl/message.h"

namespace {

bool has_entities() {
    return !send_options().entities.empty();
}

void write_text(TlWriter& request, std::string_view text) {
    request.string(text);
    if (has_entities())
        tl_write_entities(request);
}

} // namespace

ApiValue<std::vector<TlMessage>> api_messages_get_welcome_messages(MtpConnection& connection, const RawInputPeer& chat,
                                                                   size_t capacity) {
    TlWriter request{tl_id::ephemeral_get_welcome_messages};
    request.append(input_peer(chat)).i64(no_hash);
    const Expected expected{.ctor = tl_id::ephemeral_welcome_messages,
                            .or_ctor = tl_id::ephemeral_welcome_messages_not_modified,
                            .unreadable = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        const auto decode = [](TlReader& reader) { return tl_decode_welcome_message(reader).message; };
        return answer.list(TlField::messages, decode, capacity);
    });
}

ApiStatus api_messages_send_welcome_message(MtpConnection& connection, const RawInputPeer& chat,
                                            std::string_view text) {
    const std::optional<uint64_t> random_id = cv_random_id();
    if (!random_id)
        return API_ERR_RANDOM;
    namespace bit = tl_flag::ephemeral_send_message;
    TlWriter request{tl_id::ephemeral_send_message};
    request.u32(bit::welcome | bit::peer | tl_bit_if(has_entities(), bit::entities));
    request.append(input_peer(chat)).u32(tl_id::input_user_empty);
    write_text(request, text);
    return rpc_invoke_updates2(connection, request.u64(*random_id));
}

ApiStatus api_messages_edit_welcome_message(MtpConnection& connection, const RawInputPeer& chat, int32_t message_id,
                                            std::string_view text) {
    namespace bit = tl_flag::ephemeral_edit_message;
    TlWriter request{tl_id::ephemeral_edit_message};
    request.u32(bit::welcome | bit::peer | bit::message | tl_bit_if(has_entities(), bit::entities));
    request.append(input_peer(chat)).u32(tl_id::input_user_empty).i32(message_id);
    write_text(request, text);
    return rpc_invoke_updates2(connection, request);
}

ApiStatus api_messages_delete_welcome_messages(MtpConnection& connection, const RawInputPeer& chat,
                                               int32_t message_id) {
    TlWriter request{message_id != 0 ? tl_id::ephemeral_delete_welcome_message
                                     : tl_id::ephemeral_delete_all_welcome_messages};
    request.append(input_peer(chat));
    if (message_id != 0)
        request.i32(message_id);
    return rpc_invoke_updates2(connection, request);
}
