/*
 * Cuts a text into alternating runs of letter bytes and other bytes, looks each letter run up in a
 * two-way German and English word list, and joins the results. For each run it notes where it lay
 * and where it lands, in UTF-16 units, and the entities are then moved by looking both their ends
 * up among those runs. A target other than "en" or "de" gets the text back behind a tag.
 */
#include "localdc/methods/translator.h"

#include "localdc/world/text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace localdc {

namespace {

// German on the left, English on the right; lower case. Other languages are tagged, not translated.
constexpr std::pair<std::string_view, std::string_view> word_table[] = {
    {"hallo", "hello"},     {"welt", "world"},
    {"guten", "good"},      {"morgen", "morning"},
    {"tag", "day"},         {"abend", "evening"},
    {"wie", "how"},         {"geht", "goes"},
    {"es", "it"},           {"ich", "i"},
    {"bin", "am"},          {"heute", "today"},
    {"das", "the"},         {"ist", "is"},
    {"ein", "a"},           {"und", "and"},
    {"nicht", "not"},       {"sehr", "very"},
    {"schön", "beautiful"}, {"wetter", "weather"},
    {"wir", "we"},          {"gehen", "go"},
    {"wandern", "hiking"},  {"berg", "mountain"},
    {"mit", "with"},        {"kuchen", "cake"},
    {"auf", "on"},          {"zu", "to"},
    {"haus", "house"},      {"sieh", "see"},
    {"hier", "here"},       {"geheim", "secret"},
    {"danke", "thanks"},    {"freunde", "friends"},
    {"alle", "all"},        {"wichtig", "important"},
    {"neue", "new"},        {"nachricht", "message"},
    {"bitte", "please"},    {"lesen", "read"},
};

// Bytes from 0x80 up are parts of UTF-8 sequences, so the two bytes of the ö in "schön" stay
// inside one word and the table's entry can match.
bool is_letter_byte(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte >= 0x80;
}

std::string word_in(std::string_view word, std::string_view to_language) {
    const std::string lower = lower_case(word);
    for (const auto& [german, english] : word_table) {
        const std::string_view from = to_language == "de" ? english : german;
        const std::string_view into = to_language == "de" ? german : english;
        if (lower == from) {
            std::string result(into);
            // Only an ASCII capital at the start is carried over: "Haus" gives "House", and "HAUS"
            // gives "House" too.
            if (!word.empty() && word[0] >= 'A' && word[0] <= 'Z' && result[0] >= 'a' && result[0] <= 'z')
                result[0] = static_cast<char>(result[0] - 'a' + 'A');
            if (result == "i")
                result = "I";
            return result;
        }
    }
    return std::string(word);
}

// One run of the text and its translation. Pieces are kept in order and without gaps, which is
// what lets the search in moved() stop at the first one that ends beyond a position.
struct Piece {
    int32_t from = 0; ///< In UTF-16 units of the original.
    int32_t from_length = 0;
    int32_t to = 0; ///< In UTF-16 units of the translation.
    int32_t to_length = 0;
};

/// Where a position of the original lies in the translation: inside a word, as far into its translation as fits.
int32_t moved(int32_t position, const std::vector<Piece>& pieces, int32_t total) {
    // In "gehen", which becomes "go", position 1 moves to 1, while position 4 is held at 2, the
    // end of the new word.
    for (const Piece& piece : pieces) {
        if (position < piece.from + piece.from_length)
            return piece.to + std::min(std::max(position - piece.from, 0), piece.to_length);
    }
    return total;
}

} // namespace

namespace {

/// A language that the table does not know gets the text back under its tag, so that a test still sees where each
/// translation went.
Json tagged(const Json& text, std::string_view to_language) {
    const std::string tag = "[" + std::string(to_language) + "] ";
    Json entities = Json::array();
    for (Json entity : text.value("entities", Json::array())) {
        // The tag is measured in the unit of the offsets: "[fr] " moves an entity by 5 and leaves
        // its length alone.
        entity["offset"] = entity.value("offset", 0) + utf16_length(tag);
        entities.push_back(std::move(entity));
    }
    return make("textWithEntities", {{"text", tag + text.value("text", "")}, {"entities", std::move(entities)}});
}

} // namespace

Json translate_with_entities(const Json& text, std::string_view to_language) {
    if (to_language != "en" && to_language != "de")
        return tagged(text, to_language);
    const std::string original = text.value("text", "");
    std::string translated;
    std::vector<Piece> pieces;
    int32_t from = 0;
    for (size_t start = 0; start < original.size();) {
        const bool letters = is_letter_byte(static_cast<unsigned char>(original[start]));
        size_t end = start;
        while (end < original.size() && is_letter_byte(static_cast<unsigned char>(original[end])) == letters)
            ++end;
        const std::string_view run = std::string_view(original).substr(start, end - start);
        const std::string into = letters ? word_in(run, to_language) : std::string(run);
        // Built before the run's translation is appended, since the length so far is where the run
        // begins in the new text.
        const Piece piece{from, utf16_length(run), utf16_length(translated), utf16_length(into)};
        pieces.push_back(piece);
        translated += into;
        from += piece.from_length;
        start = end;
    }
    const int32_t total = utf16_length(translated);
    Json entities = Json::array();
    for (Json entity : text.value("entities", Json::array())) {
        const int32_t offset = entity.value("offset", 0);
        const int32_t end = offset + entity.value("length", 0);
        const int32_t new_offset = moved(offset, pieces, total);
        entity["offset"] = new_offset;
        // In "guten welt" an entity on "welt" has offset 6 and length 4. Its start moves to 5, and
        // its end, 10, is past the last piece and so becomes the total, 10: the new length is 5.
        entity["length"] = std::max(moved(end, pieces, total) - new_offset, 0);
        entities.push_back(std::move(entity));
    }
    return make("textWithEntities", {{"text", translated}, {"entities", std::move(entities)}});
}

} // namespace localdc
