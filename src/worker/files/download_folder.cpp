#include "worker/files/download_folder.h"

#include "base/ascii.h"
#include "base/format.h"
#include "base/text_cut.h"
#include "core/text_encoding.h"
#include "crypto/master_key.h"
#include "crypto/sealed_blob.h"
#include "platform/system/paths.h"
#include "tl/message_record.h"

#include <algorithm>
#include <utility>

namespace {

constexpr size_t name_size = 64;
constexpr int most_namesakes = 10'000;

/// One line for each download, oldest first: the document's id, the size and the path, between tabs.
constexpr std::string_view index_path = "downloads.txt";
constexpr size_t index_size_max = 4 * 1024 * 1024;
constexpr size_t most_records = 2000;

struct DownloadRecord {
    uint64_t document_id = 0;
    uint64_t size = 0;
    std::string path;
};

using DownloadIndex = std::vector<DownloadRecord>;

thread_local std::optional<DownloadIndex> loaded_index;
/// The index in memory holds notes that its file lacks.
thread_local bool index_unsaved = false;

/// The lines of a file of records. They name the chats' files, so while a passcode is set the file is one sealed blob
/// of them; without one it is the plain lines, as earlier versions wrote it. Nothing while it is sealed and the key is
/// still locked; one sealed under a key that was replaced holds nothing that can be read.
std::optional<std::string> read_records(std::string_view path) {
    const std::optional<Bytes> contents = read_file(path, index_size_max);
    if (!contents)
        return std::string();
    if (!store_is_sealed(*contents))
        return std::string(text_of(*contents));
    if (!store_key_loaded())
        return std::nullopt;
    const std::optional<SecretBytes> plain = store_unseal(*contents);
    return plain ? std::string(text_of(*plain)) : std::string();
}

/// Sealed while a passcode is set, plain without one. While the key is locked nothing can be written.
bool write_records(std::string_view path, std::string_view lines) {
    if (lines.empty())
        return DeleteFile(path) || !file_exists(path);
    if (!store_pin_is_set())
        return write_file_atomically(path, bytes_of(lines));
    const std::optional<Bytes> sealed = store_seal(bytes_of(lines));
    return sealed && write_file_atomically(path, *sealed);
}

/// The records of `lines`; those of a part must name one.
std::vector<DownloadRecord> parse_records(std::string_view lines, bool of_parts) {
    std::vector<DownloadRecord> records;
    for (const std::string_view line : split(lines, '\n')) {
        const auto [id_text, rest] = split_once(line, '\t');
        const auto [size_text, path] = split_once(rest, '\t');
        const auto id = parse_integer<uint64_t>(id_text);
        const auto size = parse_integer<uint64_t>(size_text);
        if (id && size && (!of_parts || path.ends_with(".part")))
            records.push_back({*id, *size, std::string(path)});
    }
    return records;
}

std::string lines_of(const std::vector<DownloadRecord>& records) {
    std::string lines;
    for (const DownloadRecord& record : records)
        lines += format_text("%llu\t%llu\t%s\n", record.document_id, record.size, record.path);
    return lines;
}

/// Null while the records cannot be read yet.
DownloadIndex* download_index() {
    if (!loaded_index) {
        const std::optional<std::string> lines = read_records(index_path);
        if (!lines)
            return nullptr;
        loaded_index = parse_records(*lines, false);
    }
    return &*loaded_index;
}

std::string_view extension_for(TlMediaKind kind) {
    switch (kind) {
    case TlMediaKind::video:
    case TlMediaKind::gif:
    case TlMediaKind::round_video:
        return ".mp4";
    case TlMediaKind::voice:
        return ".ogg";
    case TlMediaKind::music:
        return ".mp3";
    default:
        return {};
    }
}

bool is_unsafe_in_name(char c) {
    return c == '/' || c == ':' || is_control(c) || is_emoji_byte(c);
}

/// Characters beyond Latin-1 become look-alikes, which the file system's Latin-1 names can hold.
std::string with_look_alikes(std::string_view text) {
    std::string name;
    for (TextUnit unit; !text.empty(); text.remove_prefix(unit.size)) {
        unit = txt_next_unit(text);
        name +=
            unit.is_character() ? txt_character_look_alike(unit.code_point) : std::string(text.substr(0, unit.size));
    }
    return std::string(cut_text(name, name_size - 1));
}

} // namespace

