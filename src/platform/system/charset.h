#pragma once

#include "platform/system/library.h"

#include <memory>
#include <optional>

/// The interface of "codesets.library". One thread uses it at a time.
struct CodesetsInterface : Interface {
    /// A look-alike in Latin-1 for one UTF-8 character; "?" or empty when there is none.
    virtual std::string transliterate(std::string_view utf8) = 0;
};

std::unique_ptr<Interface> make_codesets_interface();

/// For names and other texts that the host hands over or takes; a character that Latin-1 lacks becomes "?". The
/// character escapes of program text (`base/text_cut.h`) become their characters.
std::string latin1_from_utf8(std::string_view utf8);
std::string utf8_from_latin1(std::string_view latin1);

/// Text in a character set that iconv knows by name; nothing for an unknown set or invalid text.
std::optional<std::string> utf8_from_charset(std::string_view charset, std::string_view text);

class CharsetConverter;

/// The same for many texts in one set, which is looked up once.
class Utf8FromCharset {
public:
    explicit Utf8FromCharset(std::string_view charset);
    Utf8FromCharset(const Utf8FromCharset&) = delete;
    Utf8FromCharset& operator=(const Utf8FromCharset&) = delete;
    ~Utf8FromCharset();

    std::optional<std::string> convert(std::string_view text) const;

private:
    std::unique_ptr<CharsetConverter> m_converter;
};
