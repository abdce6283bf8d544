#include "worker/files/downloads.h"

#include "api/downloads.h"
#include "api/history.h"
#include "base/scope_exit.h"
#include "core/text_encoding.h"
#include "crypto/master_key.h"
#include "picture/cache_folders.h"
#include "platform/system/clock.h"
#include "platform/system/paths.h"
#include "worker/files/download_folder.h"
#include "worker/files/locations.h"
#include "worker/files/media_connection.h"
#include "worker/files/picture_cache.h"
#include "worker/loop.h"
#include "worker/protocol/chat_message.h"
#include "worker/protocol/sending.h"
#include "worker/request.h"

#include <algorithm>
#include <deque>

namespace {

constexpr size_t most_documents = 64;
constexpr size_t most_queued = 8;
constexpr size_t most_sent_files = 16;
constexpr int most_retries = 3;
/// How often one download may fetch its message again for a fresh file reference.
constexpr int most_renewals = 3;
constexpr uint32_t document_key_salt = 0x444F4321; // "DOC!"
constexpr std::string_view voice_folder = "voice";
/// What a part's request gives once the download has been cancelled while it waited.
constexpr ApiResult download_cancelled{207};
/// The GUI hears of a running download's percent at most this often, each wake of it costing the worker one more: it
/// then shows no less than what had come a quarter of a second before. The start and the end are told at once. So
/// often at most it hears too that a part has come and the next is asked for, when no percent says so.
constexpr Duration progress_interval = 250ms;

struct DocumentRingEntry {
    DocumentKey key = 0;
    uint64_t id = 0;
    int32_t dc = 0;
    uint64_t access_hash = 0;
    Bytes file_reference;
    uint64_t size = 0; ///< 0 when unknown.
    std::string name;
    bool is_voice = false;
    PeerEntry peer;         ///< The chat of the message that carries it,
    int32_t message_id = 0; ///< and the message, which gives a fresh file reference when the one held has expired.

    Bytes location() const { return document_location(id, access_hash, file_reference); }
};

struct KeyedByDocument {
    using Key = DocumentKey;
    static Key of(const DocumentRingEntry& entry) { return entry.key; }
};

using DocumentRing = RoundRobinCache<DocumentRingEntry, KeyedByDocument, most_documents>;

/// Voice messages are kept as a cache of the chat, sealed under a passcode; what goes to the download folder is the
/// user's, and stays plain.
PartialTarget target_of(const DocumentRingEntry& document, std::string folder) {
    return {.folder = std::move(folder),
            .name = document.name,
            .document_id = document.id,
            .size = document.size,
            .unit = download_part_size_max,
            .sealed = document.is_voice && store_seal_enabled()};
}

/// A part asked for before it is wanted, so that the service works on it while the one before is stored.
struct PartAhead {
    MtpConnection* connection = nullptr;
    uint64_t offset = 0;
    uint64_t msg_id = 0;
};

void drop(std::optional<PartAhead>& ahead) {
    if (ahead)
        api_upload_drop_file_part(*ahead->connection, ahead->msg_id);
    ahead.reset();
}

struct RunningDownload {
    RunningDownload(DocumentRingEntry entry, std::string folder)
        : document(std::move(entry)), file(target_of(document, std::move(folder))), offset(file.resumed_at()) {}
    RunningDownload(const RunningDownload&) = delete;
    RunningDownload& operator=(const RunningDownload&) = delete;
    ~RunningDownload() { drop(ahead); }

