#pragma once

// A program path is Latin-1. It starts with a volume ("ENVARC:", "ENV:", "T:", "RAM:", "PROGDIR:"), with "/" for
// anywhere on the host, or with neither for the data folder, which holds the keys, sessions and caches.

#include <span>
#include <string>
#include <string_view>

/// The absolute UTF-8 path that the host knows the file by. A volume's own folder is made when it is first named.
std::string host_path(std::string_view path);

/// The program's spelling of an absolute host path. What Latin-1 cannot spell is escaped, so `host_path` undoes it.
std::string program_path(std::string_view host);

/// The last part of `path` as the host spells it, for showing or sending a file's name.
std::string utf8_file_name(std::string_view path);

/// The same place, starting with "/".
std::string absolute_path(std::string_view path);

/// The user's folder for downloads; below `CORVALEN_HOME` when that is set. It need not exist.
std::string downloads_folder();

/// Where the desktop names no runtime folder, names a private one of the program's, so that the libraries beneath the
/// windows keep their sockets and locks there. The program's own folders stay where they were. Before other threads
/// run.
void paths_name_desktop_runtime_folder();

/// Empties the temporary folders ("T:" and "RAM:") but for the files named in `keep`: they hold plain copies of what
/// the chats show, such as a photo for the viewer, a pasted picture or an upload's conversion. Takes away as well the
/// fresh temporary folder that a killed run made for itself where the desktop names no runtime folder. At the start,
/// once the profile is the program's, and at the end.
void paths_clear_temporary_folders(std::span<const std::string_view> keep = {});

/// The host folder of the programs' public ports, the same for every program of the user that looks for them. It
/// need not exist.
std::string ports_folder();

/// Makes an absolute host folder, with any folder above it that is new, closed to others. True when it is the user's
/// alone: a folder and not a link, owned by the user, which others cannot enter (one of the user's that they could is
/// closed first).
bool make_private_folder(const std::string& folder);

/// `name` inside `folder`.
std::string AddPart(std::string_view folder, std::string_view name);

/// What follows the last "/" or the volume.
std::string_view FilePart(std::string_view path);

/// The folder that `FilePart` lies in.
std::string_view PathPart(std::string_view path);