std::string worker_safe_file_name(const TlMessage& message) {
    std::string name = with_look_alikes(txt_from_utf8(message.doc_file_name, TextFlag::multi_line, name_size));
    if (name.empty() || name == "." || name == "..")
        return format_text("file_%016llx%s", message.doc_id, extension_for(message.media_kind));

    std::replace_if(name.begin(), name.end(), is_unsafe_in_name, '_');
    if (name.front() == '.')
        name.front() = '_';
    return name;
}

namespace {

/// One line for each part that a download left, oldest first: the document's id, its size (0 when unknown) and the
/// part's path.
constexpr std::string_view partials_path = "partials.txt";
constexpr size_t most_partials = 4;

using PartialIndex = std::vector<DownloadRecord>;

/// Nothing while the list cannot be read yet.
std::optional<PartialIndex> read_partials() {
    const std::optional<std::string> lines = read_records(partials_path);
    if (!lines)
        return std::nullopt;
    return parse_records(*lines, true);
}

/// A part of a download whose size the service did not give is listed only so that it is known for ours: it is
/// never taken up again.
bool can_resume(const DownloadRecord& record) {
    return record.size != 0;
}

bool write_partials(const PartialIndex& index) {
    return write_records(partials_path, lines_of(index));
}

void forget_partial(std::string_view path) {
    std::optional<PartialIndex> index = read_partials();
    if (index && std::erase_if(*index, [&](const DownloadRecord& record) { return record.path == path; }) > 0)
        write_partials(*index);
}

} // namespace

PartialFile::PartialFile(PartialTarget target) : m_target(std::move(target)) {
    if (!CreateDir(m_target.folder)) {
        m_open_error = IoErr() != IoError::none ? IoErr() : IoError::other;
        return;
    }
    if (!resume())
        create();
    if (!is_open() && m_open_error == IoError::none)
        m_open_error = IoError::other;
    // Room for the whole file is found on the disk at once, not a block at a time as the parts come. The file keeps
    // the size of what was written, where a resumed download goes on from; a disk without the room is told by the
    // write that finds it full, as before.
    if (m_file && !m_target.sealed && m_target.size != 0)
        m_file->reserve(m_target.size);
}

bool PartialFile::resume() {
    if (m_target.sealed)
        return false;
    std::optional<PartialIndex> listed = read_partials();
    if (!listed)
        return false;
    PartialIndex& index = *listed;
    const auto found = std::ranges::find(index, m_target.document_id, &DownloadRecord::document_id);
    if (found == index.end())
        return false;
    const DownloadRecord record = *found;
    const auto file = Examine(record.path);
    // A part of another size of the document, or of another folder, is of no use, nor one of unknown size.
    const bool fits = file && !file->is_folder && can_resume(record) && m_target.unit != 0
                      && file->size <= m_target.size && record.size == m_target.size
                      && PathPart(record.path) == PathPart(worker_download_path(1));
    if (fits)
        m_file = Open(record.path, MODE_READWRITE);
    m_resumed_at = fits ? file->size / m_target.unit * m_target.unit : 0;
    if (m_file && m_file->seek(m_resumed_at)) {
        m_partial_path = record.path;
        m_listed = true;
        return true;
    }
    m_file.reset();
    m_resumed_at = 0;
    if (file && !file->is_folder)
        DeleteFile(record.path);
    index.erase(found);
    write_partials(index);
    return false;
}