    DocumentRingEntry document;
    PartialFile file;
    uint64_t offset = 0;
    int retries = 0;  ///< Of the current part.
    int renewals = 0; ///< Of the file reference.
    uint8_t percent = 0;
    uint8_t told_percent = 0;                ///< The last that the GUI was told.
    std::optional<Duration> percent_told_at; ///< Nothing before the first.
    Duration heard_at{};                     ///< When the GUI last heard that a part is asked for.
    IoError disk_error = IoError::none;      ///< Why the file could not be written.
    std::optional<PartAhead> ahead;          ///< The next part, when it has been asked for.
    /// Cancelled while its slice waited for the service: the wait has been ended, and the slice ends the download.
    bool cancelled = false;
};

struct SentFile {
    std::string name; ///< UTF-8, as it went up.
    uint64_t size = 0;
    std::string path;
};

/// A download has its own copy of its entry, so the ring may move on meanwhile.
struct DownloadsState {
    DocumentRing ring;
    std::deque<DocumentRingEntry> queue;
    std::optional<RunningDownload> running;
    std::string chosen_folder;
    std::deque<SentFile> sent_files;        ///< Oldest first.
    std::vector<std::string> swept_folders; ///< Those cleared of stray parts in this run.
    bool in_slice = false;                  ///< The running download's slice is under way, and holds it.
};

constexpr std::string_view default_download_folder = "Downloads";

thread_local DownloadsState state;

/// A failure that the disk caused carries its `IoError` as rc.
void post_progress(DocumentKey key, int32_t progress, std::string_view path = {}, IoError disk_error = IoError::none) {
    worker_post_event(WEVT_DOWNLOAD_DONE,
                      {.a = key, .b = progress, .rc = static_cast<int32_t>(disk_error), .text = path});
}

/// After the failure that ended the download: the user is told why, unless the disk was the cause, which that tells.
void tell_refused(DocumentKey key, const ApiStatus& status) {
    worker_post_event(WEVT_DOWNLOAD_REFUSED, {.a = key, .rc = status.rc, .text = status.error});
}

/// A download that was not taken in: the user hears why. No DownloadProgress goes with it, as a forgotten file may
/// well be in the folder already.
void tell_not_taken(DocumentKey key, DownloadNotTakenWhy why) {
    worker_post_event(WEVT_DOWNLOAD_NOT_TAKEN, {.a = key, .b = static_cast<int32_t>(why)});
}

DocumentRingEntry document_of(const TlMessage& message) {
    return {
        .key = fold_id(static_cast<int64_t>(message.doc_id), document_key_salt),
        .id = message.doc_id,
        .dc = message.doc_dc_id,
        .access_hash = message.doc_access_hash,
        .file_reference = message.doc_file_ref,
        .size = static_cast<uint64_t>(std::max<int64_t>(message.file_size, 0)),
        .name = worker_safe_file_name(message),
        .is_voice = message.media_kind == TlMediaKind::voice,
        .peer = message.peer,
        .message_id = message.id,
    };
}

/// The message's file, kept in the ring in place of what was kept of it before.
const DocumentRingEntry& keep_document(const TlMessage& message) {
    const DocumentRingEntry document = document_of(message);
    if (DocumentRingEntry* known = state.ring.find(document.key)) {
        *known = document;
        return *known;
    }
    return state.ring.append(document);
}

/// A file that has left the ring since its message came: the message is fetched again, which keeps the file anew.
/// Null when it cannot be, as when the message is gone.
const DocumentRingEntry* fetch_document_again(DocumentKey key, DialogIndex chat, int32_t message_id) {
    if (message_id == 0 || chat == no_dialog || !worker_connected())
        return nullptr;
    const auto peer = request_peer(chat);
    if (!peer)
        return nullptr;
    const auto found = api_messages_get_messages(main_connection(), *peer, std::array{message_id});
    if (!found.ok())
        return nullptr;
    for (const TlMessage& message : found.value) {
        if (message.has_document && document_of(message).key == key)
            return &keep_document(message);
    }
    return nullptr;
}

bool is_running(DocumentKey key) {
    return state.running && state.running->document.key == key;
}

bool is_under_way(DocumentKey key) {
    const auto has_key = [&](const DocumentRingEntry& entry) { return entry.key == key; };
    return is_running(key) || std::any_of(state.queue.begin(), state.queue.end(), has_key);
}

std::string folder_for(const DocumentRingEntry& document) {
    if (document.is_voice)
        return std::string(voice_folder);
    return state.chosen_folder.empty() ? downloads_folder() : state.chosen_folder;
}

/// Once in a run for each folder, before the first download there, or as soon as the folder is known: a part that
/// a download of this run writes is listed, or is the running one. The voice folder is ours alone; a download folder
/// is the user's, where browsers leave parts of their own.
/// While the list of parts is sealed and the key still locked, the sweep waits for the next chance.
void sweep_once(const std::string& folder) {
    if (std::ranges::find(state.swept_folders, folder) != state.swept_folders.end())
        return;
    if (worker_drop_stray_partials(folder, state.running ? std::string_view(state.running->file.path()) : "",
                                   folder == voice_folder ? 0 : download_part_size_max))
        state.swept_folders.push_back(folder);
}

/// `chat` and `message_id` name the message of the file, for when the ring no longer holds it.
void worker_download_request(DocumentKey key, DialogIndex chat, int32_t message_id) {
    if (is_under_way(key))
        return;
    const DocumentRingEntry* document = state.ring.find(key);
    if (!document)
        document = fetch_document_again(key, chat, message_id);
    if (!document)
        return tell_not_taken(key, DownloadNotTakenWhy::forgotten);
    if (!worker_connected()) {
        post_progress(key, transfer_failed);
        return tell_refused(key, ApiStatus(API_ERR_TRANSPORT));
    }
    if (const auto path = worker_download_exists(document->id))
        return post_progress(key, transfer_done, *path);
    if (state.queue.size() >= most_queued)
        return tell_not_taken(key, DownloadNotTakenWhy::queue_full);

    sweep_once(folder_for(*document));
    state.queue.push_back(*document);
    post_progress(key, 0);
}

/// Cancels a download, whether it runs or waits.
void worker_remove_partials(DocumentKey key, IoError disk_error = IoError::none) {
    std::erase_if(state.queue, [&](const DocumentRingEntry& entry) { return entry.key == key; });
    if (is_running(key))
        state.running.reset();
    post_progress(key, transfer_failed, {}, disk_error);
}

/// The user's cancel, which may come while a call waits. The download whose slice waits is ended by the slice, at once;
/// any other goes at once.
void cancel(DocumentKey key) {
    if (state.in_slice && is_running(key)) {
        state.running->cancelled = true;
        return worker_end_call_waits();
    }
    worker_remove_partials(key);
}

/// After a call of the slice: a download cancelled meanwhile goes, the part that was awaited with it.
bool ended_by_cancel(const RunningDownload& download) {
    if (!download.cancelled)
        return false;
    worker_report("datei: DC%ld abgebrochen bei %lu", download.document.dc, download.offset);
    worker_remove_partials(download.document.key);
    return true;
}

void cancel_all() {
    if (state.running)
        worker_remove_partials(state.running->document.key);
    while (!state.queue.empty())
        worker_remove_partials(state.queue.back().key);
}

/// A percent that is not told yet goes with the first part that comes once the interval is over, or at once when the
/// next part did not come: the file then stands still, and shows what it has. Whether it was told.
bool announce_progress(RunningDownload& download, bool stalled = false) {
    const uint64_t one_percent = download.document.size / 100;
    download.percent = static_cast<uint8_t>(one_percent ? std::min<uint64_t>(download.offset / one_percent, 99) : 0);
    if (download.percent == download.told_percent)
        return false;
    const Duration now = GetUpTime();
    if (!stalled && download.percent_told_at && now - *download.percent_told_at < progress_interval)
        return false;
    download.told_percent = download.percent;
    download.percent_told_at = now;
    download.heard_at = now;
    post_progress(download.document.key, download.percent);
    return true;
}

/// The GUI says that the download waits for the service once the part that it has asked for is late, so it hears
/// when one is asked for: at the start, and then as the parts come, once the interval is over since it last heard of
/// the download. A percent says it too, and goes in place of this; but a percent of a large file takes many parts.
void tell_part_asked(RunningDownload& download, bool at_once) {
    const Duration now = GetUpTime();
    if (!at_once && now - download.heard_at < progress_interval)
        return;
    download.heard_at = now;
    worker_post_event(WEVT_DOWNLOAD_PART_ASKED, {.a = download.document.key});
}

bool start_next() {
    worker_save_download_records();
    const std::string folder = folder_for(state.queue.front());
    state.running.emplace(std::move(state.queue.front()), folder);
    state.queue.pop_front();
    if (state.running->file.is_open()) {
        announce_progress(*state.running);
        tell_part_asked(*state.running, true);
        return true;
    }

    const IoError error = state.running->file.open_error();
    worker_report("datei: %s nicht beschreibbar", folder);
    worker_remove_partials(state.running->document.key, error);
    return false;
}

bool is_stale_reference(const ApiStatus& status) {
    return status.rc == API_ERR_RPC && status.error.find("FILE_REFERENCE_") != std::string::npos;
}

/// A file reference lasts only so long: the message is fetched again, and with the reference that it carries now the
/// same part is asked again at the next step. False when the message gives none that is new, as when it is gone.
bool renew_reference(RunningDownload& download) {
    DocumentRingEntry& document = download.document;
    if (download.renewals >= most_renewals || document.message_id == 0)
        return false;
    ++download.renewals;
    const RawInputPeer peer = wk_peer_input_saved(document.peer);
    if (!peer.valid())
        return false;
    const auto found = api_messages_get_messages(main_connection(), peer, std::array{document.message_id});
    if (!found.ok())
        return false;
    for (const TlMessage& message : found.value) {
        if (!message.has_document || message.doc_id != document.id || message.doc_file_ref == document.file_reference)
            continue;
        document.file_reference = message.doc_file_ref;
        if (DocumentRingEntry* known = state.ring.find(document.key); known && known->id == document.id)
            known->file_reference = message.doc_file_ref;
        worker_report("datei: DC%ld Dateireferenz erneuert", document.dc);
        return true;
    }
    return false;
}

void handle_failure(RunningDownload& download, const ApiStatus& status) {
    const int32_t dc = download.document.dc;
    if (ended_by_cancel(download))
        return;
    if (is_stale_reference(status) && renew_reference(download))
        return;
    if (ended_by_cancel(download))
        return;
    if (status.rc != API_ERR_TRANSPORT || download.retries >= most_retries) {
        worker_report_file_failure("datei", dc, status);
        const DocumentKey key = download.document.key;
        const bool told_by_the_disk = download.disk_error != IoError::none;
        // A disk that is full may have room later: the next download of the file goes on from what it has.
        if (download.disk_error == IoError::disk_full && download.file.keep())
            worker_report("datei: DC%ld Teil bis %lu behalten", dc, download.offset);
        worker_remove_partials(key, download.disk_error);
        if (!told_by_the_disk)
            tell_refused(key, status);
        return;
    }
    ++download.retries;
    announce_progress(download, true);
    worker_report("datei: DC%ld Teil bei %lu wiederholen", dc, download.offset);
    if (worker_is_main_dc(dc))
        worker_reconnect_catch_up();
}

void complete(RunningDownload& download) {
    if (download.offset < download.document.size)
        return handle_failure(download, API_ERR_EMPTY);
    const std::optional<std::string> path = download.file.finish();
    if (!path) {
        download.disk_error = IoErr();
        return handle_failure(download, file_write_failed);
    }

    // A record that the disk did not take is told with the file, which is whole: the next start would not know it.
    post_progress(download.document.key, transfer_done, *path, download.file.record_error());
    state.running.reset();
}

/// Asks for the part at the offset unless it was asked for already, and for the next one too while the file goes on
/// beyond this part: the parts are still taken and written one at a time and in their order.
ApiValue<ByteView> take_part(RunningDownload& download, MtpConnection& connection) {
    const Bytes location = download.document.location();
    const uint64_t offset = download.offset;
    std::optional<PartAhead> part = std::exchange(download.ahead, std::nullopt);
    if (part && (part->connection != &connection || part->offset != offset))
        drop(part);
    if (!part) {
        if (const auto sent = api_upload_send_file_part(connection, location, offset, download_part_size_max))
            part = PartAhead{&connection, offset, *sent};
    }
    const uint64_t next = offset + download_part_size_max;
    if (part && next < download.document.size) {
        if (const auto sent = api_upload_send_file_part(connection, location, next, download_part_size_max))
            download.ahead = PartAhead{&connection, next, *sent};
    }
    if (!part)
        return api_upload_get_file_part(connection, location, offset, download_part_size_max);
    return api_upload_take_file_part(connection, location, offset, download_part_size_max, part->msg_id);
}

void worker_download_slice() {
    if (!state.running && !start_next())
        return;

    RunningDownload& download = *state.running;
    DocumentRingEntry& document = download.document;
    // A part that a kill left whole, before it got its name, needs nothing more from the service.
    if (document.size != 0 && download.offset >= document.size)
        return complete(download);
    ApiValue<ByteView> part;
    {
        const ScopedValue in_slice(state.in_slice, true);
        // A cancelled download's failed wait is no fault of the connection, which is neither made again nor asked
        // again.
        part = worker_dc_get_file<ByteView>(document.dc, [&](MtpConnection& connection) -> ApiValue<ByteView> {
            ApiValue<ByteView> taken = take_part(download, connection);
            return download.cancelled ? ApiValue<ByteView>(download_cancelled) : taken;
        });
    }
    if (!part.ok()) {
        drop(download.ahead);
        return handle_failure(download, part);
    }
    // Written as it comes, from the receive buffer where it was decrypted, so that the worker copies nothing. Four
    // parts gathered into one write were no cheaper: what a write costs the kernel goes by the pages that it fills,
    // each zeroed, copied into and given its block buffers, and not by the number of writes; and a kill would lose
    // more of what had come.
    if (!download.file.write(part.value)) {
        download.disk_error = IoErr();
        return handle_failure(download, file_write_failed);
    }

    download.retries = 0;
    download.offset += part.value.size();
    const bool size_reached = document.size != 0 && download.offset >= document.size;
    if (size_reached || part.value.size() < download_part_size_max)
        complete(download);
    else if (!announce_progress(download))
        tell_part_asked(download, false);
}

void drop_silently() {
    state.running.reset();
    state.queue.clear();
    worker_save_download_records();
}

void forget_account() {
    cancel_all();
    state.ring = {};
    worker_forget_downloads();
    worker_drop_partials();
}

} // namespace

