#include "mtproto/send_code.h"

#include "tl/object.h"

namespace {

CodeDelivery delivery_of(uint32_t ctor) {
    switch (ctor) {
    case 0:
        return CodeDelivery::none;
    case tl_id::auth_sent_code_type_app:
        return CodeDelivery::app;
    case tl_id::auth_sent_code_type_sms:
    case tl_id::auth_code_type_sms:
        return CodeDelivery::sms;
    case tl_id::auth_sent_code_type_call:
    case tl_id::auth_code_type_call:
        return CodeDelivery::call;
    default:
        return CodeDelivery::other;
    }
}

bool read_sent_code(TlReader reader, std::string& phone_code_hash) {
    LoginCodeState state;
    TlObject sent(reader, TlType::AuthSentCode);
    if (TlObject type = sent.object(TlField::type)) {
        state.type = delivery_of(type.id());
        state.length = type.i32(TlField::length);
    }
    const std::string_view hash = sent.string(TlField::phone_code_hash);
    state.next_type = delivery_of(sent.object(TlField::next_type).id());
    state.timeout = sent.i32(TlField::timeout);
    if (!sent.finish())
        return false;

    login_code_state() = state;
    phone_code_hash = hash.size() <= phone_code_hash_max ? hash : "";
    return true;
}

} // namespace

LoginCodeState& login_code_state() {
    static LoginCodeState state;
    return state;
}

SendCodeResult rpc_send_code_exchange(MtpConnection& connection, const TlWriter& request,
                                      std::string& phone_code_hash) {
    login_code_state().error_text.clear();
    const RpcAnswer answer = rpc_invoke(connection, request, {.frame_limit = 4});
    if (answer.failure == RpcFailure::transport_error)
        return SendCodeResult::transport_error;
    if (answer.failure == RpcFailure::decrypt)
        return SendCodeResult::decrypt_failed;
    if (answer.failed())
        return SendCodeResult::failed;
    if (const auto error = answer.error()) {
        login_code_state().error_text = error->message;
        return SendCodeResult::rpc_error;
    }
    const bool is_sent = answer.ctor == tl_id::auth_sent_code && read_sent_code(answer.reader(), phone_code_hash);
    return is_sent ? SendCodeResult::ok : SendCodeResult::unexpected;
}
