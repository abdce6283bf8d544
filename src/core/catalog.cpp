#include "core/catalog.h"

#include "base/flags.h"
#include "platform/system/locale.h"

#include <array>

namespace {

/// By number; empty where a number is not in use. Read only while compiling: a table of pointers would have the loader
/// write every one of them at each start, some 40 pages of them.
constexpr std::string_view wordings[] = {
#include "texts/built_in.inc"
};

constexpr size_t wordings_size() {
    size_t size = 0;
    for (const std::string_view wording : wordings)
        size += wording.size();
    return size;
}

/// The wordings one after the other, and where each ends.
struct BuiltIn {
    std::array<char, wordings_size()> text;
    std::array<uint32_t, std::size(wordings)> ends;

    std::string_view operator[](size_t index) const {
        const uint32_t begin = index == 0 ? 0 : ends[index - 1];
        return {text.data() + begin, ends[index] - begin};
    }
};

constexpr BuiltIn pack_wordings() {
    BuiltIn packed{};
    uint32_t end = 0;
    for (size_t index = 0; index < std::size(wordings); ++index) {
        for (const char letter : wordings[index])
            packed.text[end++] = letter;
        packed.ends[index] = end;
    }
    return packed;
}

constexpr BuiltIn built_in = pack_wordings();

std::optional<Catalog> translations;

} // namespace

void cat_open(std::string_view language) {
    translations = OpenCatalog(OpenLocale(), "Corvalen.catalog", language);
}

void cat_close() {
    translations.reset();
}

std::string_view cat_text(TextId id) {
    const auto index = static_cast<size_t>(id);
    if (index >= built_in.ends.size() || built_in[index].empty())
        return "";
    if (translations) {
        if (const auto found = translations->find(to_underlying(id)); found != translations->end())
            return found->second;
    }
    return built_in[index];
}
