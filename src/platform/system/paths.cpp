#include "platform/system/paths.h"

#include "base/ascii.h"
#include "base/bytes.h"
#include "base/format.h"
#include "platform/system/charset.h"
#include "platform/system/environment.h"
#include "platform/system/files.h"
#include "platform/system/programs.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace fs = std::filesystem;

namespace {

/// In a program path this and two hexadecimal digits stand for one byte of the host's name.
constexpr char byte_escape = 0x7F;
constexpr size_t byte_escape_size = 3;

/// An ASCII byte never comes from an escape, so that no name can hide a "/" or a "..".
bool needs_escape(char byte) {
    return byte >= byte_escape;
}

std::string to_host_spelling(std::string_view path) {
    std::string host;
    while (!path.empty()) {
        const bool escape = path.size() >= byte_escape_size && path.front() == byte_escape;
        const auto byte = escape ? parse_integer<uint8_t>(path.substr(1, 2), 16) : std::nullopt;
        if (byte && needs_escape(*byte)) {
            host += static_cast<char>(*byte);
            path.remove_prefix(byte_escape_size);
        } else {
            host += path.front() == '\0' ? "_" : utf8_from_latin1(path.substr(0, 1));
            path.remove_prefix(1);
        }
    }
    return host;
}

std::string absolute(const std::string& host) {
    std::error_code error;
    return fs::absolute(host, error).string();
}

std::string user_home() {
    return GetVar("HOME").value_or("/");
}

std::string xdg_folder(std::string_view variable, std::string_view below_home) {
    const std::string folder = GetVar(variable).value_or("");
    return folder.starts_with('/') ? folder : AddPart(user_home(), below_home);
}

std::optional<std::string> in_corvalen_home(std::string_view name) {
    const auto home = GetVar("CORVALEN_HOME");
    return home ? std::optional(AddPart(absolute(*home), name)) : std::nullopt;
}

constexpr std::string_view temporary_folder_start = "corvalen-";

/// A folder of the user's alone: a folder and not a link, owned by the user, which others cannot enter.
bool is_private_folder(const std::string& folder) {
    struct stat facts {};
    return lstat(folder.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode) && facts.st_uid == geteuid()
           && (facts.st_mode & 077) == 0;
}

/// Made fresh with a name that nobody can know in advance, so that no one else can have made it first. Where none can
/// be made, as on a full disk, the temporary volumes lie where nothing can be made either: what is written there fails
/// with a returned error, which its callers tell, and the next use tries again to make one.
class TemporaryFolder {
public:
    ~TemporaryFolder() {
        std::error_code error;
        if (m_made)
            fs::remove_all(m_path, error);
    }

    std::string path() {
        std::lock_guard lock(m_mutex);
        if (!m_made)
            make();
        return m_made ? m_path : std::string(unusable);
    }

private:
    /// Below a file that is no folder: nothing can be made in it, by us or anyone else.
    static constexpr std::string_view unusable = "/dev/null/corvalen";

    void make() {
        std::string path = AddPart(GetVar("TMPDIR").value_or("/tmp"), std::string(temporary_folder_start) + "XXXXXX");
        const bool made = mkdtemp(path.data()) != nullptr;
        const int error = errno;
        m_made = made && is_private_folder(path);
        if (m_made)
            m_path = std::move(path);
        else if (!std::exchange(m_told, true))
            debug_print(format_text("Corvalen: there is no place for temporary files in %s: %s\n", PathPart(path),
                                    made ? "it is not the user's alone" : std::strerror(error)));
    }

