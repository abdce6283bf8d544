/*
 * Keeps settings as keys and values in memory and stores them as text lines in two copies, the
 * current one under ENV: and the saved one under ENVARC:. `prefs_open` only builds the paths;
 * `prefs_load` reads both copies, deals with damaged ones and lets the current values override the
 * saved ones. Lines that are no settings become nodes with an empty key, so that writing the file
 * brings them back. A change through `prefs_set` or `prefs_remove` raises `dirty`; a load or a
 * successful `prefs_save` lowers it.
 */
#include "core/prefs.h"

#include "base/ascii.h"
#include "base/format.h"
#include "base/text_cut.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"

#include <algorithm>

namespace {

constexpr size_t longest_key = 63;
constexpr size_t largest_file = 65535;

// A key cannot contain an equals sign, so a line can be split at its first one. The rule for the
// first character keeps a comment such as "# size=3" from being read as a setting.
bool is_valid_key(std::string_view key) {
    const auto is_key_character = [](char c) { return is_alnum(c) || c == '_' || c == '-' || c == '.'; };
    return !key.empty() && key.size() <= longest_key && (is_alpha(key.front()) || key.front() == '_')
           && std::ranges::all_of(key, is_key_character);
}

bool is_quoted(std::string_view value) {
    // A lone quotation mark is both first and last character, hence the minimum of two.
    return value.size() >= 2 && value.front() == '"' && value.back() == '"';
}

// The result points into `nodes`, so it must not be used after a node is added or removed. An
// empty key finds nothing, since it would otherwise match the kept comment lines.
auto* find_setting(auto& store, std::string_view key) {
    const auto has_key = [&](const PrefsNode& node) { return !key.empty() && equals_ignoring_case(node.key, key); };
    const auto found = std::ranges::find_if(store.nodes, has_key);
    return found == store.nodes.end() ? nullptr : &*found;
}

/// Returns whether that changed anything.
bool put_setting(PrefsStore& store, std::string_view key, std::string value) {
    PrefsNode* node = find_setting(store, key);
    if (node && node->value == value)
        return false;
    // An existing node keeps its place and the spelling of its key, even if `key` differs in case.
    if (node)
        node->value = std::move(value);
    else
        store.nodes.push_back({std::string(key), std::move(value)});
    return true;
}

std::string cut_to_limit(PrefsStore& store, std::string_view text) {
    // The counter stops at its maximum instead of wrapping round to 0.
    if (text.size() > longest_prefs_value && store.truncations < UINT16_MAX)
        ++store.truncations;
    return std::string(cut_text(text, longest_prefs_value));
}

void parse_file(PrefsStore& store, std::string_view file) {
    // Both copies hold the same comments. Each kept line that the store has already stands for one in this file.
    std::vector<std::string> known_lines;
    for (const PrefsNode& node : store.nodes) {
        if (node.key.empty())
            known_lines.push_back(node.value);
    }

    for (std::string_view line : split(file, '\n')) {
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        const size_t equals = line.find('=');
        const std::string_view key = trim(line.substr(0, equals));
        if (equals != line.npos && is_valid_key(key)) {
            const std::string_view value = trim(line.substr(equals + 1));
            // One pair of quotes is removed after trimming, so blanks inside the quotes survive.
            // If a key occurs twice, the later value wins.
            put_setting(store, key, cut_to_limit(store, is_quoted(value) ? value.substr(1, value.size() - 2) : value));
        } else if (!trim(line).empty()) {
            // Cut before comparing, because the stored lines were cut as well. Each match is used
            // up once: if the store has a line twice and this file three times, one more is added.
            std::string kept = cut_to_limit(store, line);
            if (const auto known = std::ranges::find(known_lines, kept); known != known_lines.end())
                known_lines.erase(known);
            else
                store.nodes.push_back({.value = std::move(kept)});
        }
    }
}

bool write_copy(const PrefsStore& store, std::string_view path) {
    std::string file;
    for (const auto& [key, value] : store.nodes) {
        // Reading trims a value and removes one pair of quotes. A value with outer blanks, or with
        // quotes of its own, therefore needs an extra pair to come back unchanged.
        const bool needs_quotes = trim(value) != value || is_quoted(value);
        file += key.empty() ? value + '\n' : format_text(needs_quotes ? "%s=\"%s\"\n" : "%s=%s\n", key, value);
    }
    return !path.empty() && CreateDir(PathPart(path)) && write_file_atomically(path, bytes_of(file));
}

} // namespace

std::optional<PrefsStore> prefs_open(std::string_view directory, std::string_view file) {
    for (const std::string_view name : {directory, file}) {
        // A colon or slash would let a name lead to another volume or directory than the one
        // meant.
        if (name.empty() || name.find_first_of("/:") != name.npos)
            return std::nullopt;
    }
    const std::string path = AddPart(directory, file);
    return PrefsStore{.current_path = "ENV:" + path, .saved_path = "ENVARC:" + path};
}

namespace {

/// What a hand-edited or written file never holds: control characters other than tab, line feed and carriage return.
bool is_damaged(ByteView file) {
    return std::ranges::any_of(file,
                               [](uint8_t byte) { return byte < ' ' && byte != '\t' && byte != '\n' && byte != '\r'; });
}

// One copy of the file as found on disk. It is usable, damaged or simply absent; an absent copy is
// neither of the first two.
struct Copy {
    std::string path;
    std::optional<Bytes> contents;
    bool damaged = false;

