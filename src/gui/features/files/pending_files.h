#pragma once

// The files that the "Send a file" window is about to send, and what decides how they are shown and sent.

#include "worker/protocol/keys.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// Pictures that the program saved for the user, such as a pasted clipboard picture, start so. They belong to whoever
/// holds them and are deleted when it lets them go; the worker deletes them once they are sent.
inline constexpr std::string_view temporary_file_start = "T:Corvalen-Ablage-";

bool gui_is_temporary_file(std::string_view path);
/// Deletes the file only when it is one of the program's temporary pictures.
void gui_delete_if_temporary(std::string_view path);
/// Deletes the temporary pictures that an earlier run left, as one that was killed would. Nothing holds them at a
/// start: the outbox sends its own copy.
void gui_sweep_temporary_files();

/// A name that the album view takes: jpg, jpeg, png, gif and ilbm, in any case.
bool gui_is_picture_name(std::string_view name);
/// A name that gets a preview in the list: the picture names, iff and bmp.
bool gui_is_preview_name(std::string_view name);

enum class FileTypeClass : uint8_t { document = 0, spreadsheet = 1, archive = 2, other = 3 };
FileTypeClass gui_file_type_class(std::string_view name);

/// The extension after the last dot, lower-cased, or nothing when there is none that may count as one: empty,
/// longer than `longest`, or the dot is the name's first character.
std::optional<std::string> gui_file_extension(std::string_view name, size_t longest);

struct PendingFile {
    std::string path;
    PictureKey preview = 0; ///< In the image cache as a photo; 0 until the list has made one.
};

enum class PendingLayout {
    photo, ///< one picture, large
    album, ///< pictures in a grid
    files, ///< a row per file
};

struct PendingFiles {
    static constexpr size_t longest_path = 255;

    std::vector<PendingFile> files;
    DialogIndex chat = no_dialog;
    bool as_file = false;       ///< Pictures go as documents.
    bool for_welcome = false;   ///< The window serves the welcome message editor: no album then.
    bool caption_above = false; ///< The caption stands above the media.
    bool clear_source = false;  ///< The caption came from the input, which is emptied after sending.

    /// Paths longer than a path may be are left out.
    void add(std::span<const std::string> paths);
    /// Deletes the temporary pictures among them, and forgets all.
    void discard();
    /// Deletes the file when it is a temporary picture. False for an index outside the list.
    bool remove(size_t index);
    /// The files between move by one place. False when nothing moved.
    bool move(size_t from, size_t to);

    PendingLayout layout() const;
    /// "Send a photo", "Send %ld photos" and the like.
    std::string title() const;
};
