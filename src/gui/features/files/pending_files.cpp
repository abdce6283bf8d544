/*
 * Keeps the list of files waiting to be sent and decides from their names and the window's flags
 * whether they appear as one photo, an album or plain rows. Names are judged by extension alone;
 * no file is opened for it. The list also looks after the program's temporary pictures: a file
 * that is removed or discarded goes through gui_delete_if_temporary, which leaves the user's own
 * files on disk.
 */
#include "gui/features/files/pending_files.h"

#include "base/ascii.h"
#include "core/catalog.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "texts/files.h"

#include <algorithm>

namespace {

constexpr std::string_view picture_extensions[] = {"jpg", "jpeg", "png", "gif", "ilbm"};
constexpr std::string_view preview_extensions[] = {"jpg", "jpeg", "png", "gif", "iff", "ilbm", "bmp"};

struct TypeClassExtensions {
    FileTypeClass type;
    std::vector<std::string_view> extensions;
};

const TypeClassExtensions type_classes[] = {
    {FileTypeClass::document, {"pdf", "ppt", "pptx", "key"}},
    {FileTypeClass::spreadsheet, {"xls", "xlsx", "csv", "ods", "numbers"}},
    {FileTypeClass::archive, {"zip", "rar", "7z", "tar", "gz", "lha", "lzh", "lzx", "bz2", "xz"}},
};

/// After the last dot, without the rule about the first character: "a.b/.png" is a picture too.
std::optional<std::string> plain_extension(std::string_view name, size_t longest) {
    // For "a.jpeg" the dot is at 1 and the length 6, so 6 - 1 - 1 = 4 characters follow it. A name
    // that ends in a dot gives an empty extension, which is in none of the lists.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot - 1 > longest)
        return std::nullopt;
    return to_lower(name.substr(dot + 1));
}

// FilePart comes first, so that a dot in a folder's name is not taken for the start of an
// extension.
bool has_extension_in(std::string_view name, size_t longest, std::span<const std::string_view> extensions) {
    const auto extension = plain_extension(FilePart(name), longest);
    return extension && std::ranges::find(extensions, *extension) != extensions.end();
}

} // namespace

bool gui_is_temporary_file(std::string_view path) {
    return path.starts_with(temporary_file_start);
}

void gui_delete_if_temporary(std::string_view path) {
    if (gui_is_temporary_file(path))
        DeleteFile(path);
}

void gui_sweep_temporary_files() {
    const std::string_view folder = PathPart(temporary_file_start);
    for (const FileInfo& file : list_folder(folder)) {
        const std::string path = AddPart(folder, file.name);
        // The folder can hold files of other programs, so the joined path must match the whole
        // start of a temporary name before anything is deleted.
        if (!file.is_folder && gui_is_temporary_file(path))
            DeleteFile(path);
    }
}

bool gui_is_picture_name(std::string_view name) {
    return has_extension_in(name, 7, picture_extensions);
}

bool gui_is_preview_name(std::string_view name) {
    return has_extension_in(name, 7, preview_extensions);
}

FileTypeClass gui_file_type_class(std::string_view name) {
    const auto extension = plain_extension(FilePart(name), 11);
    for (const auto& [type, extensions] : type_classes) {
        if (extension && std::ranges::find(extensions, *extension) != extensions.end())
            return type;
    }
    return FileTypeClass::other;
}

std::optional<std::string> gui_file_extension(std::string_view name, size_t longest) {
    const size_t dot = name.rfind('.');
    // ".profile" and "archive." both give nothing here, unlike in plain_extension.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size() || name.size() - dot - 1 > longest)
        return std::nullopt;
    return to_lower(name.substr(dot + 1));
}

void PendingFiles::add(std::span<const std::string> paths) {
    for (const std::string& path : paths) {
        // A path of 255 bytes is taken, one of 256 is skipped without a message. A path that is
        // already in the list is added again.
        if (!path.empty() && path.size() <= longest_path)
            files.push_back({path});
    }
}

void PendingFiles::discard() {
    for (const PendingFile& file : files)
        gui_delete_if_temporary(file.path);
    // Only the list is emptied; the chat and the flags keep their values until the window is
    // opened anew.
    files.clear();
}

bool PendingFiles::remove(size_t index) {
    if (index >= files.size())
        return false;
    gui_delete_if_temporary(files[index].path);
    files.erase(files.begin() + static_cast<ptrdiff_t>(index));
    return true;
}

bool PendingFiles::move(size_t from, size_t to) {
    if (from >= files.size() || to >= files.size() || from == to)
        return false;
    // With A B C D, moving 0 to 2 rotates the first three and gives B C A D; moving 2 to 0 gives C
    // A B D.
    const auto at = [&](size_t index) { return files.begin() + static_cast<ptrdiff_t>(index); };
    if (from < to)
        std::rotate(at(from), at(from + 1), at(to + 1));
    else
        std::rotate(at(to), at(from), at(from + 1));
    return true;
}

PendingLayout PendingFiles::layout() const {
    const auto is_picture = [](const PendingFile& file) { return gui_is_picture_name(file.path); };
    if (files.size() == 1 && !as_file && is_picture(files.front()))
        return PendingLayout::photo;
    // One file that is not a picture turns the whole list into rows.
    if (files.size() >= 2 && !as_file && !for_welcome && std::ranges::all_of(files, is_picture))
        return PendingLayout::album;
    return PendingLayout::files;
}

std::string PendingFiles::title() const {
    const auto count = static_cast<long>(files.size());
    switch (layout()) {
    case PendingLayout::photo:
        return std::string(cat_text(Text::send_a_photo));
    case PendingLayout::album:
        return cat_format(Text::send_n_photos, count);
    case PendingLayout::files:
        break;
    }
    return count >= 2 ? cat_format(Text::send_n_files, count) : std::string(cat_text(Text::send_a_file));
}
