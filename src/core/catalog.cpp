#include "core/catalog.h"

#include "base/flags.h"
#include "platform/system/locale.h"

namespace {

/// By number; empty where a number is not in use.
constexpr std::string_view built_in[] = {
#include "texts/built_in.inc"
};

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
    if (index >= std::size(built_in) || built_in[index].empty())
        return "";
    if (translations) {
        if (const auto found = translations->find(to_underlying(id)); found != translations->end())
            return found->second;
    }
    return built_in[index];
}