    std::mutex m_mutex;
    std::string m_path;
    bool m_made = false;
    bool m_told = false; ///< standard error hears of it once
};

TemporaryFolder& temporary_folder() {
    static TemporaryFolder temporary;
    return temporary;
}

/// The runtime folder that the program named for the desktop's libraries, which is not the desktop's own; and the
/// folders found private already, each checked once.
struct {
    std::string handed_runtime_folder;
    std::mutex mutex;
    std::set<std::string> private_folders;
} state;

/// The folder of what lasts while the program runs, when the profile or the desktop names one.
std::optional<std::string> named_runtime_folder() {
    if (const auto folder = in_corvalen_home("run"))
        return *folder;
    const auto folder = GetVar("XDG_RUNTIME_DIR");
    if (!folder || !folder->starts_with('/'))
        return std::nullopt;
    std::lock_guard lock(state.mutex); // the worker may ask while the desktop's start names the folder
    return *folder != state.handed_runtime_folder ? std::optional(AddPart(*folder, "corvalen")) : std::nullopt;
}

/// One that is not the user's alone is never used: another user could read the log there, put settings in place or
/// a port of theirs in place of ours.
std::string runtime_folder() {
    if (const auto folder = named_runtime_folder()) {
        std::lock_guard lock(state.mutex);
        if (state.private_folders.contains(*folder) || make_private_folder(*folder)) {
            state.private_folders.insert(*folder);
            return *folder;
        }
    }
    return temporary_folder().path();
}

} // namespace

