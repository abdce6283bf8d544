#include "api/media_sending.h"
#include "base/ascii.h"
#include "core/text_encoding.h"
#include "crypto/sealed_parts.h"
#include "picture/probe.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "worker/files/downloads.h"
#include "worker/files/uploads.h"
#include "worker/lists/message_lists.h"
#include "worker/outbox/outbox.h"
#include "worker/protocol/sending.h"
#include "worker/registry.h"
#include "worker/request.h"
#include "worker/sending/pending_pictures.h"
#include "worker/sending/sending.h"
#include "worker/text/markup.h"

#include <map>

namespace {

constexpr int normal_picture_side = 1280;
constexpr int large_picture_side = 2560;
constexpr int32_t largest_photo = 10 * 1024 * 1024;
constexpr int32_t percent = 100;
constexpr std::string_view jpeg_type = "image/jpeg";
constexpr size_t sealed_start_size = 64;
/// As much of a waiting picture as is read for its size: the headers of a photo come first, before its pixels.
constexpr size_t picture_head_size = 256 * 1024;
/// The GUI writes pasted pictures to such files, and leaves it to us to delete them.
constexpr std::string_view clipboard_file_start = "T:Corvalen-Ablage-";

struct FileType {
    std::string_view extension;
    std::string_view mime_type;
    UploadedMediaKind kind = UploadedMediaKind::document;
};

constexpr FileType file_types[] = {
    {".jpg", jpeg_type, UploadedMediaKind::photo},
    {".jpeg", jpeg_type, UploadedMediaKind::photo},
    {".png", "image/png", UploadedMediaKind::photo},
    {".iff", "image/x-ilbm", UploadedMediaKind::photo},
    {".ilbm", "image/x-ilbm", UploadedMediaKind::photo},
    {".gif", "image/gif", UploadedMediaKind::animation},
    {".txt", "text/plain"},
    {".pdf", "application/pdf"},
    {".zip", "application/zip"},
    {".lha", "application/x-lha"},
    {".lzh", "application/x-lha"},
    {".mp3", "audio/mpeg"},
    {".mod", "audio/x-mod"},
    {".html", "text/html"},
};

FileType type_of(std::string_view path) {
    for (const FileType& type : file_types) {
        if (ends_with_ignoring_case(path, type.extension))
            return type;
    }
    return {{}, "application/octet-stream"};
}

/// A file on its way up. When it is a picture that had to be converted, the copy goes with this.
class OutgoingFile {
public:
    explicit OutgoingFile(const OutboxFile& file)
        : m_path(file.source()), m_name(txt_to_utf8(FilePart(file.source()))), m_form(file.stored_form()) {}
    OutgoingFile(const OutgoingFile&) = delete;
    OutgoingFile& operator=(const OutgoingFile&) = delete;
    ~OutgoingFile() {
        if (m_is_converted)
            DeleteFile(m_path);
    }

    /// Returns whether it is a JPEG now. A copy sealed in parts is converted in memory, for its picture must not be
    /// written plain.
    bool convert(Flags<SendFileFlag> flags, const UploadProgress& progress) {
        const int side = flags.has(SendFileFlag::large_pictures) ? large_picture_side : normal_picture_side;
        if (is_sealed()) {
            m_converted_bytes = worker_photo_jpeg_in_memory(m_path, side, m_name, progress, m_form);
            return m_converted_bytes.has_value();
        }
        m_is_converted = worker_temp_photo_jpeg(m_path, side, m_name, progress);
        if (m_is_converted)
            m_form = StoredForm::plain; // our own JPEG, written plain
        return m_is_converted;
    }

    const std::string& name() const { return m_name; }

    /// The result refers to this object.
    std::optional<SentFile> upload(const UploadProgress& progress, ApiStatus& failure) const {
        std::optional<SentFile> sent = m_converted_bytes ? worker_send_bytes(*m_converted_bytes, progress, &failure)
                                                         : sendFile(m_path, progress, &failure, m_form);
        if (sent)
            sent->name = m_name;
        return sent;
    }

private:
    /// Sealed only where the outbox sealed it; by its head for an entry kept before that was written down.
    bool is_sealed() const {
        if (m_form != StoredForm::by_head)
            return m_form == StoredForm::sealed;
        const std::optional<Bytes> start = read_file_start(m_path, sealed_start_size);
        return start && store_is_sealed_in_parts(*start);
    }

