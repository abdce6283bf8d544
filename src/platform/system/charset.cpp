/*
 * Converts text between UTF-8, Latin-1 and the character sets that iconv knows. `CharsetConverter`
 * owns one iconv handle and serves both the codesets interface and `Utf8FromCharset`, while the
 * two Latin-1 functions work on the bytes themselves. A handle carries conversion state and is
 * used without a lock, so one converter must not serve two threads at once.
 */
#include "platform/system/charset.h"

#include "base/text_cut.h"
#include "platform/system/host_locale.h"

#include <iconv.h>

class CharsetConverter {
public:
    // An unknown set does not fail here: the handle is then -1 and each `convert` returns nothing.
    CharsetConverter(const char* to, const char* from) : m_handle(iconv_open(to, from)) {}
    // A copy would close the same handle a second time.
    CharsetConverter(const CharsetConverter&) = delete;
    CharsetConverter& operator=(const CharsetConverter&) = delete;

    ~CharsetConverter() {
        if (is_usable())
            iconv_close(m_handle);
    }

    bool is_usable() const { return m_handle != reinterpret_cast<iconv_t>(-1); }

    std::optional<std::string> convert(std::string_view text) {
        constexpr size_t most_bytes_per_byte = 8;
        if (!is_usable())
            return std::nullopt;
        // Each text starts in the set's first state, whatever the last one left.
        iconv(m_handle, nullptr, nullptr, nullptr, nullptr);
        // iconv writes into a buffer of fixed size, cut afterwards by what it left unused. Invalid
        // or incomplete input, or a result that does not fit, makes the whole conversion fail.
        std::string result(text.size() * most_bytes_per_byte, '\0');
        char* in = const_cast<char*>(text.data());
        char* out = result.data();
        size_t in_left = text.size();
        size_t out_left = result.size();
        if (iconv(m_handle, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1))
            return std::nullopt;
        result.resize(result.size() - out_left);
        return result;
    }

private:
    iconv_t m_handle;
};

namespace {

class IconvCodesets final : public CodesetsInterface {
public:
    // `uselocale` changes the locale of the calling thread only, and the previous one is put back
    // before returning. A failed conversion counts as "?" and so also gets the second try.
    std::string transliterate(std::string_view utf8) override {
        // iconv takes its look-alikes from the thread's locale.
        const locale_t previous = uselocale(m_accents.handle());
        std::string result = m_converter.convert(utf8).value_or("?");
        if (result == "?") {
            uselocale(m_alphabets.handle());
            result = m_converter.convert(utf8).value_or("?");
        }
        uselocale(previous);
        return result;
    }

private:
    CharsetConverter m_converter{"ISO-8859-1//TRANSLIT", "UTF-8"};
    HostLocale m_accents{LC_CTYPE_MASK, "C.UTF-8"}; ///< its table drops accents
    HostLocale m_alphabets{LC_CTYPE_MASK, "C"};     ///< its table romanises Cyrillic and Greek
};

// Needs a valid code point, which the caller checks. For 0x20AC, `following` is 2 and the bytes
// are 0xE2, 0x82 and 0xAC.
void put_utf8(std::string& utf8, char32_t code_point) {
    const size_t following = (code_point > 0x7F) + (code_point > 0x7FF) + (code_point > 0xFFFF);
    constexpr uint8_t lead_marks[] = {0x00, 0xC0, 0xE0, 0xF0};
    utf8 += static_cast<char>(lead_marks[following] | code_point >> 6 * following);
    for (size_t i = following; i > 0; --i)
        utf8 += static_cast<char>(0x80 | (code_point >> 6 * (i - 1) & 0x3F));
}

} // namespace

std::unique_ptr<Interface> make_codesets_interface() {
    return std::make_unique<IconvCodesets>();
}

std::string latin1_from_utf8(std::string_view utf8) {
    std::string latin1;
    while (!utf8.empty()) {
        const char lead = utf8.front();
        size_t size = 1;
        while (lead >= 0x80 && size < utf8.size() && is_utf8_continuation(utf8[size]))
            ++size;
        // Only the leads 0xC2 and 0xC3 encode U+0080 to U+00FF. The cast keeps the low byte: 0xC3
        // 0xA9 gives 0x30E9, stored as 0xE9.
        if (size == 2 && (lead == 0xC2 || lead == 0xC3))
            latin1 += static_cast<char>(lead << 6 | (utf8[1] & 0x3F));
        else
            latin1 += lead < 0x80 ? lead : '?';
        utf8.remove_prefix(size);
    }
    return latin1;
}

std::string utf8_from_latin1(std::string_view latin1) {
    std::string utf8;
    for (size_t at = 0; at < latin1.size();) {
        const std::string_view rest = latin1.substr(at);
        const size_t size = first_character_size(rest);
        const char32_t code_point =
            size > 1 && character_escape_size(rest.front()) == size ? character_escape_value(rest.substr(0, size)) : 0;
        // An escape for a character that Latin-1 has, a surrogate or a value beyond Unicode is not
        // replaced: its text is copied byte by byte.
        if (code_point > 0xFF && code_point <= last_code_point && (code_point < 0xD800 || code_point > 0xDFFF)) {
            put_utf8(utf8, code_point);
            at += size;
            continue;
        }
        const char c = rest.front();
        if (c >= 0x80)
            utf8 += static_cast<char>(0xC0 | c >> 6);
        utf8 += c >= 0x80 ? static_cast<char>(0x80 | (c & 0x3F)) : c;
        ++at;
    }
    return utf8;
}

std::optional<std::string> utf8_from_charset(std::string_view charset, std::string_view text) {
    return Utf8FromCharset(charset).convert(text);
}

// The copy gives iconv the terminating zero that a `string_view` need not have.
Utf8FromCharset::Utf8FromCharset(std::string_view charset)
    : m_converter(std::make_unique<CharsetConverter>("UTF-8", std::string(charset).c_str())) {}

// Defined here because the header only declares `CharsetConverter`, and deleting one needs the
// whole type.
Utf8FromCharset::~Utf8FromCharset() = default;

std::optional<std::string> Utf8FromCharset::convert(std::string_view text) const {
    return m_converter->convert(text);
}
