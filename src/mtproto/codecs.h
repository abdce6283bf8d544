#pragma once

// Single constructors with a fixed record each. An encoder writes the constructor id too; a decoder gives nothing for
// another constructor or a truncated one, and its views point into the reader's bytes.

#include "tl/reader.h"
#include "tl/writer.h"

#include <optional>
#include <vector>

struct InvokeWithLayer {
    int32_t layer = 0;
    const TlWriter& query;
};

struct InitConnection {
    static constexpr uint32_t has_proxy = 1 << 0;
    static constexpr uint32_t has_parameters = 1 << 1;

    uint32_t flags = 0;
    int32_t api_id = 0;
    std::string_view device_model{};
    std::string_view system_version{};
    std::string_view app_version{};
    std::string_view system_lang_code{};
    std::string_view lang_pack{};
    std::string_view lang_code{};
    ByteView proxy{}; ///< These two are serialised already.
    ByteView parameters{};
    const TlWriter& query;
};

struct AuthSendCode {
    std::string_view phone_number;
    int32_t api_id = 0;
    std::string_view api_hash;
    uint32_t code_settings = 0;
};

struct AuthSignIn {
    static constexpr uint32_t has_phone_code = 1 << 0;
    static constexpr uint32_t has_email_verification = 1 << 1;

    uint32_t flags = 0;
    std::string_view phone_number;
    std::string_view phone_code_hash;
    std::string_view phone_code{};
    ByteView email_verification{}; ///< Serialised already.
};

struct Pong {
    uint64_t msg_id = 0;
    uint64_t ping_id = 0;
};

struct RpcError {
    int32_t code = 0;
    std::string_view message;
};

struct DcOption {
    static constexpr uint32_t has_secret = 1 << 10;

    uint32_t flags = 0;
    int32_t id = 0;
    std::string_view ip_address;
    int32_t port = 0;
    ByteView secret{};
};

/// The program's own record; the service does not know it.
struct PrivateRecord {
    uint32_t flags = 0;
    bool enabled = false;
    std::vector<int32_t> ints;
    std::vector<uint64_t> longs;
    std::vector<DcOption> dc_options{};
};

void tl_enc_help_get_config(TlWriter& writer);
void tl_enc_invoke_with_layer(TlWriter& writer, const InvokeWithLayer& call);
void tl_enc_init_connection(TlWriter& writer, const InitConnection& call);
void tl_enc_auth_send_code(TlWriter& writer, const AuthSendCode& call);
void tl_enc_auth_sign_in(TlWriter& writer, const AuthSignIn& call);
void tl_enc_ping(TlWriter& writer, uint64_t ping_id);

void tl_enc_code_settings(TlWriter& writer, uint32_t flags);

std::optional<Pong> tl_dec_pong(TlReader& reader);

void tl_enc_dc_option(TlWriter& writer, const DcOption& option);
std::optional<DcOption> tl_dec_dc_option(TlReader& reader);

void tl_enc_private_record(TlWriter& writer, const PrivateRecord& record);
std::optional<PrivateRecord> tl_dec_private_record(TlReader& reader);