void worker_note_sent_file(std::string_view path) {
    const auto file = Examine(path);
    if (!file || file->is_folder)
        return;
    if (state.sent_files.size() >= most_sent_files)
        state.sent_files.pop_front();
    state.sent_files.push_back({txt_to_utf8(FilePart(path)), file->size, std::string(path)});
}

namespace {

/// Takes the sent file that the user's own message carries, if it is one of those noted.
void record_sent_file(const TlMessage& message, uint64_t size) {
    const auto sent = std::ranges::find_if(state.sent_files, [&](const SentFile& file) {
        return file.size == size && file.name == message.doc_file_name;
    });
    if (sent == state.sent_files.end())
        return;
    worker_record_download(message.doc_id, size, sent->path);
    state.sent_files.erase(sent);
}

} // namespace

void wk_file_note_document(CVChatMsg& record, const TlMessage& message) {
    const DocumentRingEntry& document = keep_document(message);
    if (message.out && !state.sent_files.empty())
        record_sent_file(message, document.size);
    record.doc_key = document.key;
    record.doc_progress = is_running(document.key) ? state.running->percent : 0;
    if (is_under_way(document.key))
        record.doc_state = DownloadState::downloading;
    else
        record.doc_state = worker_download_exists(document.id) ? DownloadState::complete : DownloadState::none;
}