    std::string m_path;
    std::string m_name; ///< UTF-8
    StoredForm m_form;
    bool m_is_converted = false;
    std::optional<SecretBytes> m_converted_bytes; ///< the JPEG made from a sealed copy
};

/// The size that a photo has once it is sent: upright, and no larger than the side that it is converted to; a GIF's
/// own. Nothing for a file whose picture cannot be read, which goes as it is.
std::optional<PictureInfo> sent_picture_size(const OutboxFile& file, Flags<SendFileFlag> flags) {
    std::optional<StoredFileReader> reader = StoredFileReader::open(file.source(), file.stored_form());
    if (!reader)
        return std::nullopt;
    Bytes head(static_cast<size_t>(std::min<uint64_t>(reader->size(), picture_head_size)));
    if (!reader->read_exactly(head))
        return std::nullopt;
    std::optional<PictureInfo> info = img_declared_size(head);
    if (!info)
        return std::nullopt;
    if (swaps_sides(info->orientation))
        std::swap(info->width, info->height);
    if (type_of(file.source()).kind != UploadedMediaKind::photo)
        return info; // a GIF goes as it is
    const int side = flags.has(SendFileFlag::large_pictures) ? large_picture_side : normal_picture_side;
    const int longer = std::max(info->width, info->height);
    if (longer > side) {
        info->width = std::max(1, static_cast<int>(int64_t{info->width} * side / longer));
        info->height = std::max(1, static_cast<int>(int64_t{info->height} * side / longer));
    }
    return info;
}

/// Whether the file shows as a picture once sent: a photo, or a GIF, which the service shows by its first frame.
bool shows_as_picture(const OutboxFile& file, Flags<SendFileFlag> flags) {
    const UploadedMediaKind kind = type_of(file.source()).kind;
    return !flags.has(SendFileFlag::as_file) && kind != UploadedMediaKind::document;
}

/// A file's look while it waits: a picture of its sent size drawn from the user's own, or its name and size.
void show_file(const OutboxFile& file, Flags<SendFileFlag> flags, CVChatMsg& record) {
    record.media_text = FilePart(file.path);
    record.flags.set(MessageFlag::has_media);
    if (const std::optional<PictureInfo> size =
            shows_as_picture(file, flags) ? sent_picture_size(file, flags) : std::nullopt) {
        record.flags.set(MessageFlag::has_picture);
        if (type_of(file.source()).kind == UploadedMediaKind::animation)
            record.flags.set({MessageFlag::playable, MessageFlag::gif});
        record.pic_w = static_cast<uint16_t>(std::min(size->width, int{UINT16_MAX}));
        record.pic_h = static_cast<uint16_t>(std::min(size->height, int{UINT16_MAX}));
        const int side = std::min(std::max(size->width, size->height), large_picture_side);
        record.pic_key = wk_pending_picture(file, side).value_or(0);
        return;
    }
    const std::optional<StoredFileReader> reader = StoredFileReader::open(file.source(), file.stored_form());
    record.media_size = reader ? static_cast<uint32_t>(std::min<uint64_t>(reader->size(), UINT32_MAX)) : 0;
}

void post_outcome(DialogIndex dialog, bool sent, ProgressSource source) {
    worker_post_event(WEVT_PROGRESS, {.a = dialog, .b = sent ? transfer_done : transfer_failed, .rc = source});
}

/// An upload of a waiting message's file, by the file's random id.
struct KeptUpload {
    SentFile file;
    std::string name; ///< What `file.name` refers to.
    std::string_view mime_type;
    UploadedMediaKind kind = UploadedMediaKind::document;
};

thread_local std::map<uint64_t, KeptUpload> kept_files;
thread_local std::map<uint64_t, AlbumItem> kept_items;

/// A file that is gone, or a part that the service refuses, cannot be sent by trying again; a lost connection can.
ApiStatus upload_failure(ApiStatus failure) {
    if (!worker_connected() || failure.rc == API_OK)
        return API_ERR_TRANSPORT;
    return failure;
}

std::optional<AlbumItem> upload_album_item(Flags<SendFileFlag> flags, const RawInputPeer& peer, const OutboxFile& kept,
                                           const UploadProgress& progress, ApiStatus& failure) {
    OutgoingFile file(kept);
    file.convert(flags, progress);
    const std::optional<SentFile> sent = file.upload(progress, failure);
    if (!sent)
        return std::nullopt;
    const ApiValue<AlbumItem> item = api_messages_upload_media(main_connection(), peer, *sent);
    if (worker_report_failure("uploadMedia", item)) {
        failure = item;
        return std::nullopt;
    }
    return item.value;
}

/// Whether the service no longer has what was uploaded.
bool upload_is_stale(const ApiStatus& status) {
    return status.rc == API_ERR_RPC
           && (status.error.starts_with("FILE_PART") || status.error.starts_with("FILE_REFERENCE"));
}

void forget_uploads_of(const OutboxEntry& entry) {
    for (const OutboxFile& file : entry.files) {
        kept_files.erase(file.random_id);
        kept_items.erase(file.random_id);
    }
}

/// A waiting file, photo or GIF.
ApiStatus wk_send_media_file(const OutboxEntry& entry, DialogIndex dialog, const RawInputPeer& peer) {
    const OutboxFile& item = entry.files.front();
    const Flags<SendFileFlag> flags = entry.flags();
    auto kept = kept_files.find(item.random_id);
    if (kept == kept_files.end()) {
        FileType type = type_of(item.source());
        if (flags.has(SendFileFlag::as_file))
            type.kind = UploadedMediaKind::document;
        const UploadProgress progress{.transfer_id = dialog};
        OutgoingFile file(item);
        if (type.kind == UploadedMediaKind::photo && file.convert(flags, progress))
            type.mime_type = jpeg_type;
        ApiStatus failure;
        const std::optional<SentFile> sent = file.upload(progress, failure);
        if (!sent)
            return upload_failure(failure);
        if (type.kind == UploadedMediaKind::photo && sent->size > largest_photo)
            type.kind = UploadedMediaKind::document;
        kept = kept_files.insert_or_assign(item.random_id, KeptUpload{*sent, file.name(), type.mime_type, type.kind})
                   .first;
    }
    KeptUpload& upload = kept->second;
    upload.file.name = upload.name;
    const UploadedMediaKind kind = flags.has(SendFileFlag::as_file) ? UploadedMediaKind::document : upload.kind;
    api_set_invert_media(flags.has(SendFileFlag::caption_above));
    const ApiStatus status = api_messages_send_media_file(main_connection(), peer, upload.file, upload.mime_type, kind,
                                                          entry.reply_id, entry.text, item.random_id);
    api_set_invert_media(false);
    return status;
}

/// A waiting album of up to ten pictures or files.
ApiStatus sendAlbum(const OutboxEntry& entry, DialogIndex dialog, const RawInputPeer& peer) {
    const Flags<SendFileFlag> flags = entry.flags();
    const auto count = static_cast<int32_t>(entry.files.size());
    std::vector<AlbumItem> items;
    std::vector<uint64_t> random_ids;
    for (int32_t index = 0; index < count; ++index) {
        const OutboxFile& file = entry.files[index];
        auto kept = kept_items.find(file.random_id);
        if (kept == kept_items.end()) {
            const UploadProgress progress{dialog, percent * index / count, percent * (index + 1) / count};
            ApiStatus failure;
            const std::optional<AlbumItem> item = upload_album_item(flags, peer, file, progress, failure);
            if (!item)
                return upload_failure(failure);
            kept = kept_items.insert_or_assign(file.random_id, *item).first;
        }
        items.push_back(kept->second);
        random_ids.push_back(file.random_id);
    }
    api_set_invert_media(flags.has(SendFileFlag::caption_above));
    const ApiStatus status =
        api_messages_send_multi_media(main_connection(), peer, items, entry.reply_id, entry.text, random_ids);
    api_set_invert_media(false);
    return status;
}

void send_file(WorkerMsg& command) {
    const SendFileTarget target = SendFileTarget::unpack(command.a);
    const bool to_welcome = target.flags.has(SendFileFlag::to_welcome);
    const std::string* caption = command.data.get<std::string>();
    const std::string path(command.text);

    // Whatever the file is for, it waits in the outbox until the service has it. A welcome file joins the template
    // of the chat itself and so needs no topic.
    if ((!to_welcome && !wk_send_prepare(target.dialog))
        || !wk_outbox_add_files(target.dialog, std::span(&path, 1), caption ? std::string_view(*caption) : "",
                                to_welcome ? 0 : command.b, target.flags.bits())) {
        if (wk_outbox_owns_file(path, target.flags))
            DeleteFile(path);
        wk_post_transfer_outcome(target.dialog, false, target.flags);
    }
}

void send_album(WorkerMsg& command) {
    const auto* album = command.data.get<AlbumRequest>();
    if (!album || album->paths.empty())
        return;
    const SendFileTarget target = SendFileTarget::unpack(command.a);
    const std::span paths(album->paths.data(), std::min(album->paths.size(), AlbumRequest::most_files));
    if (!wk_send_prepare(target.dialog)
        || !wk_outbox_add_files(target.dialog, paths, album->caption, command.b, target.flags.bits()))
        post_outcome(target.dialog, false, ProgressSource::upload);
}

} // namespace