    bool usable() const { return contents && !damaged; }

    std::string set_aside() const {
        const std::string aside = path + ".damaged";
        replace_file(path, aside);
        return aside;
    }
};

// `IoErr` reports on the latest DOS call, so it is asked directly after the failed read. With an
// empty path nothing was read, and its answer would mean nothing.
Copy read_copy(const std::string& path) {
    Copy copy{path, path.empty() ? std::nullopt : read_file_start(path, largest_file)};
    // A file that is there but cannot be read is no better than a damaged one.
    copy.damaged = copy.contents ? is_damaged(*copy.contents) : !path.empty() && IoErr() != IoError::not_found;
    return copy;
}

/// The good copy takes the place of the damaged one, which is kept beside it.
void mend(const Copy& damaged, const Copy& good) {
    // Must come before the write, which goes to the same path.
    damaged.set_aside();
    if (CreateDir(PathPart(damaged.path)))
        write_file_atomically(damaged.path, *good.contents);
}

} // namespace

bool prefs_load(PrefsStore& store) {
    const Copy saved = read_copy(store.saved_path);
    const Copy current = read_copy(store.current_path);
    if (saved.damaged && current.usable())
        mend(saved, current);
    else if (current.damaged && saved.usable())
        mend(current, saved);
    else if (saved.damaged || current.damaged) {
        // Here no usable copy is left to mend from. `unreadable` gets the name under which the
        // damaged file was put aside, the saved one's if both are damaged.
        const std::string saved_aside = saved.damaged ? saved.set_aside() : "";
        const std::string current_aside = current.damaged ? current.set_aside() : "";
        store.unreadable = saved.damaged ? saved_aside : current_aside;
    }
    // The order matters: `put_setting` overwrites, so with size=1 saved and size=2 current, the
    // store ends up with 2.
    for (const Copy* copy : {&saved, &current}) {
        if (copy->usable())
            parse_file(store, text_of(*copy->contents));
    }
    store.dirty = false;
    return saved.usable() || current.usable();
}

// Merges the file over what the store holds, without the damage check of `prefs_load`.
bool prefs_read_file(PrefsStore& store, std::string_view path) {
    const std::optional<Bytes> file = path.empty() ? std::nullopt : read_file_start(path, largest_file);
    if (file)
        parse_file(store, text_of(*file));
    return file.has_value();
}

bool prefs_save(PrefsStore& store) {
    // The current copy is written first, and its outcome does not affect the result. If the saved
    // copy fails, `dirty` stays set.
    prefs_use(store);
    if (!write_copy(store, store.saved_path))
        return false;
    store.dirty = false;
    return true;
}

bool prefs_use(const PrefsStore& store) {
    return write_copy(store, store.current_path);
}

std::string_view prefs_get(const PrefsStore& store, std::string_view key, std::string_view fallback) {
    // The returned view points into the node or is the fallback itself. Changing this setting, or
    // adding or removing any, can invalidate it.
    const PrefsNode* node = find_setting(store, key);
    return node ? node->value : fallback;
}

int32_t prefs_get_int(const PrefsStore& store, std::string_view key, int32_t fallback) {
    std::string_view text = trim(prefs_get(store, key));
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    const std::optional<uint32_t> magnitude = parse_integer<uint32_t>(text);
    // The sign was taken off before parsing, so this limit keeps both the cast and the negation
    // within range.
    if (!magnitude || *magnitude > INT32_MAX)
        return fallback;
    return static_cast<int32_t>(*magnitude) * (negative ? -1 : 1);
}

bool prefs_get_bool(const PrefsStore& store, std::string_view key, bool fallback) {
    const std::string value = to_lower(prefs_get(store, key));
    if (value == "1" || value == "yes" || value == "true" || value == "on")
        return true;
    if (value == "0" || value == "no" || value == "false" || value == "off")
        return false;
    return fallback;
}

bool prefs_set(PrefsStore& store, std::string_view key, std::string_view value) {
    // A line break would split the value into two lines of the file. Overlong values are refused
    // here, whereas those read from a file are cut.
    if (!is_valid_key(key) || value.size() > longest_prefs_value || value.find_first_of("\r\n") != value.npos)
        return false;
    // Setting the same value again succeeds without raising `dirty`, and leaves it raised if it
    // already was.
    store.dirty |= put_setting(store, key, std::string(value));
    return true;
}

bool prefs_set_int(PrefsStore& store, std::string_view key, int32_t value) {
    return prefs_set(store, key, std::to_string(value));
}

bool prefs_remove(PrefsStore& store, std::string_view key) {
    const PrefsNode* node = find_setting(store, key);
    if (!node)
        return false;
    // The pointer's distance from the start of the array is the node's index. One removal is
    // enough, as `put_setting` never adds a key that is already there in another case.
    store.nodes.erase(store.nodes.begin() + (node - store.nodes.data()));
    store.dirty = true;
    return true;
}

bool prefs_has(const PrefsStore& store, std::string_view key) {
    return find_setting(store, key) != nullptr;
}

bool prefs_is_dirty(const PrefsStore& store) {
    return store.dirty;
}

unsigned prefs_truncations(const PrefsStore& store) {
    return store.truncations;
}
