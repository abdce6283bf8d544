#include "api/media_sending.h"
#include "base/ascii.h"
#include "core/text_encoding.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "worker/files/uploads.h"
#include "worker/lists/message_lists.h"
#include "worker/protocol/sending.h"
#include "worker/request.h"
#include "worker/sending/sending.h"
#include "worker/text/markup.h"

namespace {

constexpr int normal_picture_side = 1280;
constexpr int large_picture_side = 2560;
constexpr int32_t largest_photo = 10 * 1024 * 1024;
constexpr int32_t percent = 100;
constexpr std::string_view jpeg_type = "image/jpeg";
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
    explicit OutgoingFile(std::string_view path) : m_path(path), m_name(txt_to_utf8(FilePart(path))) {}
    OutgoingFile(const OutgoingFile&) = delete;
    OutgoingFile& operator=(const OutgoingFile&) = delete;
    ~OutgoingFile() {
        if (m_is_converted)
            DeleteFile(m_path);
    }

    /// Returns whether it is a JPEG now.
    bool convert(Flags<SendFileFlag> flags, const UploadProgress& progress) {
        const int side = flags.has(SendFileFlag::large_pictures) ? large_picture_side : normal_picture_side;
        m_is_converted = worker_temp_photo_jpeg(m_path, side, m_name, progress);
        return m_is_converted;
    }

    /// The result refers to this object.
    std::optional<SentFile> upload(const UploadProgress& progress) const {
        std::optional<SentFile> sent = sendFile(m_path, progress);
        if (sent)
            sent->name = m_name;
        return sent;
    }

private:
    std::string m_path;
    std::string m_name; ///< UTF-8
    bool m_is_converted = false;
};

struct FileSend {
    SendFileTarget target;
    int32_t reply_id = 0;
    std::string_view caption; ///< With markup.
};

/// Runs `send(caption)` with the send options that the caption needs.
ApiStatus send_with_caption(const FileSend& order, const std::function<ApiStatus(std::string_view)>& send) {
    const OutgoingText caption = wk_text_markup_to_entities(cut_text(order.caption, longest_caption));
    const EntityScope entities(caption);
    api_set_invert_media(order.target.flags.has(SendFileFlag::caption_above));
    const ApiStatus status = send(caption.text);
    api_set_invert_media(false);
    return status;
}

bool wk_send_media_file(const FileSend& order, std::string_view path) {
    const auto peer = request_peer(order.target.dialog);
    if (!peer) {
        worker_report("sendFile: kein Peer/keine Verbindung");
        return false;
    }
    FileType type = type_of(path);
    if (order.target.flags.has(SendFileFlag::as_file))
        type.kind = UploadedMediaKind::document;

    const UploadProgress progress{.transfer_id = order.target.dialog};
    OutgoingFile file(path);
    if (type.kind == UploadedMediaKind::photo && file.convert(order.target.flags, progress))
        type.mime_type = jpeg_type;
    const std::optional<SentFile> sent = file.upload(progress);
    if (!sent)
        return false;
    if (type.kind == UploadedMediaKind::photo && sent->size > largest_photo)
        type.kind = UploadedMediaKind::document;

    const ApiStatus status = send_with_caption(order, [&](std::string_view caption) {
        const auto send_as = [&](UploadedMediaKind kind) {
            return api_messages_send_media_file(main_connection(), *peer, *sent, type.mime_type, kind, order.reply_id,
                                                caption);
        };
        const ApiStatus first = send_as(type.kind);
        const bool photo_refused = first.rc == API_ERR_RPC && type.kind == UploadedMediaKind::photo;
        return photo_refused ? send_as(UploadedMediaKind::document) : first;
    });
    return !worker_report_failure("sendMedia", status);
}

std::optional<AlbumItem> upload_album_item(const FileSend& order, const RawInputPeer& peer, std::string_view path,
                                           const UploadProgress& progress) {
    OutgoingFile file(path);
    file.convert(order.target.flags, progress);
    const std::optional<SentFile> sent = file.upload(progress);
    if (!sent)
        return std::nullopt;
    const ApiValue<AlbumItem> item = api_messages_upload_media(main_connection(), peer, *sent);
    return worker_report_failure("uploadMedia", item) ? std::nullopt : std::optional(item.value);
}

bool sendAlbum(const FileSend& order, std::span<const std::string> paths) {
    const auto peer = request_peer(order.target.dialog);
    if (!peer) {
        worker_report("sendAlbum: kein Peer/keine Verbindung");
        return false;
    }
    const auto count = static_cast<int32_t>(std::min(paths.size(), AlbumRequest::most_files));
    std::vector<AlbumItem> items;
    for (int32_t index = 0; index < count; ++index) {
        const UploadProgress progress{order.target.dialog, percent * index / count, percent * (index + 1) / count};
        const std::optional<AlbumItem> item = upload_album_item(order, *peer, paths[index], progress);
        if (!item)
            return false;
        items.push_back(*item);
    }
    const ApiStatus status = send_with_caption(order, [&](std::string_view caption) {
        return api_messages_send_multi_media(main_connection(), *peer, items, order.reply_id, caption);
    });
    return !worker_report_failure("sendMultiMedia", status);
}

void post_outcome(DialogIndex dialog, bool sent, ProgressSource source) {
    worker_post_event(WEVT_PROGRESS, {.a = dialog, .b = sent ? transfer_done : transfer_failed, .rc = source});
}

void send_file(WorkerMsg& command) {
    const SendFileTarget target = SendFileTarget::unpack(command.a);
    const bool to_welcome = target.flags.has(SendFileFlag::to_welcome);
    const std::string* caption = command.data.get<std::string>();
    const std::string_view path = command.text;
    const FileSend order{target, to_welcome ? 0 : command.b, caption ? std::string_view(*caption) : ""};

    api_set_welcome_message_mode(to_welcome);
    const bool sent = (to_welcome || wk_send_prepare(target.dialog)) && wk_send_media_file(order, path);
    api_set_welcome_message_mode(false);

    if (target.flags.has(SendFileFlag::delete_after) || path.starts_with(clipboard_file_start))
        DeleteFile(path);
    const bool for_script = target.flags.has(SendFileFlag::from_script) && !to_welcome;
    post_outcome(target.dialog, sent, for_script ? ProgressSource::script : ProgressSource::upload);
    if (to_welcome)
        wk_hist_quick_replies(target.dialog);
}

void send_album(WorkerMsg& command) {
    const auto* album = command.data.get<AlbumRequest>();
    if (!album || album->paths.empty())
        return;
    const FileSend order{SendFileTarget::unpack(command.a), command.b, album->caption};
    const bool sent = wk_send_prepare(order.target.dialog) && sendAlbum(order, album->paths);
    post_outcome(order.target.dialog, sent, ProgressSource::upload);
}

} // namespace

void register_file_sending(WorkerRegistry& registry) {
    registry.on_command(WCMD_SEND_FILE, send_file);
    registry.on_command(WCMD_SEND_ALBUM, send_album);
}