ApiStatus wk_send_outbox_files(const OutboxEntry& entry, DialogIndex dialog, const RawInputPeer& peer) {
    if (entry.files.empty())
        return API_ERR_BAD_ARG;
    const auto send = [&] {
        return entry.is_album() ? sendAlbum(entry, dialog, peer) : wk_send_media_file(entry, dialog, peer);
    };
    ApiStatus status = send();
    if (upload_is_stale(status)) {
        worker_report("Ausgang: Upload veraltet, neu hochladen");
        forget_uploads_of(entry);
        status = send();
    }
    return status;
}

std::vector<CVChatMsg> wk_outbox_file_looks(const OutboxEntry& entry, CVChatMsg record) {
    if (entry.files.empty())
        return {std::move(record)};
    if (entry.is_album())
        record.album_key = fold_id(static_cast<int64_t>(entry.random_id), 0) | 1;
    std::vector<CVChatMsg> looks(entry.files.size(), record);
    for (size_t index = 0; index < looks.size(); ++index) {
        CVChatMsg& look = looks[index];
        look.id = entry.id - static_cast<int32_t>(index);
        // The album shows its caption once, beneath its pictures, and the chat's row the caption of its newest
        // message: the last one carries it.
        if (index + 1 < looks.size()) {
            look.text.clear();
            look.entities.clear();
        }
        show_file(entry.files[index], entry.flags(), look);
    }
    return looks;
}

