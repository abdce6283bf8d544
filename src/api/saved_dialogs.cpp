/*
 * Fetches either the pinned saved dialogs or a page of the others, and turns the answer into one
 * `SavedDialogsPage`. The answer is read front to back with a single reader: an optional total,
 * the dialogs, the messages, then the chats and users, so no step can be skipped or moved. Chats
 * and users go to the connection's cache, not into the page.
 */
#include "api/saved_dialogs.h"

#include "api/call.h"
#include "api/dialog_lists.h"

namespace {

TlWriter saved_dialogs_request(const SavedDialogsQuery& query) {
    if (query.pinned)
        return TlWriter{tl_id::messages_get_pinned_saved_dialogs};
    TlWriter request{tl_id::messages_get_saved_dialogs};
    // Pinned dialogs are left out here because the other request fetches them; the two lists do
    // not overlap.
    request.u32(tl_flag::messages_get_saved_dialogs::exclude_pinned).i32(query.offset_date).i32(query.offset_id);
    // The offset peer is not optional in the request, so an invalid one is written as nobody.
    request.append(input_peer(query.offset_peer.valid() ? query.offset_peer : RawInputPeer::nobody()));
    return request.i32(query.page_size).i64(no_hash);
}

/// Gives the length of the vector, which also holds the dialogs of a channel's direct messages.
int32_t read_rows(TlReader& reader, const SavedDialogsQuery& query, size_t capacity, std::vector<TlSavedDialog>& rows) {
    return static_cast<int32_t>(reader.each([&] {
        TlObject dialog{reader, TlType::SavedDialog};
        // The fields are read before the row is judged, so that the reader moves on through rows
        // that are not kept. Five dialogs with a capacity of three give three rows and a result of
        // 5.
        const TlSavedDialog row{
            .peer = dialog.read(TlField::peer, tl_decode_peer),
            .top_message = dialog.i32(TlField::top_message),
            .pinned = query.pinned || dialog.has(TlField::pinned),
        };
        if (dialog && dialog.is(tl_id::saved_dialog) && rows.size() < capacity)
            rows.push_back(row);
    }));
}

// Keeps only entries that come with an access hash, and of the chats only those that are not in
// the reduced "min" form.
void cache_addressable(MtpConnection& connection, const TlAnswerPeers& peers) {
    for (const TlChat& chat : peers.chats) {
        if (chat.has_access_hash && !chat.is_min)
            tl_cache_put_chat(connection, chat);
    }
    for (const TlUser& user : peers.users) {
        if (user.has_access_hash)
            tl_cache_put_user(connection, user);
    }
}

ApiResult read_summaries_and_peers(MtpConnection& connection, TlReader& reader, size_t capacity,
                                   SavedDialogsPage& page) {
    if (reader.peek() != tl_id::vector)
        return API_ERR_UNEXPECTED;
    const auto decode_summary = [](TlReader& at) { return rpc_message_summary(tl_decode_message(at)); };
    page.summaries = tl_decode_vector(reader, decode_summary, capacity);
    if (!reader.ok())
        return as_api_result(DialogsResult::message_unreadable);

    TlAnswerPeers peers;
    const DialogsResult result = read_dialog_peers(connection, reader, peers);
    // What was read is cached whatever the result says.
    cache_addressable(connection, peers);
    return as_api_result(result);
}

} // namespace

ApiValue<SavedDialogsPage> api_messages_get_saved_dialogs(MtpConnection& connection, const SavedDialogsQuery& query,
                                                          size_t capacity) {
    const RpcAnswer answer = rpc_invoke(connection, saved_dialogs_request(query));
    TlReader reader = answer.fields();
    SavedDialogsPage page;
    // This answer has a count and no dialogs. It is handled before the check, which expects only
    // the two forms that carry a list.
    if (answer.ctor == tl_id::messages_saved_dialogs_not_modified) {
        page.total = reader.i32();
        page.complete = true;
        return page;
    }
    const Expected expected{.ctor = tl_id::messages_saved_dialogs, .or_ctor = tl_id::messages_saved_dialogs_slice};
    if (const ApiStatus status = check_answer(answer, expected); !status.ok())
        return status;

    page.complete = answer.ctor == tl_id::messages_saved_dialogs;
    // Only a slice has its total in front of the dialogs. A slice that says 120 and lists 20 gives
    // 120; a complete list of 7 gives its own length, 7.
    const int32_t slice_total = page.complete ? 0 : reader.i32();
    const int32_t listed = read_rows(reader, query, capacity, page.dialogs);
    page.total = page.complete ? listed : slice_total;
    const ApiResult result = read_summaries_and_peers(connection, reader, capacity, page);
    return {result, std::move(page)};
}

MessageSummary api_copy_message_summary(const TlMessage& message) {
    return rpc_message_summary(message);
}
