#pragma once

// Where downloads go. The sender chooses a file's name, so a name never leaves the folder, never replaces a file, and
// says nothing about what a file of that name holds.

#include "platform/system/files.h"

struct TlMessage;

/// The name under which to store the document of a message.
std::string worker_safe_file_name(const TlMessage& message);

/// A file that is being downloaded. It is deleted with the object, unless it was finished.
class PartialFile {
public:
    PartialFile(std::string folder, std::string name);
    PartialFile(const PartialFile&) = delete;
    PartialFile& operator=(const PartialFile&) = delete;
    ~PartialFile();

    /// False when it could not be created.
    bool is_open() const { return m_file.has_value(); }
    bool write(ByteView bytes) { return m_file->write(bytes); }

    /// Gives it its name, or if that is taken "name (2).ext" and so on, and returns the path.
    std::optional<std::string> finish();

private:
    std::string worker_download_path(int number) const;

    std::string m_folder;
    std::string m_name;
    std::string m_partial_path; ///< Empty unless there is a file of ours.
    std::optional<File> m_file;
};

/// Notes, for later runs too, that this file is the document.
void worker_record_download(uint64_t document_id, uint64_t size, std::string_view path);

/// The file that was recorded for the document, if it is still there with its size.
std::optional<std::string> worker_download_exists(uint64_t document_id);

/// The files themselves stay.
void worker_forget_downloads();