bool make_private_folder(const std::string& folder) {
    if (folder.empty() || folder.front() != '/')
        return false;
    for (size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        mkdir(folder.substr(0, slash).c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    struct stat facts {};
    if (lstat(folder.c_str(), &facts) != 0 || !S_ISDIR(facts.st_mode) || facts.st_uid != geteuid())
        return false;
    // One of the user's own that others may enter, as an earlier version made it, is closed.
    return (facts.st_mode & 077) == 0 || chmod(folder.c_str(), facts.st_mode & 0700) == 0;
}

std::string ports_folder() {
    // The programs that the program starts itself are told, since they see the runtime folder that it named.
    if (const auto told = GetVar("CORVALEN_PORTS"); told && told->starts_with('/'))
        return *told;
    if (const auto folder = named_runtime_folder())
        return *folder + "/ports";
    // Not in a shared folder such as /tmp: another user could take a name there that is known in advance.
    return xdg_folder("XDG_STATE_HOME", ".local/state") + "/corvalen/ports";
}

namespace {

/// A folder of the user's alone, as the desktop's own runtime folder would be.
std::string made_private(const std::string& folder) {
    make_private_folder(folder);
    return folder;
}

std::string config_folder() {
    return in_corvalen_home("config").value_or(xdg_folder("XDG_CONFIG_HOME", ".config") + "/corvalen");
}

std::string data_folder() {
    return in_corvalen_home("data").value_or(xdg_folder("XDG_DATA_HOME", ".local/share") + "/corvalen");
}

std::string program_folder() {
    static const std::string folder = [] {
        const fs::path beside = fs::path(GetProgramName()).parent_path();
        for (const fs::path& prefix : {beside, beside.parent_path()}) {
            if (std::error_code error; fs::is_directory(prefix / "share/corvalen", error))
                return (prefix / "share/corvalen").string();
        }
        return beside.string();
    }();
    return folder;
}

struct Volume {
    std::string_view name;
    std::string (*folder)();
};

constexpr Volume volumes[] = {
    {"ENVARC:", config_folder},
    {"ENV:", [] { return runtime_folder() + "/env"; }},
    {"T:", [] { return runtime_folder() + "/t"; }},
    {"RAM:", [] { return runtime_folder() + "/ram"; }},
    {"PROGDIR:", program_folder},
    // Where scripts are kept, and where the script choosers open.
    {"REXX:", [] { return data_folder() + "/rexx"; }},
    {"", data_folder},
};

const Volume& volume_of(std::string_view path) {
    const Volume* volume = volumes;
    while (!starts_with_ignoring_case(path, volume->name))
        ++volume;
    return *volume;
}

/// The folder that the desktop's "user-dirs.dirs" names for downloads.
std::optional<std::string> configured_downloads_folder() {
    constexpr std::string_view key = "XDG_DOWNLOAD_DIR=\"";
    constexpr std::string_view home_variable = "$HOME";
    const auto file = read_file(program_path(xdg_folder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs"), 1 << 16);
    for (std::string_view line : split(file ? text_of(*file) : "", '\n')) {
        if (!line.starts_with(key) || !line.substr(key.size()).ends_with('"'))
            continue;
        line = line.substr(key.size(), line.size() - key.size() - 1);
        if (line.starts_with(home_variable))
            return user_home() + std::string(line.substr(home_variable.size()));
        if (line.starts_with('/'))
            return std::string(line);
    }
    return std::nullopt;
}

} // namespace

std::string host_path(std::string_view path) {
    if (path.starts_with('/'))
        return to_host_spelling(path);
    const Volume& volume = volume_of(path);
    const std::string folder = volume.folder();
    if (access(folder.c_str(), F_OK) != 0)
        CreateDir(program_path(folder));
    path.remove_prefix(volume.name.size());
    return path.empty() ? folder : folder + '/' + to_host_spelling(path);
}

std::string program_path(std::string_view host) {
    std::string path;
    while (!host.empty()) {
        const std::string_view pair = host.substr(0, 2);
        const std::string latin1 = latin1_from_utf8(pair);
        if (latin1.size() == 1 && latin1.front() >= 0xA0) {
            path += latin1;
            host.remove_prefix(pair.size());
        } else {
            const std::string_view byte = host.substr(0, 1);
            path += needs_escape(byte.front()) ? byte_escape + to_hex(bytes_of(byte)) : std::string(byte);
            host.remove_prefix(1);
        }
    }
    return path;
}

std::string utf8_file_name(std::string_view path) {
    return to_host_spelling(FilePart(path));
}

std::string absolute_path(std::string_view path) {
    return program_path(host_path(path));
}

void paths_name_desktop_runtime_folder() {
    if (GetVar("XDG_RUNTIME_DIR"))
        return;
    const std::string folder = made_private(runtime_folder() + "/desktop");
    {
        std::lock_guard lock(state.mutex);
        state.handed_runtime_folder = folder;
    }
    SetVar("XDG_RUNTIME_DIR", folder);
}

namespace {

/// Beside the keys, the temporary folder that this run made for itself, when the desktop named no runtime folder: a
/// run that is killed cannot take it away, and the next start does.
constexpr std::string_view temporary_folder_note = "temporary_folder.txt";
constexpr std::string_view temporary_volumes[] = {"T:", "RAM:"};

void drop_left_temporary_folder(const std::string& runtime) {
    const std::string note = host_path(temporary_folder_note);
    std::error_code error;
    if (const auto left = read_file(temporary_folder_note, 4096)) {
        const std::string folder(text_of(*left));
        // Only one of ours: a folder of the user's alone, named as this program names them.
        if (folder != runtime && folder.starts_with('/')
            && fs::path(folder).filename().string().starts_with(temporary_folder_start) && is_private_folder(folder))
            fs::remove_all(folder, error);
    }
    const bool is_temporary = named_runtime_folder() != runtime;
    if (!is_temporary || !write_file_atomically(temporary_folder_note, bytes_of(runtime)))
        fs::remove(note, error);
}

} // namespace

void paths_clear_temporary_folders(std::span<const std::string_view> keep) {
    drop_left_temporary_folder(runtime_folder());
    std::set<std::string> kept;
    for (const std::string_view path : keep)
        kept.insert(host_path(path));
    for (const std::string_view volume : temporary_volumes) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(host_path(volume), error)) {
            std::error_code ignored;
            if (!kept.contains(entry.path().string()))
                fs::remove_all(entry.path(), ignored);
        }
    }
}

std::string downloads_folder() {
    if (const auto folder = in_corvalen_home("downloads"))
        return program_path(*folder);
    return program_path(configured_downloads_folder().value_or(AddPart(user_home(), "Downloads")));
}

std::string AddPart(std::string_view folder, std::string_view name) {
    const bool joined = FilePart(folder).empty();
    return std::string(folder) + (joined ? "" : "/") + std::string(name);
}

std::string_view FilePart(std::string_view path) {
    const size_t slash = path.rfind('/');
    return path.substr(slash == std::string_view::npos ? volume_of(path).name.size() : slash + 1);
}

std::string_view PathPart(std::string_view path) {
    path.remove_suffix(FilePart(path).size());
    if (path.size() > 1 && path.ends_with('/'))
        path.remove_suffix(1);
    return path;
}
