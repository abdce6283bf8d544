#include "core/opener.h"

#include "base/ascii.h"
#include "base/format.h"
#include "core/service_settings.h"
#include "core/text_encoding.h"
#include "platform/system/files.h"
#include "platform/system/paths.h"
#include "platform/system/programs.h"

#include <algorithm>

namespace {

constexpr std::string_view schemes[] = {"http://", "https://", "ftp://", "mailto:", "tel:", "tg:"};
constexpr std::string_view mail_scheme = "mailto:";

/// Desktops run these even when they are not marked as programs.
constexpr std::string_view launcher_endings[] = {".desktop", ".jar", ".exe", ".msi", ".bat", ".appimage"};

/// How much of a file is read to tell what it is. A desktop entry may open with comments; one that says nothing else
/// in this much is not shown either.
constexpr size_t sniffed_size = 16 * 1024;

constexpr std::string_view launcher_groups[] = {"[Desktop Entry]", "[KDE Desktop Entry]"};

// Mail links

int hex_digit(char c) {
    if (is_digit(c))
        return c - '0';
    const char lower = to_lower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

std::string percent_decoded(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        const int high = text[i] == '%' && i + 2 < text.size() ? hex_digit(text[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit(text[i + 2]) : -1;
        if (low < 0) {
            plain += text[i];
            continue;
        }
        plain += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return plain;
}

/// Every byte but letters, digits, "-._~" and those of `plain` is written as "%XX".
std::string percent_encoded(std::string_view text, std::string_view plain = {}) {
    std::string encoded;
    for (const char c : text) {
        if (is_alnum(c) || std::string_view("-._~").find(c) != std::string_view::npos
            || plain.find(c) != std::string_view::npos)
            encoded += c;
        else
            encoded += format_text("%%%02X", static_cast<unsigned char>(c));
    }
    return encoded;
}

/// A mail program takes more from a link than the message's address: copies to others, and files to attach. Only the
/// address, the subject and the body go on, each spelt anew so that nothing else can hide in them.
std::string mail_link(std::string_view address) {
    address.remove_prefix(mail_scheme.size());
    address = split_once(address, '#').first;
    const auto [to, query] = split_once(address, '?');
    std::string link = std::string(mail_scheme) + percent_encoded(percent_decoded(to), "@+,");
    std::optional<std::string> subject;
    std::optional<std::string> body;
    for (const std::string_view field : split(query, '&')) {
        const auto [name, value] = split_once(field, '=');
        std::optional<std::string>* kept = equals_ignoring_case(name, "subject") ? &subject
                                           : equals_ignoring_case(name, "body")  ? &body
                                                                                 : nullptr;
        if (kept && !*kept)
            *kept = percent_encoded(percent_decoded(value));
    }
    if (subject)
        link += "?subject=" + *subject;
    if (body)
        link += (subject ? "&body=" : "?body=") + *body;
    return link;
}

// Files

/// Characters that show as nothing, so that a name may hide its true ending behind them.
bool is_invisible(char32_t c) {
    return c == 0xAD || c == 0x34F || c == 0x61C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5
           || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF || c == 0xFFA0
           || (c >= 0xFFF9 && c <= 0xFFFB) || (c >= 0x1D173 && c <= 0x1D17A) || (c >= 0xE0000 && c <= 0xE0FFF);
}

/// Dots and blanks at the end of a name are hard to see, and some of the programs that open it drop them.
bool is_lost_at_end(char32_t c) {
    return c == '.' || c == ' ' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
           || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || (c < 0x20) || c == 0x7F;
}

/// The name as it shows and as a desktop reads its ending: without the invisible characters, and without what
/// trails behind its last visible one.
std::string seen_name(std::string_view utf8) {
    std::string name;
    size_t kept = 0;
    while (!utf8.empty()) {
        const Utf8Character character = txt_utf8_next(utf8);
        const std::string_view bytes = utf8.substr(0, character.size);
        utf8.remove_prefix(character.size);
        if (is_invisible(character.code_point))
            continue;
        name += bytes;
        if (!is_lost_at_end(character.code_point))
            kept = name.size();
    }
    name.resize(kept);
    return name;
}

enum class Entry { none, launcher, unknown };

/// Whether the first line that is neither blank nor a comment opens a desktop entry's group; `unknown` when `text`
/// ends before there is one, but the file goes on.
Entry launcher_entry(std::string_view text, bool is_whole) {
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    if (text.starts_with(byte_order_mark))
        text.remove_prefix(byte_order_mark.size());
    while (!text.empty()) {
        const auto [first, rest] = split_once(text, '\n');
        const std::string_view line = trim(first);
        if (!line.empty() && !line.starts_with('#')) {
            const auto opens = [&](std::string_view group) { return equals_ignoring_case(line, group); };
            return std::ranges::any_of(launcher_groups, opens) ? Entry::launcher : Entry::none;
        }
        text = rest;
    }
    return is_whole ? Entry::none : Entry::unknown;
}

/// What its first bytes make of a file, whatever its name: a program, a script or a desktop entry is run rather than
/// shown by some desktops. A file that cannot be read is not shown either.
bool would_be_run(std::string_view path, uint64_t size) {
    std::optional<File> file = Open(path, MODE_OLDFILE);
    std::string start(std::min<uint64_t>(size, sniffed_size), '\0');
    if (!file || file->read(ByteSpan(reinterpret_cast<uint8_t*>(start.data()), start.size())) != start.size())
        return true;
    if (start.starts_with("\177ELF") || start.starts_with("#!"))
        return true;
    return launcher_entry(start, start.size() == size) != Entry::none;
}

} // namespace

bool open_address(std::string_view address) {
    const auto has_scheme = [&](std::string_view scheme) { return starts_with_ignoring_case(address, scheme); };
    if (std::ranges::none_of(schemes, has_scheme) || std::ranges::any_of(address, is_control))
        return false;
    if (has_scheme(mail_scheme))
        return start_program({service_settings().opener, mail_link(address)});
    return start_program({service_settings().opener, std::string(address)});
}

bool view_file(std::string_view path) {
    const std::string name = seen_name(utf8_file_name(path));
    const auto has_ending = [&](std::string_view ending) { return ends_with_ignoring_case(name, ending); };
    const std::optional<FileInfo> file = Examine(path);
    if (!file || file->is_executable || std::ranges::any_of(launcher_endings, has_ending))
        return false;
    if (!file->is_folder && would_be_run(path, file->size))
        return false;
    return start_program({service_settings().opener, host_path(path)});
}
