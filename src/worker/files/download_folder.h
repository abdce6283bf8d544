#pragma once

// Where downloads go. The sender chooses a file's name, so a name never leaves the folder, never replaces a file, and
// says nothing about what a file of that name holds.

#include "base/secret.h"
#include "platform/system/files.h"

struct TlMessage;

/// The name under which to store the document of a message.
std::string worker_safe_file_name(const TlMessage& message);

/// What is being downloaded.
struct PartialTarget {
    std::string folder;
    std::string name;
    uint64_t document_id = 0;
    uint64_t size = 0; ///< 0 when unknown: such a download cannot be resumed, and its part goes at the next start.
    uint32_t unit = 0; ///< A resumed download goes on from a multiple of this.
    /// Kept in memory and written sealed when whole. Its part stays empty until then and is never resumed: the seal
    /// covers the whole file, so the bytes received so far exist nowhere on disk but in the clear, which the seal is
    /// there to prevent. A kill leaves an empty part, which the next start clears.
    bool sealed = false;
};

/// A file that is being downloaded, as "name.part" beside where it will be. It is deleted with the object, unless it
/// was finished or kept, or the program is killed: the next download of the same document then goes on from it. Only
/// the last few such parts are kept.
class PartialFile {
public:
    explicit PartialFile(PartialTarget target);
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile();

    /// False when it could not be created.
    bool is_open() const { return m_file.has_value() || !m_partial_path.empty(); }
    /// When it is not open: why. A folder that could not be made gives its own reason (such as a full disk), not
    /// that the file then found no folder.
    IoError open_error() const { return m_open_error; }
    /// Where the download goes on: the bytes before it are there.
    uint64_t resumed_at() const { return m_resumed_at; }
    /// Empty when there is no file. One that the list of parts could not take is made with its first whole piece.
    const std::string& path() const { return m_partial_path; }
    bool write(ByteView bytes);

    /// Gives it its name, or if that is taken "name (2).ext" and so on, records it as the document's download, and
    /// returns the path.
    std::optional<std::string> finish();
    /// After `finish`: why the disk did not take the record of the download, which the next start then lacks.
    IoError record_error() const { return m_record_error; }

    /// Leaves the part as it is, closed, for a later download of the document to go on from, as when the disk is full.
    /// False, keeping nothing, for a part that the list of parts lacks or that could not be resumed: it is deleted
    /// with the object.
    bool keep();

private:
    std::string worker_download_path(int number) const;
    bool resume();
    void create();
    bool list_partial(const std::string& path) const;
    bool make_unlisted();

    PartialTarget m_target;
    std::string m_partial_path; ///< Empty unless there is a file of ours, or one to be made with the first piece.
    std::optional<File> m_file;
    uint64_t m_resumed_at = 0;
    SecretBytes m_sealed_contents;
    IoError m_record_error = IoError::none;
    IoError m_open_error = IoError::none;
    bool m_listed = false; ///< The list of parts has its line.
    /// The last, short piece of a download whose part is not listed, written by `finish`.
    Bytes m_unlisted_tail;
};

/// Deletes the parts that interrupted downloads left.
void worker_drop_partials();

/// Deletes the parts in the folder that no later download will go on from: those of our naming ("NAME.part") that
/// `partials.txt` does not list, such as those of sealed downloads and those that versions before the list left, and
/// those that it lists for downloads of unknown size. False, deleting nothing, while the list is sealed and the key is
/// still locked.
/// `running` is the part of a download under way, which stays. Folders inside it are not looked at. In a folder that
/// other programs write to as well, `unit` is the size of the pieces that our downloads write: only a part that holds a
/// whole number of them, and at least one, is taken for ours, so that another program's unfinished file stays.
bool worker_drop_stray_partials(std::string_view folder, std::string_view running = {}, uint64_t unit = 0);

/// Notes, for later runs too, that this file is the document. What the disk said when it did not take the note: the
/// note is then kept in memory, and written with the next one or by `worker_save_download_records`. While the records
/// are sealed and the key is still locked nothing is noted, as before.
IoError worker_record_download(uint64_t document_id, uint64_t size, std::string_view path);

/// Writes the notes that the disk did not take before; true when none is left unwritten.
bool worker_save_download_records();

/// The file that was recorded for the document, if it is still there with its size.
std::optional<std::string> worker_download_exists(uint64_t document_id);

/// The files themselves stay.
void worker_forget_downloads();

/// The records of the downloads and of their parts (`downloads.txt`, `partials.txt`) name the chats' files: while a
/// passcode is set they are sealed, and plain without one. Writes them anew in the form that the passcode now asks
/// for, after it was set or removed, and at a start after a kill in between.
void worker_reseal_download_records();
