#include "mtproto/codecs.h"

namespace {

constexpr uint32_t private_record_id = 0x43565401;

template <typename Record>
std::optional<Record> if_read(const TlReader& reader, Record record) {
    return reader.ok() ? std::optional(std::move(record)) : std::nullopt;
}

} // namespace

void tl_enc_help_get_config(TlWriter& writer) {
    writer.u32(tl_id::help_get_config);
}

void tl_enc_invoke_with_layer(TlWriter& writer, const InvokeWithLayer& call) {
    writer.u32(tl_id::invoke_with_layer).i32(call.layer).append(call.query);
}

void tl_enc_init_connection(TlWriter& writer, const InitConnection& call) {
    writer.u32(tl_id::init_connection).u32(call.flags).i32(call.api_id);
    writer.string(call.device_model).string(call.system_version).string(call.app_version);
    writer.string(call.system_lang_code).string(call.lang_pack).string(call.lang_code);
    if (call.flags & InitConnection::has_proxy)
        writer.raw(call.proxy);
    if (call.flags & InitConnection::has_parameters)
        writer.raw(call.parameters);
    writer.append(call.query);
}

void tl_enc_auth_send_code(TlWriter& writer, const AuthSendCode& call) {
    writer.u32(tl_id::auth_send_code).string(call.phone_number).i32(call.api_id).string(call.api_hash);
    tl_enc_code_settings(writer, call.code_settings);
}

void tl_enc_auth_sign_in(TlWriter& writer, const AuthSignIn& call) {
    writer.u32(tl_id::auth_sign_in).u32(call.flags).string(call.phone_number).string(call.phone_code_hash);
    if (call.flags & AuthSignIn::has_phone_code)
        writer.string(call.phone_code);
    if (call.flags & AuthSignIn::has_email_verification)
        writer.raw(call.email_verification);
}

void tl_enc_ping(TlWriter& writer, uint64_t ping_id) {
    writer.u32(tl_id::ping).u64(ping_id);
}

void tl_enc_code_settings(TlWriter& writer, uint32_t flags) {
    writer.u32(tl_id::code_settings).u32(flags);
}

std::optional<Pong> tl_dec_pong(TlReader& reader) {
    reader.expect(tl_id::pong);
    return if_read(reader, Pong{.msg_id = reader.u64(), .ping_id = reader.u64()});
}

void tl_enc_dc_option(TlWriter& writer, const DcOption& option) {
    writer.u32(tl_id::dc_option).u32(option.flags).i32(option.id).string(option.ip_address).i32(option.port);
    if (option.flags & DcOption::has_secret)
        writer.bytes(option.secret);
}

std::optional<DcOption> tl_dec_dc_option(TlReader& reader) {
    reader.expect(tl_id::dc_option);
    DcOption option{.flags = reader.u32(), .id = reader.i32(), .ip_address = reader.string(), .port = reader.i32()};
    if (option.flags & DcOption::has_secret)
        option.secret = reader.bytes();
    return if_read(reader, option);
}

void tl_enc_private_record(TlWriter& writer, const PrivateRecord& record) {
    writer.u32(private_record_id)
        .u32(record.flags)
        .boolean(record.enabled)
        .i32_vector(record.ints)
        .u64_vector(record.longs);
    writer.vector(record.dc_options.size());
    for (const DcOption& option : record.dc_options)
        tl_enc_dc_option(writer, option);
}

std::optional<PrivateRecord> tl_dec_private_record(TlReader& reader) {
    reader.expect(private_record_id);
    PrivateRecord record{
        .flags = reader.u32(), .enabled = reader.boolean(), .ints = reader.i32_vector(), .longs = reader.u64_vector()};
    reader.each([&] {
        if (const auto option = tl_dec_dc_option(reader))
            record.dc_options.push_back(*option);
    });
    return if_read(reader, std::move(record));
}
