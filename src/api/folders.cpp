#include "api/folders.h"

#include "api/call.h"

namespace {

namespace bit = tl_flag::dialog_filter;

constexpr uint32_t selection_bits = bit::contacts | bit::non_contacts | bit::groups | bit::broadcasts | bit::bots
                                    | bit::exclude_muted | bit::exclude_read | bit::exclude_archived;
constexpr uint32_t carried_bits = tl_flag::dialog_filter_chatlist::has_my_invites | bit::title_noanimate;

void write_folder(TlWriter& request, int32_t id, const FolderRecord& folder) {
    request.u32(folder.is_chatlist ? tl_id::dialog_filter_chatlist : tl_id::dialog_filter);
    request.u32((folder.is_chatlist ? 0 : folder.include_flags & selection_bits) | (folder.extra_flags & carried_bits)
                | tl_bit_if(!folder.emoticon.empty(), bit::emoticon) | tl_bit_if(folder.has_color, bit::color));
    request.i32(id).append(plain_text(folder.title));
    if (!folder.emoticon.empty())
        request.string(folder.emoticon);
    if (folder.has_color)
        request.i32(folder.color);
    tl_write_input_peer_vector(request, folder.pinned);
    tl_write_input_peer_vector(request, folder.include);
    if (!folder.is_chatlist)
        tl_write_input_peer_vector(request, folder.exclude);
}

} // namespace

ApiValue<DialogFilters> api_messages_get_dialog_filters(MtpConnection& connection, size_t capacity) {
    const TlWriter request{tl_id::messages_get_dialog_filters};
    const Expected expected{.ctor = tl_id::messages_dialog_filters, .refused = API_ERR_UNEXPECTED};
    return read_answer(rpc_invoke(connection, request), expected, [&](TlObject& answer) {
        DialogFilters filters;
        for (FolderRecord& folder : answer.list(TlField::filters, tl_decode_dialog_filter)) {
            filters.used_ids.push_back(folder.id);
            if (filters.folders.size() < capacity)
                filters.folders.push_back(std::move(folder));
        }
        return filters;
    });
}

ApiStatus api_messages_update_dialog_filter(MtpConnection& connection, int32_t id, const FolderRecord* folder) {
    if (folder && folder->is_cut)
        return {API_ERR_BAD_ARG, "FOLDER_TOO_LARGE"};
    TlWriter request{tl_id::messages_update_dialog_filter};
    request.u32(tl_bit_if(folder != nullptr, tl_flag::messages_update_dialog_filter::filter)).i32(id);
    if (folder)
        write_folder(request, id, *folder);
    return rpc_invoke_bool(connection, request);
}

ApiStatus api_messages_update_dialog_filters_order(MtpConnection& connection, std::span<const int32_t> ids) {
    return rpc_invoke_bool(connection, TlWriter{tl_id::messages_update_dialog_filters_order}.i32_vector(ids));
}
