/*
 * Serves the sticker and GIF picker. One command carries a StickerOp and is spread over the
 * handlers by `run_operation`; two more commands look up a single set, by its ID or by its name.
 * The loaders check the connection, call the service and register the documents they receive, so
 * that the GUI gets handles and picture keys. The handlers then post the list with a result code.
 * Installing a set or saving a GIF posts its own result first and, if it succeeded, sends the
 * changed list after it.
 */
#include "api/emoji.h"
#include "api/stickers.h"
#include "worker/files/downloads.h"
#include "worker/peers/documents.h"
#include "worker/peers/records.h"
#include "worker/request.h"
#include "worker/stickers/stickers.h"

namespace {

using SetKind = StickerSetChoice::Kind;

// The result for a request that was never sent, for want of a connection or of its data.
// `install_set` uses API_ERR_TRANSPORT instead.
constexpr ApiResult unusable{sticker_request_unusable};
constexpr size_t most_documents = StickerDocList::most_documents;
constexpr size_t query_size = 192;

thread_local RawInputPeer gif_bot;

// Gives one handle per document in the same order, so the first handle belongs to the first
// document.
std::vector<DocHandle> register_documents(std::span<const TlDocumentRef> documents) {
    std::vector<DocHandle> handles;
    for (const TlDocumentRef& document : documents)
        handles.push_back(wk_peer_register_doc(document));
    return handles;
}

// The row holds signed numbers and the call takes unsigned ones; the casts keep the bits, so -1
// becomes 2^64 - 1 and turns back into -1. `kind` stays at its default.
StickerSetChoice choice_of(const StickerSetRow& set) {
    return {.id = static_cast<uint64_t>(set.id), .access_hash = static_cast<uint64_t>(set.access_hash)};
}

// `after_installation` goes out in `b`, which tells a list sent after an installation from one
// that was asked for. After a failure the event carries an empty list, and a missing connection is
// not reported as a failed call.
void wk_acct_get_all_stickers(bool after_installation) {
    StickerSetList list;
    const auto sets =
        worker_connected() ? api_messages_get_all_stickers(main_connection(), StickerSetList::most_sets) : unusable;
    if (sets.ok()) {
        for (const StickerSetInfo& set : sets.value)
            list.sets.push_back(wk_acct_sticker_set_row(set));
    } else if (sets.rc != unusable) {
        worker_report_result("getAllStickers", sets);
    }
    worker_post_event(WEVT_STICKER_SETS, {.b = after_installation, .rc = sets.rc, .data = attach(std::move(list))});
}

// Expects the ID and access hash in `list.set`. It reports its own failures, unlike the GIF
// loaders, whose failures `wk_acct_saved_gifs` reports.
ApiStatus load_stickers(StickerOp operation, StickerDocList& list) {
    if (!worker_connected())
        return unusable;
    StickerSetChoice choice = choice_of(list.set);
    if (operation == StickerOp::recent)
        choice.kind = SetKind::recent;
    else if (operation == StickerOp::favourites)
        choice.kind = SetKind::faved;

    const auto contents = api_messages_get_sticker_set(main_connection(), choice, most_documents);
    if (worker_report_failure(format_text("Sticker (%lu)", operation), contents))
        return contents;
    // Only a set chosen by ID gets its full row from the answer. For recent and favourite stickers
    // `list.set` keeps what the request gave.
    if (choice.kind == SetKind::by_id)
        list.set = wk_acct_sticker_set_row(contents.value.set);
    list.documents = register_documents(contents.value.documents);
    return API_OK;
}

ApiStatus load_saved_gifs(StickerDocList& list) {
    const auto gifs = worker_connected() ? api_messages_get_saved_gifs(main_connection(), most_documents) : unusable;
    if (gifs.ok())
        list.documents = register_documents(gifs.value);
    return gifs;
}

ApiStatus search_gifs(const StickerRequest* request, StickerDocList& list) {
    if (!request || !worker_connected())
        return unusable;
    // Stored before the call, so that a search that fails at the service still names its query in
    // the event.
    list.query = request->query;
    // The offset comes from the previous page's answer and is empty for the first page. The new
    // offset is stored in the list for the GUI to send with its next request.
    const auto found = api_messages_get_inline_bot_results(
        main_connection(), gif_bot, txt_to_utf8(request->query, query_size), request->next_offset, most_documents);
    if (found.ok()) {
        list.documents = register_documents(found.value.animations);
        list.next_offset = found.value.next_offset;
    }
    return found;
}

/// Answers every operation that lists documents, be they stickers or GIFs.
void wk_acct_saved_gifs(StickerOp operation, const StickerRequest* request) {
    StickerDocList list;
    // Only the ID and access hash are taken over, which is what `choice_of` needs. The request may
    // be null, as in the refresh after saving a GIF.
    if (request) {
        list.set.id = request->set.id;
        list.set.access_hash = request->set.access_hash;
    }

    const bool is_search = operation == StickerOp::search_gifs;
    ApiStatus status;
    if (is_search || operation == StickerOp::saved_gifs) {
        status = is_search ? search_gifs(request, list) : load_saved_gifs(list);
        worker_report_failure(format_text("GIFs (%lu)", operation), status);
    } else {
        status = load_stickers(operation, list);
    }
    // True only for a search that carried an offset, so the GUI can tell a continuation from the
    // first page of a new search.
    const bool is_further_page = is_search && request && !request->next_offset.empty();
    worker_post_event(WEVT_SAVED_GIFS,
                      {.a = operation, .b = is_further_page, .rc = status.rc, .data = attach(std::move(list))});
}

// Needs an open connection, which the caller checks.
ApiStatus search_sets(std::string_view query, StickerSearchList& list) {
    const auto found = api_messages_search_sticker_sets(main_connection(), txt_to_utf8(query, query_size),
                                                        StickerSearchList::most_sets, StickerSearchList::most_covers);
    if (worker_report_failure("searchStickerSets", found))
        return found;
    for (const auto& [set, covers] : found.value)
        list.entries.push_back({wk_acct_sticker_set_row(set), register_documents(covers)});
    return API_OK;
}

void wk_acct_search_sticker_sets(const StickerRequest& request) {
    StickerSearchList list;
    const ApiStatus status = worker_connected() ? search_sets(request.query, list) : unusable;
    worker_post_event(WEVT_STICKER_SEARCH_SETS, {.rc = status.rc, .data = attach(std::move(list))});
}

/// Answered in every case, so that the picker stops waiting; without a connection nothing was sent.
void install_set(const StickerSetRow& set) {
    ApiStatus status = ApiResult{API_ERR_TRANSPORT};
    if (worker_connected())
        status = api_messages_install_sticker_set(main_connection(), set.id, set.access_hash);
    worker_report_failure("installStickerSet", status);
    // Posted before the refreshed list, so the GUI knows the outcome when that list arrives.
    worker_post_event(WEVT_STICKER_SET_INSTALLED, {.rc = status.rc, .text = status.error});
    if (status.ok())
        wk_acct_get_all_stickers(true);
}

// A download key, when there is one, takes precedence over the document handle. A document found
// by its handle is copied out of the registry's record; an unknown one gives no value.
std::optional<TlDocumentRef> gif_named_by(const StickerRequest& request) {
    if (request.download_key != 0)
        return wk_file_find_document(request.download_key);
    const RegisteredDocument* registered = wk_peer_find_doc(request.document);
    return registered ? std::optional(registered->document) : std::nullopt;
}

void wk_acct_save_gif(const StickerRequest& request) {
    ApiStatus status = unusable;
    // Without a known document or a connection nothing is sent, and the status stays `unusable`.
    if (const auto gif = gif_named_by(request); gif && worker_connected())
        status = api_messages_save_gif(main_connection(), *gif, request.unsave ? GifSaving::unsave : GifSaving::save);
    worker_report_failure("saveGif", status);
    worker_post_event(WEVT_GIF_SAVED, {.a = request.unsave, .rc = status.rc, .text = status.error});
    if (status.ok())
        wk_acct_saved_gifs(StickerOp::saved_gifs, nullptr);
}

// The operations that read the request's fields are chosen only when there is one. The last branch
// also takes those that do without, such as recent stickers or saved GIFs, and a GIF search
// without a request is answered as `unusable`. Asking for a set's contents without a request posts
// no event, since no set is named.
void run_operation(WorkerMsg& command) {
    const auto operation = static_cast<StickerOp>(command.a);
    const auto* request = command.data.get<StickerRequest>();
    if (operation == StickerOp::installed_sets)
        wk_acct_get_all_stickers(false);
    else if (request && operation == StickerOp::search_sets)
        wk_acct_search_sticker_sets(*request);
    else if (request && operation == StickerOp::install_set)
        install_set(request->set);
    else if (request && operation == StickerOp::save_gif)
        wk_acct_save_gif(*request);
    else if (request || operation != StickerOp::set_contents)
        wk_acct_saved_gifs(operation, request);
}

struct SetPreview {
    StickerSetRow set;
    PictureKey first_picture = 0;
};

// After a failure the value is an empty preview, so both callers may read it without checking the
// status first.
ApiValue<SetPreview> load_preview(const StickerSetChoice& choice) {
    if (!worker_connected())
        return unusable;
    const auto contents = api_messages_get_sticker_set(main_connection(), choice, most_documents);
    if (!contents.ok())
        return {contents, {}};
    // Registers every document received, although only the first one's key is kept. A set without
    // documents gives key 0.
    const std::vector<DocHandle> documents = register_documents(contents.value.documents);
    return SetPreview{wk_acct_sticker_set_row(contents.value.set), documents.empty() ? 0 : documents.front().key};
}

/// Answers after a failure too, without a picture: the GUI asks for one set at a time.
void preview_set(WorkerMsg& command) {
    if (const auto* request = command.data.get<StickerRequest>()) {
        const auto preview = load_preview(choice_of(request->set));
        // The ID is the request's own, so the GUI can match the answer even after a failure. There
        // is no result code here: a `b` of 0 is the only sign that no picture was found.
        worker_post_event(WCMD_GET_STICKER_SET, {.a = request->set.id, .b = preview.value.first_picture});
    }
}

// Unlike `preview_set`, passes on the result code and attaches the set's row, which is empty after
// a failure. `a` is returned as it came.
void find_set_by_name(WorkerMsg& command) {
    const auto preview = load_preview({.kind = SetKind::by_name, .short_name = command.text});
    worker_post_event(
        WEVT_STICKER_SEARCH,
        {.a = command.a, .b = preview.value.first_picture, .rc = preview.rc, .data = attach(preview.value.set)});
}

} // namespace

void register_stickers(WorkerRegistry& registry) {
    registry.on_command(WCMD_STICKER_SETS, run_operation);
    registry.on_command(WCMD_GET_STICKER_SET, preview_set);
    registry.on_command(WCMD_SEARCH_STICKER_SETS, find_set_by_name);
}
