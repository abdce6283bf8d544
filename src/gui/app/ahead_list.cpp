#include "gui/app/ahead_list.h"

#include "base/ascii.h"
#include "base/bytes.h"
#include "platform/system/files.h"

std::string ahead_read_list(std::string_view name, size_t largest) {
    const std::optional<Bytes> file = read_file(name, largest);
    return file ? std::string(text_of(*file)) : std::string();
}

void ahead_store_list(std::string_view name, std::string text, std::string& stored) {
    if (text != stored && write_file_atomically(name, bytes_of(text)))
        stored = std::move(text);
}
