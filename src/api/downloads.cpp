#include "api/downloads.h"

#include "api/call.h"
#include "mtproto/trace.h"

namespace {

constexpr size_t authorization_size_max = 512;
constexpr size_t location_size_min = 4;
constexpr size_t location_size_max = 128;

} // namespace

ApiStatus api_help_get_nearest_dc(MtpConnection& media_connection, int32_t api_id) {
    TlWriter request;
    rpc_write_init_connection(request, TlWriter{tl_id::help_get_nearest_dc}, api_id);
    return rpc_invoke(media_connection, request).status(ErrorForm::none);
}

ApiValue<ExportedAuthorization> api_auth_export_authorization(MtpConnection& main_connection, int32_t dc_id) {
    TlWriter request{tl_id::auth_export_authorization};
    request.i32(dc_id);
    const Expected expected{.ctor = tl_id::auth_exported_authorization, .error_form = ErrorForm::none};
    const auto exported = read_answer(rpc_invoke(main_connection, request), expected, [](TlObject& answer) {
        return ExportedAuthorization{answer.i64(TlField::id), to_bytes(answer.bytes(TlField::bytes))};
    });
    if (exported.value.bytes.size() > authorization_size_max)
        return API_ERR_MALFORMED;
    return exported;
}

ApiStatus api_auth_import_authorization(MtpConnection& media_connection, const ExportedAuthorization& authorization) {
    TlWriter request{tl_id::auth_import_authorization};
    request.i64(authorization.id).bytes(authorization.bytes);
    const RpcAnswer answer = rpc_invoke(media_connection, request);
    if (answer.error())
        mtp_log("   importAuthorization rpc_error %s\n", answer.status(ErrorForm::code_and_name).error);
    return answer.expect(tl_id::auth_authorization, API_ERR_UNEXPECTED, ErrorForm::none);
}

ApiValue<Bytes> api_upload_get_file(MtpConnection& connection, ByteView location, size_t size_max) {
    Bytes file;
    for (bool is_last = false; !is_last;) {
        const ApiValue<ByteView> part =
            api_upload_get_file_part(connection, location, file.size(), download_small_part_size);
        if (!part.ok())
            return part;
        if (file.size() + part.value.size() > size_max)
            return API_ERR_PARSE;
        append(file, part.value);
        is_last = part.value.size() < download_small_part_size;
    }
    if (file.empty())
        return API_ERR_EMPTY;
    return file;
}

namespace {

bool is_part_request(ByteView location, uint32_t limit) {
    return location.size() >= location_size_min && location.size() <= location_size_max
           && limit <= download_part_size_max;
}

} // namespace

ApiValue<ByteView> api_upload_get_file_part(MtpConnection& connection, ByteView location, uint64_t offset,
                                            uint32_t limit) {
    if (!is_part_request(location, limit))
        return API_ERR_BAD_ARG;
    return rpc_get_file_part(connection, location, offset, limit);
}

std::optional<uint64_t> api_upload_send_file_part(MtpConnection& connection, ByteView location, uint64_t offset,
                                                  uint32_t limit) {
    if (!is_part_request(location, limit))
        return std::nullopt;
    return rpc_send_file_part(connection, location, offset, limit);
}

ApiValue<ByteView> api_upload_take_file_part(MtpConnection& connection, ByteView location, uint64_t offset,
                                             uint32_t limit, uint64_t msg_id) {
    if (!is_part_request(location, limit))
        return API_ERR_BAD_ARG;
    return rpc_take_file_part(connection, location, offset, limit, msg_id);
}

void api_upload_drop_file_part(MtpConnection& connection, uint64_t msg_id) {
    rpc_drop_ahead(connection, msg_id);
}