void PartialFile::create() {
    // A part is listed before it exists, so that a kill never leaves one that nothing lists: one that will be resumed,
    // and one of unknown size, which the next start then knows for ours and deletes.
    const bool listed = !m_target.sealed;
    for (int number = 1; number <= most_namesakes; ++number) {
        const std::string path = worker_download_path(number) + ".part";
        if (file_exists(path))
            continue;
        if (listed)
            m_listed = list_partial(path);
        // One that the list could not take, as on a full disk, is made with its first whole piece: a kill before it
        // leaves nothing.
        if (listed && !m_listed) {
            m_partial_path = path;
            return;
        }
        m_file = Open(path, MODE_EXCLUSIVE);
        if (m_file) {
            m_partial_path = path;
            return;
        }
        const IoError error = IoErr();
        m_open_error = error;
        if (listed)
            forget_partial(path);
        if (error != IoError::exists)
            return;
    }
}

/// Notes the part as the document's, in place of any earlier one; only the last few are kept. False when the disk did
/// not take the note.
bool PartialFile::list_partial(const std::string& path) const {
    std::optional<PartialIndex> listed = read_partials();
    if (!listed)
        return false;
    PartialIndex& index = *listed;
    std::erase_if(index, [&](const DownloadRecord& record) { return record.document_id == m_target.document_id; });
    while (index.size() >= most_partials) {
        DeleteFile(index.front().path);
        index.erase(index.begin());
    }
    index.push_back({m_target.document_id, m_target.size, path});
    return write_partials(index);
}

bool PartialFile::keep() {
    if (!m_listed || m_target.sealed || !m_target.size || m_partial_path.empty())
        return false;
    m_file.reset();
    m_partial_path.clear();
    return true;
}

PartialFile::~PartialFile() {
    m_file.reset();
    if (m_partial_path.empty())
        return;
    DeleteFile(m_partial_path);
    forget_partial(m_partial_path);
}

/// The part that the list lacks is made with its first piece.
bool PartialFile::make_unlisted() {
    if (!m_file)
        m_file = Open(m_partial_path, MODE_EXCLUSIVE);
    return m_file.has_value();
}

bool PartialFile::write(ByteView bytes) {
    if (!m_target.sealed) {
        // A part that the list lacks is listed as soon as the disk takes the line. Until then a kill leaves it
        // unlisted, and the next start takes it for a stray, as it holds whole pieces: the last, short one waits for
        // `finish`.
        if (!m_listed)
            m_listed = list_partial(m_partial_path);
        if (!m_listed && m_target.unit != 0 && bytes.size() % m_target.unit != 0) {
            m_unlisted_tail.assign(bytes.begin(), bytes.end());
            return true;
        }
        return make_unlisted() && m_file->write(bytes);
    }
    m_sealed_contents.insert(m_sealed_contents.end(), bytes.begin(), bytes.end());
    return true;
}

std::optional<std::string> PartialFile::finish() {
    if (!make_unlisted() || (!m_unlisted_tail.empty() && !m_file->write(std::exchange(m_unlisted_tail, {}))))
        return std::nullopt;
    if (m_target.sealed) {
        const std::optional<Bytes> blob = store_seal(m_sealed_contents);
        m_sealed_contents = {};
        if (!blob || !m_file->write(*blob))
            return std::nullopt;
    }
    // A sealed file is larger than what came, and is known again by its own size.
    const std::optional<uint64_t> stored_size = m_file->size();
    m_file.reset();
    if (!stored_size)
        return std::nullopt;
    for (int number = 1; number <= most_namesakes; ++number) {
        const std::string path = worker_download_path(number);
        if (file_exists(path))
            continue;
        // Recorded before it has its name: a kill in between leaves a record of a file that is not there, which
        // nothing takes for the document, and the part, from which the next download goes on.
        m_record_error = worker_record_download(m_target.document_id, *stored_size, path);
        if (Rename(m_partial_path, path)) {
            forget_partial(m_partial_path);
            m_partial_path.clear();
            return path;
        }
        if (IoErr() != IoError::exists)
            break;
    }
    return std::nullopt;
}