std::optional<TlDocumentRef> wk_file_find_document(DocumentKey key) {
    const DocumentRingEntry* entry = state.ring.find(key);
    if (!entry)
        return std::nullopt;
    TlDocumentRef document;
    document.id = entry->id;
    document.access_hash = entry->access_hash;
    document.file_reference = entry->file_reference;
    return document;
}

void worker_purge_plain_chat_files() {
    img_purge_dir(avatars_folder);
    img_purge_dir(photos_folder);
    worker_drop_memory_pictures();
    if (state.running && state.running->document.is_voice)
        worker_remove_partials(state.running->document.key);
    for (const FileInfo& file : list_folder(voice_folder)) {
        if (!file.is_folder)
            DeleteFile(AddPart(voice_folder, file.name));
    }
}

void register_downloads(WorkerRegistry& registry) {
    registry.on_command(WCMD_DOWNLOAD_FILE,
                        [](WorkerMsg& command) { worker_download_request(command.a, command.rc, command.b); });
    registry.on_command(WCMD_CANCEL_DOWNLOAD, [](WorkerMsg& command) { cancel(command.a); });
    // None needs the service: a download of a file that is known is queued, a cancel ends the wait of its download's
    // part, and a folder counts from the next download on. They keep their order among themselves.
    using Ahead = WorkerRegistry::Ahead;
    registry.take_during_calls(
        WCMD_DOWNLOAD_FILE, [](const WorkerMsg& command) { return state.ring.find(command.a) != nullptr; },
        Ahead::of_all);
    registry.take_during_calls(
        WCMD_CANCEL_DOWNLOAD, [](const WorkerMsg&) { return true; }, Ahead::of_all);
    registry.take_during_calls(
        WCMD_SET_DOWNLOAD_DIR, [](const WorkerMsg&) { return true; }, Ahead::of_all);
    registry.on_command(WCMD_SET_DOWNLOAD_DIR, [](WorkerMsg& command) {
        // "Downloads" is what the settings store when no folder was chosen: the desktop's download folder, as before
        // anything was stored, and not a folder of that name beside the program's data.
        const std::string_view folder = command.text.view();
        state.chosen_folder = folder == default_download_folder ? std::string() : std::string(folder);
        sweep_once(std::string(voice_folder));
        sweep_once(state.chosen_folder.empty() ? downloads_folder() : state.chosen_folder);
    });
    registry.downloads = {[] { return state.running || !state.queue.empty(); }, worker_download_slice, cancel_all};
    registry.on_logged_in.add(worker_reseal_download_records);
    registry.on_quit.add(drop_silently);
    registry.on_logged_out.add(forget_account);
}
