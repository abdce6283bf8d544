#include "api/countries.h"

#include "api/call.h"
#include "base/format.h"
#include "mtproto/answer_readers.h"

namespace {

constexpr size_t iso_code_size_max = decltype(CountryName::iso_code)::capacity;
constexpr size_t list_size_max = 48 * 1024 - 2;

RpcAnswer invoke_countries_list(MtpConnection& connection, std::string_view language) {
    return rpc_invoke(connection, TlWriter{tl_id::help_get_countries_list}.string(language).i32(no_hash));
}

void append_patterns(std::string& text, TlObject& code, TlField field, char separator) {
    if (code.seek(field) && !tl_read_phone_patterns(code.reader(), text, separator))
        code.reader().fail();
}

void append_lines(std::string& text, TlObject& country) {
    if (country.has(TlField::hidden))
        return;
    const std::string iso_code = country.text(TlField::iso2, iso_code_size_max);
    country.each(TlField::country_codes, [&](TlObject& code) {
        text += format_text("%s\t%s\t", iso_code, code.string(TlField::country_code));
        append_patterns(text, code, TlField::prefixes, ',');
        text += '\t';
        append_patterns(text, code, TlField::patterns, '|');
        text += '\n';
        if (text.size() > list_size_max)
            code.reader().fail();
    });
}

} // namespace

ApiValue<std::vector<CountryName>> api_help_get_countries_list(MtpConnection& connection, std::string_view language,
                                                               size_t capacity) {
    const Expected expected{
        .ctor = tl_id::help_countries_list, .otherwise = API_ERR_PARSE, .unreadable = API_ERR_PARSE};
    return read_answer(invoke_countries_list(connection, language), expected, [&](TlObject& answer) {
        std::vector<CountryName> rows;
        answer.each(TlField::countries, [&](TlObject& country) {
            const std::string_view iso_code = country.string(TlField::iso2);
            const std::string_view default_name = country.string(TlField::default_name);
            const std::string_view local_name = country.string(TlField::name);
            if (!country.has(TlField::hidden) && iso_code.size() <= iso_code_size_max && rows.size() < capacity)
                rows.push_back({iso_code, local_name.empty() ? default_name : local_name});
        });
        return rows;
    });
}

ApiValue<std::string> api_help_get_countries_list_text(MtpConnection& connection) {
    const Expected expected{.ctor = tl_id::help_countries_list, .otherwise = API_ERR_MALFORMED};
    return read_answer(invoke_countries_list(connection, ""), expected, [](TlObject& answer) {
        std::string text;
        answer.each(TlField::countries, [&](TlObject& country) { append_lines(text, country); });
        return answer ? text : std::string();
    });
}