std::string PartialFile::worker_download_path(int number) const {
    const std::string& name = m_target.name;
    if (number == 1)
        return AddPart(m_target.folder, name);
    const size_t dot = std::min(name.rfind('.'), name.size());
    return AddPart(m_target.folder, format_text("%s (%d)%s", name.substr(0, dot), number, name.substr(dot)));
}

void worker_drop_partials() {
    for (const DownloadRecord& record : read_partials().value_or(PartialIndex{}))
        DeleteFile(record.path);
    DeleteFile(partials_path);
}

bool worker_drop_stray_partials(std::string_view folder, std::string_view running, uint64_t unit) {
    std::optional<PartialIndex> listed = read_partials();
    if (!listed)
        return false; // Which parts are ours to go on from is not known yet.
    PartialIndex& index = *listed;
    const auto is_running = [&](std::string_view path) {
        return !running.empty() && FilePart(running) == FilePart(path) && PathPart(running) == PathPart(path);
    };
    // Those of unknown size that a kill left: ours, and of no further use.
    const size_t listed_count = index.size();
    // And the lines of parts that are gone, such as the one that a kill left after the part got its name: they
    // would keep another part of the same name.
    std::erase_if(index, [&](const DownloadRecord& record) {
        if (PathPart(record.path) != folder || is_running(record.path))
            return false;
        const auto file = Examine(record.path);
        if (!file)
            return IoErr() == IoError::not_found;
        if (can_resume(record))
            return false;
        if (!file->is_folder)
            DeleteFile(record.path);
        return true;
    });
    if (index.size() != listed_count)
        write_partials(index);
    // Matched by name alone, so that a folder written in two ways never costs a part that is listed.
    const auto is_listed = [&](std::string_view name) {
        return std::ranges::any_of(index, [&](const DownloadRecord& record) { return FilePart(record.path) == name; });
    };
    for (const FileInfo& file : list_folder(folder)) {
        if (file.is_folder || !file.name.ends_with(".part") || file.name.size() == 5 || is_listed(file.name))
            continue;
        if (unit != 0 && (file.size == 0 || file.size % unit != 0))
            continue;
        const std::string path = AddPart(folder, file.name);
        if (!is_running(path))
            DeleteFile(path);
    }
    return true;
}

IoError worker_record_download(uint64_t document_id, uint64_t size, std::string_view path) {
    // A path that was free again no longer holds the document that it was recorded for.
    DownloadIndex* index = download_index();
    if (!index)
        return IoError::none;
    std::erase_if(*index,
                  [&](const DownloadRecord& old) { return old.document_id == document_id || old.path == path; });
    if (index->size() >= most_records)
        index->erase(index->begin());
    index->push_back({document_id, size, std::string(path)});
    index_unsaved = true;
    if (worker_save_download_records())
        return IoError::none;
    const IoError error = IoErr();
    return error != IoError::none ? error : IoError::other;
}

bool worker_save_download_records() {
    if (index_unsaved && loaded_index && write_records(index_path, lines_of(*loaded_index)))
        index_unsaved = false;
    return !index_unsaved;
}

std::optional<std::string> worker_download_exists(uint64_t document_id) {
    const DownloadIndex* index = download_index();
    for (const DownloadRecord& record : index ? *index : DownloadIndex{}) {
        if (record.document_id != document_id)
            continue;
        if (const auto file = Examine(record.path); file && !file->is_folder && file->size == record.size)
            return record.path;
    }
    return std::nullopt;
}

void worker_forget_downloads() {
    loaded_index.reset();
    index_unsaved = false;
    DeleteFile(index_path);
}

void worker_reseal_download_records() {
    for (const std::string_view path : {index_path, partials_path}) {
        const std::optional<Bytes> contents = read_file(path, index_size_max);
        if (!contents || store_is_sealed(*contents) == store_pin_is_set())
            continue;
        if (const std::optional<std::string> lines = read_records(path))
            write_records(path, *lines);
    }
}