bool wk_outbox_went_as_photo(const OutboxEntry& entry) {
    if (entry.is_album() || entry.files.empty() || entry.flags().has(SendFileFlag::as_file))
        return false;
    const auto kept = kept_files.find(entry.files.front().random_id);
    return kept != kept_files.end() && kept->second.kind == UploadedMediaKind::photo;
}

void wk_forget_outbox_uploads() {
    kept_files.clear();
    kept_items.clear();
}

void wk_move_outbox_upload(uint64_t from, uint64_t to) {
    if (auto kept = kept_files.extract(from)) {
        kept.key() = to;
        kept_files.insert(std::move(kept));
    }
}

bool wk_outbox_owns_file(std::string_view path, Flags<SendFileFlag> flags) {
    return flags.has(SendFileFlag::delete_after) || path.starts_with(clipboard_file_start);
}

void wk_outbox_files_done(const OutboxEntry& entry) {
    forget_uploads_of(entry);
    for (const OutboxFile& file : entry.files) {
        wk_drop_pending_picture(file);
        // Our own file went when the outbox took its copy; the name may be a newer file's by now.
        if (!wk_outbox_owns_file(file.path, entry.flags()))
            worker_note_sent_file(file.path);
        else if (!file.holds_own_copy())
            DeleteFile(file.path);
    }
}

void wk_post_transfer_outcome(DialogIndex dialog, bool sent, Flags<SendFileFlag> flags) {
    const bool for_script = flags.has(SendFileFlag::from_script) && !flags.has(SendFileFlag::to_welcome);
    post_outcome(dialog, sent, for_script ? ProgressSource::script : ProgressSource::upload);
}

void register_file_sending(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_FILE, send_file);
    registry.on_command(WCMD_SEND_ALBUM, send_album);
    // As a text, a file or an album is kept and shown at once while the service is slow, and goes once the call under
    // way is over; only a topic still to be made needs the service first.
    const auto can_take = [](const WorkerMsg& command) {
        const DialogIndex dialog = SendFileTarget::unpack(command.a).dialog;
        const DialogEntry* row = worker_logged_in() ? worker_dialog(dialog) : nullptr;
        return row && row->thread_id != pending_topic_thread;
    };
    registry.take_during_calls(WCMD_SEND_FILE, can_take);
    registry.take_during_calls(WCMD_SEND_ALBUM, can_take);
}
