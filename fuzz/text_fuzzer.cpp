// The conversions between the service's UTF-8 and program text, which every name and message passes through.
//
// The first byte chooses the flags, the second the size of the field; the rest is the text.

#include "base/verify.h"
#include "core/text_encoding.h"

namespace {

bool is_whole(std::string_view text) {
    while (!text.empty()) {
        const TextUnit unit = txt_next_unit(text);
        if (unit.kind == TextUnit::Kind::stray || unit.size == 0 || unit.size > text.size())
            return false;
        text.remove_prefix(unit.size);
    }
    return true;
}

bool is_utf8(std::string_view utf8) {
    while (!utf8.empty()) {
        const Utf8Character character = txt_utf8_next(utf8);
        if (character.code_point == replacement_character || character.size == 0 || character.size > utf8.size())
            return false;
        utf8.remove_prefix(character.size);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    TextFlags flags;
    if (data[0] & 1)
        flags.set(TextFlag::multi_line);
    if (data[0] & 2)
        flags.set(TextFlag::keep_formatting);
    const size_t field = data[1] == 0 ? any_size : data[1];
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);

    // From the service.
    const CVText text = txt_from_utf8(input, flags, field);
    VERIFY(field == any_size || text.size() < field, "A converted text does not fit its field");
    VERIFY(is_whole(text), "A converted text holds a broken escape");
    const MappedText mapped = txt_from_utf8_map(input, flags, field);
    VERIFY(mapped.text == text, "A mapped text differs from the plain conversion");
    for (size_t unit = 1; unit < mapped.unit_offsets.size(); ++unit)
        VERIFY(mapped.unit_offsets[unit - 1] <= mapped.unit_offsets[unit], "Entity offsets run backwards");
    VERIFY(mapped.unit_offsets.empty() || mapped.unit_offsets.back() <= text.size(), "An entity offset lies outside");

    // To the service and the host, of that text and of the raw bytes as program text.
    for (const std::string_view program : {std::string_view(text), input}) {
        const std::string utf8 = txt_to_utf8(program);
        VERIFY(is_utf8(utf8), "A text for the service is no UTF-8");
        VERIFY(txt_utf16_length(program) == utf16_length_of_utf8(utf8), "The length for entities is wrong");
        const std::string cut = txt_to_utf8(program, field);
        VERIFY(field == any_size || cut.size() < field, "A text for the service does not fit its field");
        VERIFY(is_utf8(cut), "A cut text for the service is no UTF-8");
        VERIFY(field == any_size || txt_to_plain(program, field).size() < field, "A plain text does not fit");
        const ShortcodeText shortcodes = txt_to_shortcodes(program, flags, field);
        VERIFY(field == any_size || shortcodes.text.size() < field, "A text with shortcodes does not fit");
    }
    return 0;
}
