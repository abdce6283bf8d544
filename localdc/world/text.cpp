/*
 * Prepares message text: finds links, mentions, hashtags and commands word by word and merges them
 * with the entities supplied by the caller. Words are cut by byte position, but entity offsets and
 * lengths are converted to UTF-16 units before they are compared or stored.
 */
#include "localdc/world/text.h"

#include <algorithm>

namespace localdc {
namespace {

constexpr std::pair<std::string_view, std::string_view> detected_prefixes[] = {
    {"https://", "messageEntityUrl"}, {"http://", "messageEntityUrl"}, {"www.", "messageEntityUrl"},
    {"@", "messageEntityMention"},    {"#", "messageEntityHashtag"},   {"/", "messageEntityBotCommand"},
};

std::string_view entity_kind_of(std::string_view word) {
    for (const auto& [prefix, kind] : detected_prefixes) {
        // A bare prefix, such as a lone "@", is no entity.
        if (word.size() > prefix.size() && word.starts_with(prefix))
            return kind;
    }
    return {};
}

/// Whether an entity that rules out detection covers the offset.
bool is_taken(const Json& entities, int32_t offset) {
    return std::ranges::any_of(entities, [&](const Json& entity) {
        const std::string_view kind = name_of(entity);
        const bool is_style = kind == "messageEntityBold" || kind == "messageEntityItalic"
                              || kind == "messageEntityUnderline" || kind == "messageEntityStrike"
                              || kind == "messageEntitySpoiler" || kind == "messageEntityBlockquote";
        // The end is exclusive: offset 5 with length 3 covers 5 to 7. Styles don't count, so a
        // link within bold text is still detected.
        const int64_t start = entity.value("offset", 0);
        return !is_style && offset >= start && offset < start + entity.value("length", 0);
    });
}

} // namespace

int32_t utf16_length(std::string_view text) {
    int32_t length = 0;
    for (const unsigned char byte : text) {
        // Continuation bytes add nothing, and a four-byte character needs a surrogate pair: "é"
        // counts 1, an emoji of four bytes 2.
        if ((byte & 0xc0) != 0x80)
            length += byte >= 0xf0 ? 2 : 1;
    }
    return length;
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& letter : lower) {
        if (letter >= 'A' && letter <= 'Z')
            letter += 'a' - 'A';
    }
    return lower;
}

bool contains_ignoring_case(std::string_view text, std::string_view part) {
    // An empty part is found in any text.
    return lower_case(text).find(lower_case(part)) != std::string::npos;
}

Json with_detected_entities(std::string_view text, Json entities) {
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find_first_of(" \n", start), text.size());
        std::string_view word = text.substr(start, end - start);
        // Trailing punctuation is dropped: in "see @bob, ok" the entity has offset 4 and length 4.
        // A word of punctuation alone becomes empty, as npos + 1 wraps to 0.
        word = word.substr(0, word.find_last_not_of(".,:;!?)") + 1);
        if (const std::string_view kind = entity_kind_of(word); !kind.empty()) {
            const int32_t offset = utf16_length(text.substr(0, start));
            if (!is_taken(entities, offset))
                entities.push_back(make(kind, {{"offset", offset}, {"length", utf16_length(word)}}));
        }
        start = end + 1;
    }
    auto& list = entities.get_ref<Json::array_t&>();
    // Stable, so entities that share an offset keep their order.
    std::ranges::stable_sort(list, {}, [](const Json& entity) { return entity.value("offset", 0); });
    return entities;
}

Json text_content(std::string_view text, Json entities) {
    Json content = make("message");
    content["message"] = text;
    entities = with_detected_entities(text, std::move(entities));
    // The field is left out when there are no entities, not sent empty.
    if (!entities.empty())
        content["entities"] = std::move(entities);
    return content;
}

} // namespace localdc
